// The two jingles: a drooping "wah-wah" for a lost game and a brass fanfare for a won level.
#include <algorithm>

#include "Sounds.h"

namespace sfx {

namespace {

size_t N(double seconds, double rate) { return size_t(seconds * rate); }

struct BrassOptions {
    double scoop = 0;       // semitones below the note the attack slides up from
    double vibrato = 0;     // semitones, grows in after the attack
    double droop = 0;       // semitones the end of the note sags by
    double wahRate = 0;     // Hz of a plunger-mute wah, 0 for open brass
    double brightness = 1;
};

/// A brass note: a saw whose low-pass opens with the breath, so the attack blares.
Buffer Brass(double rate, double midi, double seconds, const BrassOptions& o) {
    double release = 0.08;
    Buffer b(N(seconds + release, rate));
    Osc saw;
    Biquad lp1, lp2;
    double f0 = MidiToHz(midi);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        double semis = -o.scoop * std::exp(-t / 0.03) + o.vibrato * Smoothstep((t - 0.15) / 0.3) * std::sin(kTwoPi * 5.5 * t) -
                       o.droop * Smoothstep((t - seconds * 0.6) / (seconds * 0.4));
        double f = f0 * std::pow(2.0, semis / 12);
        double amp = Smoothstep(t / 0.025) * (t < seconds ? 1 : std::max(0.0, 1 - (t - seconds) / release));
        double breath = Smoothstep(t / 0.06);
        double open = o.wahRate > 0 ? 0.5 + 0.5 * std::sin(kTwoPi * o.wahRate * t - kPi / 2) : 1;
        double cutoff = f * (1.5 + o.brightness * (2 + 4 * breath) * (0.3 + 0.7 * open));
        lp1.LowPass(rate, cutoff, 0.9);
        lp2.LowPass(rate, cutoff, 0.9);
        b[i] = lp2.Process(lp1.Process(saw.Saw(f, rate, 30))) * amp;
    }
    return b;
}

Buffer Chime(double rate, double midi, double seconds) {
    Buffer b(N(seconds, rate));
    const double ratios[3] = {1, 2.76, 5.4}, amps[3] = {1, 0.2, 0.06}, t60[3] = {seconds, 0.3, 0.12};
    for (int k = 0; k < 3; ++k) {
        Osc o;
        for (size_t i = 0; i < b.size(); ++i)
            b[i] += amps[k] * o.Sine(MidiToHz(midi) * ratios[k], rate) * AttackDecay(double(i) / rate, 0.001, t60[k]);
    }
    return b;
}

void AddReverb(Buffer& b, double rate, double size, double wet, double tail) {
    b.resize(b.size() + N(tail, rate), 0.0);
    Reverb r(rate, size, 0.4);
    for (double& x : b) x += wet * r.Process(x);
}

}  // namespace

Buffer GameOver(double rate, int) {
    Buffer b;
    // Three short sighs falling by a semitone, then a long one that wobbles and sags.
    const double notes[4] = {64, 63, 62, 61};
    double at = 0;
    for (int k = 0; k < 4; ++k) {
        bool last = k == 3;
        BrassOptions o;
        o.scoop = 1.2;
        o.brightness = 0.7;
        if (last) {
            o.vibrato = 0.35;
            o.droop = 1.5;
            o.wahRate = 4.2;
        }
        double len = last ? 1.35 : 0.36;
        MixInto(b, Brass(rate, notes[k], len, o), N(at, rate), last ? 0.9 : 0.75);
        // A tuba under each sigh.
        MixInto(b, Brass(rate, notes[k] - 24, len * 0.8, BrassOptions{0, 0, last ? 1.5 : 0, 0, 0.3}), N(at, rate), 0.5);
        at += 0.46;
    }
    AddReverb(b, rate, 0.5, 0.18, 0.5);
    return b;
}

Buffer LevelComplete(double rate, int) {
    Rng rng(1516);
    Buffer b;
    // Ta-da-da-DAAA up a D major chord, the last note held over the full chord.
    const double run[4] = {69, 74, 78, 81};
    for (int k = 0; k < 4; ++k) {
        bool last = k == 3;
        BrassOptions o;
        o.scoop = 0.4;
        o.vibrato = last ? 0.2 : 0;
        double len = last ? 1.1 : 0.11;
        MixInto(b, Brass(rate, run[k], len, o), N(0.13 * k, rate), 0.7);
    }
    double hit = 0.39;
    for (double note : {62.0, 66.0, 69.0, 50.0}) {
        BrassOptions o;
        o.brightness = 0.6;
        MixInto(b, Brass(rate, note, 1.1, o), N(hit, rate), note < 60 ? 0.5 : 0.35);
    }
    // Timpani on the downbeat, a splash of cymbal and a sparkle of bells on top.
    Buffer timp(N(1.0, rate));
    Osc drum;
    Biquad cym;
    cym.HighPass(rate, 5000, 0.7);
    Buffer shimmer(N(1.2, rate));
    for (size_t i = 0; i < timp.size(); ++i) timp[i] = drum.Sine(MidiToHz(38) * (1 + 0.1 * std::exp(-double(i) / rate * 30)), rate) *
                                                   AttackDecay(double(i) / rate, 0.003, 0.8);
    for (size_t i = 0; i < shimmer.size(); ++i) shimmer[i] = cym.Process(rng.Bipolar()) * AttackDecay(double(i) / rate, 0.002, 1.0);
    MixInto(b, timp, N(hit, rate), 0.8);
    MixInto(b, shimmer, N(hit, rate), 0.25);
    const double sparkle[4] = {86, 90, 93, 98};
    for (int k = 0; k < 4; ++k) MixInto(b, Chime(rate, sparkle[k], 0.9), N(hit + 0.25 + 0.07 * k, rate), 0.18);
    AddReverb(b, rate, 0.55, 0.2, 0.6);
    return b;
}

}  // namespace sfx
