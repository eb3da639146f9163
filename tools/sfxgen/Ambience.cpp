// The sea around the ship: waves rolling in and washing back, the sea bed murmuring, and gulls
// far off. Built as a loop: noise, wave envelopes and the gulls' echoes all wrap around.
#include <algorithm>

#include "Sounds.h"

namespace sfx {

namespace {

/// One distant gull call: a few "kyow" syllables, pitch up then down, thinned by distance.
Buffer Gull(double rate, Rng& rng) {
    int syllables = 2 + int(rng.Uniform() * 3);
    double pitch = rng.Range(0.9, 1.15);
    Buffer b;
    double at = 0;
    for (int s = 0; s < syllables; ++s) {
        double len = rng.Range(0.18, 0.3);
        Buffer syl(size_t(len * rate));
        Osc o;
        for (size_t i = 0; i < syl.size(); ++i) {
            double t = double(i) / rate, u = t / len;
            double f = pitch * (u < 0.3 ? 1500 + 900 * u / 0.3 : 2400 - 1100 * (u - 0.3) / 0.7);
            double p = o.Advance(f, rate);
            double voice = std::sin(p) + 0.5 * std::sin(2 * p) + 0.25 * std::sin(3 * p);
            syl[i] = voice * std::sin(kPi * u) * (0.8 + 0.2 * std::sin(kTwoPi * 35 * t));
        }
        MixInto(b, syl, size_t(at * rate), s == 0 ? 1.0 : 0.8);
        at += len + rng.Range(0.05, 0.15);
    }
    Biquad far1, far2;
    far1.LowPass(rate, 2600, 0.7);
    far2.HighPass(rate, 700, 0.7);
    for (double& x : b) x = far2.Process(far1.Process(x));
    return b;
}

}  // namespace

Buffer Ambience(double rate, int) {
    Rng rng(1718);
    const double len = 24.0;
    size_t n = size_t(len * rate);

    Biquad bedA, bedB, surfA, hissA;
    bedA.LowPass(rate, 220, 0.7);
    bedB.LowPass(rate, 220, 0.7);
    surfA.BandPass(rate, 700, 0.6);
    hissA.BandPass(rate, 2600, 0.7);
    Buffer bed = ProcessLoop(LoopNoise(rng, n), [&](double x) { return bedB.Process(bedA.Process(x)); });
    Buffer surf = ProcessLoop(LoopNoise(rng, n), [&](double x) { return surfA.Process(x); });
    Buffer hiss = ProcessLoop(LoopNoise(rng, n), [&](double x) { return hissA.Process(x); });

    // Wave envelopes: a swell, the break, then the wash running back; summed around the loop.
    Buffer swell(n, 0.0), wash(n, 0.0);
    const int waves = 6;
    for (int w = 0; w < waves; ++w) {
        double start = (w + rng.Range(-0.15, 0.15)) * len / waves;
        double rise = rng.Range(1.0, 1.6), size = rng.Range(0.7, 1.0);
        for (size_t i = 0; i < size_t(7.0 * rate); ++i) {
            double t = double(i) / rate;
            double s = t < rise ? Smoothstep(t / rise) : Decay(t - rise, 4.0);
            double h = t < rise ? 0.2 * Smoothstep(t / rise) : Smoothstep((t - rise) / 0.25) * Decay(t - rise, 2.6);
            size_t at = (size_t(start * rate) + i) % n;
            swell[at] += size * s;
            wash[at] += size * h;
        }
    }
    Buffer b(n);
    // The sea never quite falls silent between waves.
    for (size_t i = 0; i < n; ++i) b[i] = 1.6 * bed[i] + 1.1 * surf[i] * (0.3 + swell[i]) + 0.5 * hiss[i] * (0.12 + wash[i]);

    Buffer gulls(n, 0.0);
    for (int g = 0; g < 4; ++g) {
        double at = (g + rng.Range(0.1, 0.7)) * len / 4;
        MixCircular(gulls, Gull(rate, rng), long(at * rate), rng.Range(0.22, 0.3));
    }
    Reverb air(rate, 0.8, 0.5);
    Buffer echo = ProcessLoop(gulls, [&](double x) { return air.Process(x); });
    for (size_t i = 0; i < n; ++i) b[i] += gulls[i] + 0.6 * echo[i];
    return b;
}

}  // namespace sfx
