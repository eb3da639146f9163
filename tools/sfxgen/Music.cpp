// The sea-going tune: a jig in D major, 32 bars of 6/8 (A A' B A''), accordion melody over
// plucked chords, an upright bass and foot stomps. Every note is written into a circular
// buffer, so the tails of the last bar ring over the first and the loop has no seam.
#include <algorithm>

#include "Sounds.h"

namespace sfx {

namespace {

struct Note {
    int pitch;  // MIDI, 0 a rest
    int eighths;
};
using Bar = std::vector<Note>;

const double kEighth = 60.0 / (104 * 3);  // dotted quarter at 104
constexpr int kBars = 32;

// ---- the tune ----
const Bar kA[7] = {
    {{69, 2}, {74, 1}, {74, 2}, {78, 1}}, {{79, 2}, {78, 1}, {76, 2}, {74, 1}}, {{78, 2}, {81, 1}, {78, 2}, {74, 1}},
    {{76, 3}, {73, 2}, {69, 1}},          {{69, 2}, {74, 1}, {74, 2}, {78, 1}}, {{79, 2}, {83, 1}, {81, 2}, {79, 1}},
    {{78, 2}, {76, 1}, {76, 2}, {73, 1}},
};
const Bar kEndA1 = {{74, 5}, {0, 1}};
const Bar kEndA2 = {{74, 2}, {76, 1}, {78, 2}, {81, 1}};  // climbs into the B part
const Bar kEndA3 = {{74, 4}, {0, 2}};
const Bar kB[8] = {
    {{83, 2}, {83, 1}, {81, 2}, {79, 1}}, {{81, 2}, {78, 1}, {74, 3}},          {{71, 2}, {74, 1}, {78, 2}, {74, 1}},
    {{76, 2}, {78, 1}, {76, 2}, {73, 1}}, {{79, 2}, {79, 1}, {78, 2}, {76, 1}}, {{78, 2}, {74, 1}, {69, 2}, {69, 1}},
    {{71, 2}, {73, 1}, {76, 2}, {73, 1}}, {{69, 4}, {0, 2}},
};

enum Chord { D, G, A, Bm };
const Chord kChordsA[8] = {D, G, D, A, D, G, A, D};
const Chord kChordsB[8] = {G, D, Bm, A, G, D, A, A};

struct ChordVoicing {
    int bass, fifth;
    int tones[3];
};
ChordVoicing Voicing(Chord c) {
    switch (c) {
        case D: return {38, 45, {57, 62, 66}};
        case G: return {43, 38, {59, 62, 67}};
        case A: return {45, 40, {57, 61, 64}};
        case Bm: return {47, 42, {59, 62, 66}};
    }
    return {38, 45, {57, 62, 66}};
}

/// The pitch `steps` scale degrees below `pitch` in D major (for the harmony voice).
int DiatonicBelow(int pitch, int steps) {
    static const int scale[7] = {2, 4, 6, 7, 9, 11, 1};  // D E F# G A B C#
    int p = pitch;
    while (steps > 0) {
        --p;
        if (std::find(std::begin(scale), std::end(scale), ((p % 12) + 12) % 12) != std::end(scale)) --steps;
    }
    return p;
}

// ---- the instruments ----

/// Free-reed accordion voice: three reeds (one an octave down, two at the pitch tuned a few
/// cents apart, which gives the shimmer), a bellows swell and a touch of formant.
Buffer Accordion(double rate, int pitch, double seconds, double velocity) {
    double release = 0.05;
    Buffer b(size_t((seconds + release) * rate));
    double f = MidiToHz(pitch);
    Osc r1, r2, r3;
    r2.SetPhase(1.3);
    r3.SetPhase(2.1);
    Biquad body, tame;
    body.Peak(rate, 1400, 0.9, 5);
    tame.LowPass(rate, 5200, 0.7);
    double detune = std::pow(2.0, 7.0 / 1200);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        double amp = Smoothstep(t / 0.018) * (t < seconds ? 1 - 0.12 * t / std::max(seconds, 0.2) : std::max(0.0, 1 - (t - seconds) / release));
        double x = 0.5 * r1.Saw(f, rate, 24) + 0.5 * r2.Saw(f * detune, rate, 24) + 0.35 * r3.Saw(f / 2, rate, 24);
        b[i] = tame.Process(body.Process(x)) * amp * velocity;
    }
    return b;
}

/// A plucked string as decaying harmonics: higher ones die sooner, as on a real string.
Buffer Pluck(double rate, int pitch, double t60, int harmonics, double brightness, double velocity, Rng& rng) {
    Buffer b(size_t(t60 * rate));
    double f = MidiToHz(pitch);
    for (int k = 1; k <= harmonics && k * f < rate * 0.45; ++k) {
        double amp = std::fabs(std::sin(k * kPi * 0.21)) / std::pow(k, 1.6 - 0.5 * brightness);
        double decay = t60 / (1 + 0.45 * k);
        Osc o;
        o.SetPhase(rng.Range(0, kTwoPi));
        for (size_t i = 0; i < b.size(); ++i) b[i] += amp * o.Sine(k * f, rate) * AttackDecay(double(i) / rate, 0.002, decay);
    }
    Biquad pick;
    pick.BandPass(rate, 3000, 1);
    for (size_t i = 0; i < std::min(b.size(), size_t(0.006 * rate)); ++i)
        b[i] += 0.2 * pick.Process(rng.Bipolar()) * (1 - double(i) / (0.006 * rate));
    for (double& x : b) x *= velocity;
    return b;
}

Buffer Stomp(double rate, Rng& rng) {
    Buffer b(size_t(0.18 * rate));
    Osc o;
    Biquad lp;
    lp.LowPass(rate, 500, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        b[i] = o.Sine(60 + 60 * std::exp(-t * 40), rate) * AttackDecay(t, 0.002, 0.12) + 0.5 * lp.Process(rng.Bipolar()) * Decay(t, 0.04);
    }
    return b;
}

Buffer Jingle(double rate, Rng& rng) {
    Buffer b(size_t(0.16 * rate));
    Biquad hp, bp;
    hp.HighPass(rate, 6000, 0.7);
    bp.BandPass(rate, 8000, 2);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        double n = rng.Bipolar();
        b[i] = (hp.Process(n) + bp.Process(n)) * AttackDecay(t, 0.004, 0.12) * (0.7 + 0.3 * std::sin(kTwoPi * 60 * t));
    }
    return b;
}

}  // namespace

Buffer Music(double rate, int) {
    Rng rng(1617);
    size_t loop = size_t(std::lround(kBars * 6 * kEighth * rate));
    Buffer mix(loop, 0.0);
    auto at = [&](int bar, double eighth) { return long(std::lround((bar * 6 + eighth) * kEighth * rate)); };
    auto humanize = [&]() { return long(rng.Range(-0.004, 0.004) * rate); };

    // Melody, and from the second half a harmony a third below.
    std::vector<Bar> melody;
    for (int part = 0; part < 4; ++part) {
        if (part == 2) {
            melody.insert(melody.end(), std::begin(kB), std::end(kB));
            continue;
        }
        melody.insert(melody.end(), std::begin(kA), std::end(kA));
        melody.push_back(part == 0 ? kEndA1 : part == 1 ? kEndA2 : kEndA3);
    }
    for (int bar = 0; bar < kBars; ++bar) {
        int pos = 0;
        bool harmony = bar >= 16;
        for (const Note& n : melody[size_t(bar)]) {
            if (n.pitch) {
                double len = n.eighths * kEighth * (n.eighths == 1 ? 0.75 : 0.9);
                double accent = (pos % 3 == 0 ? 1.0 : 0.82) * rng.Range(0.92, 1.0);
                long start = at(bar, pos) + humanize();
                MixCircular(mix, Accordion(rate, n.pitch, len, accent), start, 0.30);
                if (harmony) MixCircular(mix, Accordion(rate, DiatonicBelow(n.pitch, 2), len, accent), start, 0.16);
            }
            pos += n.eighths;
        }
    }

    // Accompaniment: bass on the two beats, chords on the off-eighths, stomps and a jingle.
    for (int bar = 0; bar < kBars; ++bar) {
        int section = bar / 8;
        // Through a pointer: indexing the conditional of the two arrays directly came out
        // wrong in the sanitizer build (GCC 12), and the music then differed by build.
        const Chord* chords = section == 2 ? kChordsB : kChordsA;
        Chord c = chords[bar % 8];
        ChordVoicing v = Voicing(c);
        MixCircular(mix, Pluck(rate, v.bass, 0.9, 8, 0.3, 1.0, rng), at(bar, 0), 0.55);
        MixCircular(mix, Pluck(rate, v.fifth, 0.9, 8, 0.3, 0.85, rng), at(bar, 3), 0.55);
        const int offs[4] = {1, 2, 4, 5};
        const double vel[4] = {0.75, 0.55, 0.75, 0.55};
        for (int k = 0; k < 4; ++k) {
            long strum = at(bar, offs[k]) + humanize();
            for (int s = 0; s < 3; ++s)
                MixCircular(mix, Pluck(rate, v.tones[s], 0.35, 10, 0.8, vel[k], rng), strum + long(s * 0.007 * rate), 0.13);
        }
        MixCircular(mix, Stomp(rate, rng), at(bar, 0), 0.35);
        MixCircular(mix, Stomp(rate, rng), at(bar, 3), 0.28);
        if (section > 0) MixCircular(mix, Jingle(rate, rng), at(bar, 3), 0.1);
    }

    // A small room around the band, run around the loop so its tail crosses the seam.
    Reverb room(rate, 0.35, 0.45);
    Buffer wet = ProcessLoop(mix, [&](double x) { return room.Process(x); });
    for (size_t i = 0; i < loop; ++i) mix[i] = mix[i] + 0.22 * wet[i];
    return mix;
}

}  // namespace sfx
