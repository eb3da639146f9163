#pragma once
// Small, deterministic building blocks for synthesized sound: every random choice comes from a
// seeded generator, every buffer is mono double samples in [-1, 1].
#include <cmath>
#include <cstdint>
#include <vector>

namespace sfx {

using Buffer = std::vector<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

/// splitmix64: the same numbers on every machine, unlike the standard distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// [0, 1)
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    /// [-1, 1)
    double Bipolar() { return 2 * Uniform() - 1; }

private:
    uint64_t s_;
};

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
inline double DbToGain(double dB) { return std::pow(10.0, dB / 20.0); }
inline double Smoothstep(double x) {
    x = x < 0 ? 0 : (x > 1 ? 1 : x);
    return x * x * (3 - 2 * x);
}

/// RBJ biquad. Coefficients can be re-set every sample for sweeps.
class Biquad {
public:
    void LowPass(double rate, double hz, double q);
    void HighPass(double rate, double hz, double q);
    void BandPass(double rate, double hz, double q);  // 0 dB peak
    void Peak(double rate, double hz, double q, double dB);
    double Process(double x);
    void Reset() { x1_ = x2_ = y1_ = y2_ = 0; }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// One-pole low-pass, cheap smoothing.
class OnePole {
public:
    void Set(double rate, double hz) { a_ = std::exp(-kTwoPi * hz / rate); }
    double Process(double x) { return y_ = x + a_ * (y_ - x); }

private:
    double a_ = 0, y_ = 0;
};

/// Sine partial with a time-varying frequency (phase accumulated, so sweeps stay smooth).
class Osc {
public:
    double Sine(double hz, double rate) { return std::sin(Advance(hz, rate)); }
    /// Band-limited saw from its harmonics below `nyquistFraction` of the rate.
    double Saw(double hz, double rate, int maxHarmonics = 40);
    double Advance(double hz, double rate) {
        double p = phase_;
        phase_ += kTwoPi * hz / rate;
        if (phase_ > kTwoPi) phase_ -= kTwoPi;
        return p;
    }
    void SetPhase(double p) { phase_ = p; }

private:
    double phase_ = 0;
};

/// Schroeder-style reverb: four combs into two all-passes. `Process` adds the wet signal.
class Reverb {
public:
    Reverb(double rate, double size, double damping);
    double Process(double x);

private:
    struct Line {
        std::vector<double> buf;
        size_t pos = 0;
        double store = 0;
    };
    Line combs_[4], passes_[2];
    double feedback_, damp_;
};

// ---- envelopes and edits -----------------------------------------------------------------

/// Exponential decay reaching -60 dB after `t60` seconds.
inline double Decay(double t, double t60) { return t < 0 ? 0 : std::exp(-6.907755 * t / t60); }
/// Attack of `a` seconds (smooth), then exponential decay.
inline double AttackDecay(double t, double a, double t60) {
    if (t < 0) return 0;
    if (t < a) return Smoothstep(t / a);
    return Decay(t - a, t60);
}

/// Mixes `src` into `dst` at `offset` samples with `gain`, growing `dst` as needed.
void MixInto(Buffer& dst, const Buffer& src, size_t offset, double gain = 1);
/// Mixes into a loop of dst.size() samples: what runs past the end wraps to the start.
void MixCircular(Buffer& dst, const Buffer& src, long offset, double gain = 1);
/// Raised-cosine fades so a one-shot starts and ends at rest.
void FadeEdges(Buffer& b, double rate, double inSeconds, double outSeconds);
/// Removes DC and sub-audio rumble (a gentle high-pass at `hz`).
void HighPassInPlace(Buffer& b, double rate, double hz);
/// Same, run twice around a loop so the filter's state at the seam matches.
void HighPassLoop(Buffer& b, double rate, double hz);
/// Scales so the largest sample sits at `peakDb` dBFS.
void Normalize(Buffer& b, double peakDb);
/// Drops trailing samples quieter than `floorDb` (keeping a short margin).
void TrimTail(Buffer& b, double rate, double floorDb);
double PeakOf(const Buffer& b);

/// White noise filtered circularly, so a loop of it has no seam.
Buffer LoopNoise(Rng& rng, size_t n);
/// Runs `fx` over a loop twice and keeps the second pass: filters and reverbs start the loop
/// in the state they end it in.
template <typename F>
Buffer ProcessLoop(const Buffer& in, F&& fx) {
    Buffer out(in.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < in.size(); ++i) out[i] = fx(in[i]);
    return out;
}

}  // namespace sfx
