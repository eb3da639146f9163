// Short effects. Each recipe is a few layers (a tonal body, a noise texture, a transient) so
// it reads clearly on a phone speaker, with a cartoon lean: pitches glide, hits bounce.
#include <algorithm>

#include "Sounds.h"

namespace sfx {

namespace {

size_t N(double seconds, double rate) { return size_t(seconds * rate); }

/// A bubble: a sine whose pitch rises as it frees itself.
Buffer Bubble(double rate, double hz, double seconds, double rise) {
    Buffer b(N(seconds, rate));
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        b[i] = o.Sine(hz * (1 + rise * t / seconds), rate) * AttackDecay(t, 0.002, seconds);
    }
    return b;
}

/// A struck object: decaying sine modes.
Buffer Modes(double rate, double seconds, double f0, std::initializer_list<double> ratios,
             std::initializer_list<double> amps, std::initializer_list<double> t60s) {
    Buffer b(N(seconds, rate));
    auto r = ratios.begin();
    auto a = amps.begin();
    auto d = t60s.begin();
    for (; r != ratios.end(); ++r, ++a, ++d) {
        Osc o;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / rate;
            b[i] += *a * o.Sine(f0 * *r, rate) * AttackDecay(t, 0.0007, *d);
        }
    }
    return b;
}

/// Noise through a band-pass that may sweep, shaped by `env(t)` and `centre(t)`.
template <typename Env, typename Centre>
Buffer Swept(Rng& rng, double rate, double seconds, double q, Env env, Centre centre) {
    Buffer b(N(seconds, rate));
    Biquad f;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        f.BandPass(rate, centre(t), q);
        b[i] = f.Process(rng.Bipolar()) * env(t);
    }
    return b;
}

/// Low noise rumble under `cutoff(t)`.
template <typename Env, typename Cut>
Buffer Rumble(Rng& rng, double rate, double seconds, Env env, Cut cutoff) {
    Buffer b(N(seconds, rate));
    Biquad f, g;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        f.LowPass(rate, cutoff(t), 0.9);
        g.LowPass(rate, cutoff(t), 0.9);
        b[i] = g.Process(f.Process(rng.Bipolar())) * env(t);
    }
    return b;
}

void AddReverb(Buffer& b, double rate, double size, double damping, double wet, double tailSeconds) {
    b.resize(b.size() + N(tailSeconds, rate), 0.0);
    Reverb r(rate, size, damping);
    for (double& x : b) x += wet * r.Process(x);
}

double Bell(double t, double centre, double width) {
    double u = (t - centre) / width;
    return std::exp(-u * u);
}

}  // namespace

Buffer ButtonClick(double rate, int) {
    Rng rng(101);
    Buffer b(N(0.09, rate));
    Osc body, over;
    Biquad click;
    click.BandPass(rate, 3800, 1.4);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        double f = 1250 * (1 + 0.5 * std::exp(-t / 0.004));  // a quick drop reads as a wooden tok
        b[i] = 0.8 * body.Sine(f, rate) * AttackDecay(t, 0.0006, 0.045) +
               0.25 * over.Sine(2.7 * f, rate) * Decay(t, 0.018) +
               0.7 * click.Process(rng.Bipolar()) * Decay(t, 0.006);
    }
    return b;
}

Buffer BabyDunk(double rate, int) {
    Rng rng(202);
    double len = 1.3;
    Buffer b(N(len, rate));
    // Plunge: the body hits, a low thump under a bright burst of spray.
    Osc thump;
    Biquad sprayHp, sprayLp;
    sprayHp.HighPass(rate, 700, 0.7);
    sprayLp.LowPass(rate, 7000, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        // The thump stays under the spray: a loud click of a transient left the splash itself thin.
        b[i] += 0.55 * thump.Sine(95 * std::exp(-t * 4) + 45, rate) * AttackDecay(t, 0.004, 0.25);
        double spray = sprayLp.Process(sprayHp.Process(rng.Bipolar()));
        b[i] += 1.1 * spray * AttackDecay(t, 0.01, 0.8) * (1 + 0.4 * Bell(t, 0.12, 0.05));
    }
    // The cartoon "bloop" of the splash itself.
    MixInto(b, Bubble(rate, 260, 0.14, 2.2), N(0.01, rate), 0.45);
    // Falling droplets, then bubbles coming back up.
    for (int k = 0; k < 18; ++k) {
        double at = rng.Range(0.08, 0.6);
        Buffer drop = Swept(rng, rate, 0.03, 6, [](double t) { return Decay(t, 0.03); },
                            [f = rng.Range(2500, 6000)](double) { return f; });
        MixInto(b, drop, N(at, rate), 0.25 * (1 - at));
    }
    for (int k = 0; k < 9; ++k) {
        double at = rng.Range(0.25, 1.0), hz = rng.Range(420, 1100), dur = rng.Range(0.035, 0.07);
        double rise = rng.Range(0.5, 1.1);
        MixInto(b, Bubble(rate, hz, dur, rise), N(at, rate), 0.3 * (1.2 - at));
    }
    AddReverb(b, rate, 0.3, 0.4, 0.15, 0.2);
    return b;
}

Buffer BabyThrow(double rate, int) {
    Rng rng(303);
    double len = 0.75;
    auto env = [](double t) { return std::pow(Smoothstep(t / 0.28), 1.5) * (1 - Smoothstep((t - 0.3) / 0.42)); };
    // The centre rises as the body rushes past and falls as it leaves: a little Doppler.
    auto centre = [](double t) { return 350 + 1900 * Bell(t, 0.3, 0.16); };
    Buffer b = Swept(rng, rate, len, 1.3, env, centre);
    Buffer air = Swept(rng, rate, len, 2.0, env, [&](double t) { return 2.1 * centre(t); });
    MixInto(b, air, 0, 0.35);
    return b;
}

Buffer PotSwitch(double rate, int variant) {
    Rng rng(404 + uint64_t(variant));
    const double base[3] = {430, 520, 360};
    double f0 = base[variant % 3];
    Buffer b;
    // A swish as the pot slides, then the hollow clonk of fired clay.
    double swishLen = variant == 2 ? 0.2 : 0.12;
    MixInto(b, Swept(rng, rate, swishLen, 1.5, [&](double t) { return std::sin(kPi * t / swishLen); },
                     [&](double t) { return 900 + 2500 * t / swishLen; }),
            0, 0.35);
    size_t at = N(swishLen * 0.8, rate);
    Buffer knock = Modes(rate, 0.4, f0, {1, 2.32, 4.25, 6.63}, {1, 0.45, 0.25, 0.12}, {0.28, 0.16, 0.08, 0.05});
    Buffer tap = Swept(rng, rate, 0.01, 1, [](double t) { return Decay(t, 0.006); }, [](double) { return 2500.0; });
    MixInto(b, knock, at, 0.8);
    MixInto(b, tap, at, 0.6);
    if (variant == 1) {  // a lighter second clink as it settles
        Buffer again = Modes(rate, 0.3, f0 * 1.12, {1, 2.32, 4.25}, {1, 0.4, 0.2}, {0.2, 0.12, 0.06});
        MixInto(b, again, at + N(0.09, rate), 0.4);
    }
    AddReverb(b, rate, 0.2, 0.5, 0.12, 0.15);
    return b;
}

namespace {
// Island movements share a recipe: a rumble of rock, water streaming, bubbles and a wobbly
// cartoon glide; `up` sets the direction every glide goes.
Buffer IslandMove(double rate, bool up, uint64_t seed) {
    Rng rng(seed);
    double len = 2.2;
    auto env = [&](double t) { return Smoothstep(t / 0.35) * (1 - Smoothstep((t - 1.3) / 0.9)); };
    auto cut = [&](double t) { return up ? 160 + 260 * t / len : 420 - 260 * t / len; };
    Buffer b = Rumble(rng, rate, len, env, cut);
    for (double& x : b) x *= 5;
    Osc groan, glide;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate, u = t / len;
        double f = up ? 70 + 40 * u : 110 - 45 * u;
        b[i] += 0.3 * groan.Sine(f * (1 + 0.02 * std::sin(kTwoPi * 3.1 * t)), rate) * env(t);
        double g = (up ? 180 * std::pow(2.0, 1.3 * u) : 420 * std::pow(2.0, -1.4 * u)) * (1 + 0.04 * std::sin(kTwoPi * 6 * t));
        double p = glide.Advance(g, rate);
        b[i] += 0.22 * (std::sin(p) + 0.3 * std::sin(2 * p)) * Smoothstep(u / 0.15) * (1 - Smoothstep((u - 0.6) / 0.35));
    }
    // Water: pouring off a rising island, swirling in over a sinking one.
    auto waterEnv = [&](double t) {
        return up ? Smoothstep((t - 0.3) / 0.6) * (1 - Smoothstep((t - 1.2) / 1.0))
                  : Smoothstep(t / 0.5) * (1 - Smoothstep((t - 0.9) / 1.2));
    };
    Buffer water = Swept(rng, rate, len, 1.6, waterEnv, [&](double t) { return 1100 + 400 * std::sin(kTwoPi * 1.3 * t); });
    Biquad soft;
    soft.LowPass(rate, 3500, 0.7);
    for (double& x : water) x = soft.Process(x);
    MixInto(b, water, 0, 0.45);
    int bubbles = up ? 26 : 22;
    for (int k = 0; k < bubbles; ++k) {
        double at = rng.Range(0.1, 1.8);
        double progress = at / len;
        double hz = up ? 300 + 700 * progress : 520 - 320 * progress;  // glug-glug goes down as it sinks
        double spread = rng.Range(0.85, 1.15), dur = rng.Range(0.05, 0.1);
        MixInto(b, Bubble(rate, hz * spread, dur, up ? 1.2 : 0.6), N(at, rate), 0.35);
    }
    AddReverb(b, rate, 0.4, 0.5, 0.12, 0.2);
    return b;
}
}  // namespace

Buffer IcelandUp(double rate, int) { return IslandMove(rate, true, 505); }
Buffer IcelandDown(double rate, int) { return IslandMove(rate, false, 506); }

Buffer PillarGrind(double rate, int down) {
    // Stone on stone: grit in the mid range that catches and slips irregularly, the rock's
    // resonances ringing under it and a rumble below. Built around the loop, so every grain
    // and filter wraps across the seam.
    Rng rng(down ? 607 : 606);
    const double len = 2.4;
    size_t n = N(len, rate);
    double tilt = down ? 0.8 : 1.15;  // rising sounds strained and brighter, lowering heavier
    // Stick-slip: an uneven train of catches, smoothed into an amplitude contour.
    Buffer catches(n, 0.0);
    for (double t = 0; t < len; t += rng.Range(0.012, 0.05)) {
        double amp = rng.Range(0.3, 1.0);
        size_t at = N(t, rate);
        // Each catch swells in over a few milliseconds: a step in the noise's level would click.
        for (size_t k = 0; k < N(0.025, rate); ++k)
            catches[(at + k) % n] += amp * AttackDecay(double(k) / rate, 0.004, 0.021);
    }
    Buffer grit = LoopNoise(rng, n);
    Biquad g1, g2, g3;
    g1.BandPass(rate, 900 * tilt, 1.2);
    g2.BandPass(rate, 2100 * tilt, 1.5);
    g3.LowPass(rate, 5000, 0.7);
    Buffer scrape = ProcessLoop(grit, [&](double x) { return g3.Process(g1.Process(x) + 0.5 * g2.Process(x)); });
    Buffer excite(n);
    for (size_t i = 0; i < n; ++i) excite[i] = scrape[i] * (0.25 + catches[i]);
    Buffer b = excite;
    const double res[3] = {210, 520, 1150};
    for (double r : res) {
        Biquad f;
        f.BandPass(rate, r * tilt, 6);
        Buffer band = ProcessLoop(excite, [&](double x) { return f.Process(x); });
        for (size_t i = 0; i < n; ++i) b[i] += 1.2 * band[i];
    }
    Biquad low1, low2;
    low1.LowPass(rate, 180 * tilt, 0.8);
    low2.LowPass(rate, 180 * tilt, 0.8);
    Buffer rumble = ProcessLoop(LoopNoise(rng, n), [&](double x) { return low2.Process(low1.Process(x)); });
    for (size_t i = 0; i < n; ++i) {
        double u = double(i) / double(n);
        // Whole cycles per loop, so the surge repeats without a seam.
        double surge = 0.75 + 0.25 * std::sin(kTwoPi * 3 * u) * std::sin(kTwoPi * 2 * u + 1);
        b[i] = (b[i] + (down ? 3.0 : 2.2) * rumble[i]) * surge;
    }
    Biquad top;
    top.LowPass(rate, 7000, 0.7);
    return ProcessLoop(b, [&](double x) { return top.Process(x); });
}

Buffer Bouy(double rate, int) {
    // A buoy's bell rung twice by the swell.
    Rng rng(708);
    Buffer b;
    auto strike = [&](double f0) {
        return Modes(rate, 2.4, f0, {0.5, 1, 1.183, 1.506, 2.0, 2.514, 2.662, 3.011},
                     {0.35, 1, 0.5, 0.35, 0.45, 0.2, 0.18, 0.1}, {2.2, 1.8, 1.2, 1.0, 0.8, 0.5, 0.45, 0.35});
    };
    MixInto(b, strike(640), 0, 0.8);
    MixInto(b, strike(640), N(1.05, rate), 0.45);
    MixInto(b, Swept(rng, rate, 2.8, 0.7, [](double t) { return 0.25 * std::sin(kPi * t / 2.8); },
                     [](double t) { return 500 + 200 * std::sin(kTwoPi * 0.7 * t); }),
            0, 1);
    AddReverb(b, rate, 0.6, 0.3, 0.2, 0.6);
    return b;
}

Buffer GemCollect(double rate, int) {
    Rng rng(809);
    Buffer b;
    const double notes[5] = {88, 92, 95, 100, 104};  // E major, climbing
    for (int k = 0; k < 5; ++k) {
        double f = MidiToHz(notes[k]);
        Buffer chime = Modes(rate, 0.9, f, {1, 2.76, 5.4}, {1, 0.25, 0.08}, {0.7, 0.25, 0.12});
        MixInto(b, chime, N(0.055 * k, rate), 0.55 - 0.05 * k);
    }
    for (int k = 0; k < 28; ++k) {  // glitter
        double at = rng.Range(0.05, 0.8);
        Buffer spark(N(0.025, rate));
        Osc o;
        double f = rng.Range(4500, 9500);
        for (size_t i = 0; i < spark.size(); ++i) spark[i] = o.Sine(f, rate) * AttackDecay(double(i) / rate, 0.001, 0.02);
        MixInto(b, spark, N(at, rate), 0.12 * (1 - at));
    }
    AddReverb(b, rate, 0.5, 0.2, 0.25, 0.5);
    return b;
}

Buffer CanonFire(double rate, int) {
    Rng rng(910);
    double len = 1.6;
    Buffer b(N(len, rate)), crack(N(0.1, rate));
    Osc boom, punch;
    Biquad blast;
    Biquad crackHp;
    crackHp.HighPass(rate, 2200, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        double body = boom.Sine(38 + 45 * std::exp(-t * 9), rate) * AttackDecay(t, 0.003, 0.9);
        // Phone speakers cannot move 40 Hz: the punch an octave or two up is what they play.
        double mid = punch.Sine(70 + 110 * std::exp(-t * 14), rate) * AttackDecay(t, 0.002, 0.35);
        blast.LowPass(rate, 250 + 3200 * std::exp(-t * 9), 0.8);
        double smoke = blast.Process(rng.Bipolar()) * AttackDecay(t, 0.002, 0.6);
        b[i] = std::tanh(1.4 * body + 0.9 * mid + 1.4 * smoke);  // the tanh gives the punch
    }
    for (size_t i = 0; i < crack.size(); ++i) crack[i] = crackHp.Process(rng.Bipolar()) * Decay(double(i) / rate, 0.035);
    AddReverb(b, rate, 0.9, 0.6, 0.3, 0.8);
    MixInto(b, crack, 0, 0.6);  // dry: a reverberated click flutters
    return b;
}

Buffer Shark(double rate, int) {
    Rng rng(1011);
    Buffer b;
    auto chomp = [&](double size) {
        Buffer c(N(0.3, rate));
        Osc thud;
        Biquad crunch, clackHp;
        crunch.BandPass(rate, 900 / size, 0.9);
        clackHp.HighPass(rate, 2600, 0.7);
        OnePole grit;
        grit.Set(rate, 60);
        for (size_t i = 0; i < c.size(); ++i) {
            double t = double(i) / rate;
            double rough = 0.5 + std::fabs(grit.Process(rng.Bipolar())) * 6;  // gristle: uneven crunch
            double meat = crunch.Process(rng.Bipolar());
            double teeth = clackHp.Process(rng.Bipolar());
            c[i] = 0.9 * thud.Sine((120 * std::exp(-t * 12) + 55) / size, rate) * AttackDecay(t, 0.002, 0.16) +
                   0.9 * meat * rough * AttackDecay(t, 0.003, 0.14) + 0.6 * teeth * Decay(t, 0.012);
        }
        return c;
    };
    // Jaws rush in, CHOMP, then a smaller chomp-chomp.
    MixInto(b, Swept(rng, rate, 0.1, 1.2, [](double t) { return Smoothstep(t / 0.1); },
                     [](double t) { return 500 + 4000 * t; }),
            0, 0.3);
    MixInto(b, chomp(1.0), N(0.08, rate), 1.0);
    MixInto(b, chomp(1.15), N(0.3, rate), 0.55);
    AddReverb(b, rate, 0.25, 0.5, 0.1, 0.15);
    return b;
}

Buffer BirdHit(double rate, int) {
    Rng rng(1112);
    Buffer b;
    // The thud of the collision...
    Buffer thud(N(0.25, rate));
    Osc t1;
    Biquad thudLp;
    thudLp.LowPass(rate, 900, 0.7);
    for (size_t i = 0; i < thud.size(); ++i) {
        double t = double(i) / rate;
        thud[i] = t1.Sine(70 + 80 * std::exp(-t * 25), rate) * AttackDecay(t, 0.002, 0.14) +
                  0.7 * thudLp.Process(rng.Bipolar()) * Decay(t, 0.05);
    }
    MixInto(b, thud, 0, 1.0);
    // ...then an outraged squawk: a buzzy voice through two beak formants, pitch up then down.
    double sqLen = 0.42;
    Buffer squawk(N(sqLen, rate));
    Osc voice;
    OnePole jitter;
    jitter.Set(rate, 40);
    Biquad f1, f2;
    f1.BandPass(rate, 1300, 3);
    f2.BandPass(rate, 2700, 4);
    for (size_t i = 0; i < squawk.size(); ++i) {
        double t = double(i) / rate;
        double contour = t < 0.07 ? 850 + 800 * t / 0.07 : 1650 - 900 * (t - 0.07) / (sqLen - 0.07);
        double f = contour * (1 + 0.08 * jitter.Process(rng.Bipolar()) * 8);
        double raw = voice.Saw(f, rate, 25) + 0.15 * rng.Bipolar();
        double env = Smoothstep(t / 0.015) * (1 - Smoothstep((t - 0.25) / 0.17));
        double rasp = 0.7 + 0.3 * std::sin(kTwoPi * 47 * t);
        squawk[i] = (1.6 * f1.Process(raw) + 1.2 * f2.Process(raw)) * env * rasp;
    }
    MixInto(b, squawk, N(0.04, rate), 0.9);
    // Feathers flutter away.
    MixInto(b, Swept(rng, rate, 0.45, 1.5,
                     [](double t) { return 0.4 * std::fabs(std::sin(kTwoPi * 9 * t)) * Decay(t, 0.45); },
                     [](double) { return 3200.0; }),
            N(0.3, rate), 0.6);
    return b;
}

Buffer WaterMove(double rate, int) {
    // Water rushing along the hull: a low wash, a brighter hiss that swells with each small
    // wave, and the odd gurgle. Every part wraps around the loop.
    Rng rng(1213);
    double len = 4.0;
    size_t n = N(len, rate);
    Biquad lowA, lowB, hissF;
    lowA.LowPass(rate, 600, 0.7);
    lowB.LowPass(rate, 600, 0.7);
    hissF.BandPass(rate, 2200, 0.7);
    Buffer wash = ProcessLoop(LoopNoise(rng, n), [&](double x) { return lowB.Process(lowA.Process(x)); });
    Buffer hiss = ProcessLoop(LoopNoise(rng, n), [&](double x) { return hissF.Process(x); });
    Buffer b(n);
    for (size_t i = 0; i < n; ++i) {
        double u = double(i) / double(n);
        double swell = 0.7 + 0.3 * std::sin(kTwoPi * 2 * u);
        double lap = 0.5 + 0.5 * std::pow(std::sin(kPi * 5 * u + 0.4), 2) * (0.8 + 0.2 * std::sin(kTwoPi * 3 * u));
        b[i] = 3.0 * wash[i] * swell + 0.9 * hiss[i] * lap;
    }
    Biquad top;
    top.LowPass(rate, 6000, 0.7);
    b = ProcessLoop(b, [&](double x) { return top.Process(x); });
    for (int k = 0; k < 14; ++k) {
        double hz = rng.Range(300, 900), dur = rng.Range(0.04, 0.09), rise = rng.Range(0.4, 1.0);
        long at = long(rng.Range(0, double(n)));
        MixCircular(b, Bubble(rate, hz, dur, rise), at, 0.12);
    }
    return b;
}

Buffer SlingShootFire(double rate, int) {
    Rng rng(1314);
    double len = 0.8;
    Buffer b(N(len, rate));
    Osc band;
    Biquad snap, soften;
    snap.BandPass(rate, 1700, 1.2);
    soften.LowPass(rate, 2400, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        // The band snaps back and wobbles: a falling, vibrating twang.
        double wobble = 1 + 0.07 * std::sin(kTwoPi * 11 * t) * Decay(t, 0.5);
        double f = (110 + 150 * std::exp(-t * 14)) * wobble;
        double tone = soften.Process(band.Saw(f, rate, 14)) * AttackDecay(t, 0.001, 0.45);
        b[i] = 1.0 * tone + 0.7 * snap.Process(rng.Bipolar()) * Decay(t, 0.02);
    }
    // The pirate leaves: a whoosh that falls away.
    MixInto(b, Swept(rng, rate, 0.55, 1.4, [](double t) { return Smoothstep(t / 0.08) * Decay(t, 0.5); },
                     [](double t) { return 2400 * std::exp(-t * 2.5) + 400; }),
            N(0.05, rate), 0.55);
    return b;
}

Buffer SlingShootStretch(double rate, int) {
    // Rubber creaking under tension: stick-slip catches that come faster as it stretches, each
    // ringing the band's narrow resonances, which rise with the tension.
    Rng rng(1415);
    double len = 0.9;
    Buffer pulses(N(len, rate), 0.0);
    for (double t = 0.02; t < len - 0.06;) {
        double rateHz = 28 + 80 * t / len;
        double amp = rng.Range(0.4, 1.0) * (0.6 + 0.4 * t / len);
        size_t at = N(t, rate);
        // A soft catch, not an impulse: a click would buzz rather than creak.
        for (size_t k = 0; k < N(0.003, rate) && at + k < pulses.size(); ++k)
            pulses[at + k] += amp * std::sin(kPi * double(k) / (0.003 * rate));
        t += (1 / rateHz) * rng.Range(0.75, 1.25);
    }
    Buffer b(pulses.size(), 0.0);
    const double res[3] = {620, 1380, 2350};
    const double g[3] = {1.0, 0.55, 0.2};
    for (int r = 0; r < 3; ++r) {
        Biquad f;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / rate;
            f.BandPass(rate, res[r] * (1 + 0.3 * t / len), 18);
            b[i] += g[r] * f.Process(pulses[i]);
        }
    }
    Biquad top;
    top.LowPass(rate, 4000, 0.7);
    for (double& x : b) x = top.Process(x);
    return b;
}

}  // namespace sfx
