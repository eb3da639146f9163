/*
 * Supplies the filters, oscillator, reverb and buffer edits that sound recipes are assembled from.
 * Filter design methods only load coefficients through Set, while Process carries the sample
 * history, so a filter can be retuned mid-signal without losing its state. Biquad, Osc and Reverb
 * are all stateful: feed samples in order and give each independent signal its own instance.
 * Looped material instead goes through ProcessLoop or modular indexing, which carries sound across
 * the seam.
 */
#include "Dsp.h"

#include <algorithm>

namespace sfx {

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::LowPass(double rate, double hz, double q) {
    // The cap at 0.45 of the rate keeps w below pi, so sin(w) stays positive and the filter
    // stable; at 16000 Hz the highest cutoff is 7200.
    double w = kTwoPi * std::min(hz, rate * 0.45) / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::HighPass(double rate, double hz, double q) {
    double w = kTwoPi * std::min(hz, rate * 0.45) / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::BandPass(double rate, double hz, double q) {
    double w = kTwoPi * std::min(hz, rate * 0.45) / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    Set(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

void Biquad::Peak(double rate, double hz, double q, double dB) {
    // A enters both numerator and denominator, so the centre gain is A squared, hence 40 rather
    // than 20: 6 dB gives A of about 1.41 and a gain of about 2.
    double A = std::pow(10.0, dB / 40), w = kTwoPi * std::min(hz, rate * 0.45) / rate, c = std::cos(w),
           a = std::sin(w) / (2 * q);
    Set(1 + a * A, -2 * c, 1 - a * A, 1 + a / A, -2 * c, 1 - a / A);
}

double Biquad::Process(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double Osc::Saw(double hz, double rate, int maxHarmonics) {
    double p = Advance(hz, rate);
    double s = 0;
    // At 1000 Hz and a 44100 rate this allows 19 harmonics; the floor of 1 Hz avoids dividing by
    // zero.
    int n = std::min(maxHarmonics, int(rate * 0.45 / std::max(hz, 1.0)));
    for (int k = 1; k <= n; ++k) s += std::sin(k * p) / k;
    return s * (2 / kPi);
}

// Size sets both tail and comb length: 0.5 gives feedback 0.84 and combs 1.1 times nominal.
// Feedback must stay below 1 or the tail stops decaying.
Reverb::Reverb(double rate, double size, double damping) : feedback_(0.7 + 0.28 * size), damp_(damping) {
    const double combMs[4] = {29.7, 37.1, 41.1, 43.7};
    const double passMs[2] = {5.0, 1.7};
    for (int i = 0; i < 4; ++i) combs_[i].buf.assign(size_t(rate * combMs[i] * (0.6 + size) / 1000), 0.0);
    for (int i = 0; i < 2; ++i) passes_[i].buf.assign(size_t(rate * passMs[i] / 1000) + 1, 0.0);
}

double Reverb::Process(double x) {
    double sum = 0;
    for (Line& c : combs_) {
        double out = c.buf[c.pos];
        c.store = out * (1 - damp_) + c.store * damp_;
        c.buf[c.pos] = x + c.store * feedback_;
        c.pos = (c.pos + 1) % c.buf.size();
        sum += out;
    }
    double y = sum * 0.25;
    for (Line& p : passes_) {
        double b = p.buf[p.pos];
        p.buf[p.pos] = y + b * 0.5;
        p.pos = (p.pos + 1) % p.buf.size();
        y = b - y * 0.5;
    }
    return y;
}

void MixInto(Buffer& dst, const Buffer& src, size_t offset, double gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void MixCircular(Buffer& dst, const Buffer& src, long offset, double gain) {
    long n = long(dst.size());
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        // C++ remainders keep the sign, so the second step lifts negatives: offset -3 in a loop of
        // 10 lands at 7.
        long at = ((offset + long(i)) % n + n) % n;
        dst[size_t(at)] += src[i] * gain;
    }
}

void FadeEdges(Buffer& b, double rate, double inSeconds, double outSeconds) {
    size_t in = std::min(b.size(), size_t(inSeconds * rate)), out = std::min(b.size(), size_t(outSeconds * rate));
    for (size_t i = 0; i < in; ++i) b[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(out));
    if (!b.empty()) b.back() = 0;
}

void HighPassInPlace(Buffer& b, double rate, double hz) {
    Biquad f;
    f.HighPass(rate, hz, 0.707);
    for (double& x : b) x = f.Process(x);
}

void HighPassLoop(Buffer& b, double rate, double hz) {
    Biquad f;
    f.HighPass(rate, hz, 0.707);
    b = ProcessLoop(b, [&](double x) { return f.Process(x); });
}

double PeakOf(const Buffer& b) {
    double p = 0;
    for (double x : b) p = std::max(p, std::fabs(x));
    return p;
}

void Normalize(Buffer& b, double peakDb) {
    double p = PeakOf(b);
    if (p <= 0) return;
    double g = DbToGain(peakDb) / p;
    for (double& x : b) x *= g;
}

void TrimTail(Buffer& b, double rate, double floorDb) {
    // The floor is relative to the buffer's own peak: -60 dB under a peak of 0.5 cuts below
    // 0.0005. Silence gives a floor of 0 and is kept whole.
    double floor = DbToGain(floorDb) * PeakOf(b);
    size_t last = b.size();
    while (last > 0 && std::fabs(b[last - 1]) < floor) --last;
    b.resize(std::min(b.size(), last + size_t(0.01 * rate)));
}

Buffer LoopNoise(Rng& rng, size_t n) {
    Buffer b(n);
    for (double& x : b) x = rng.Bipolar();
    return b;
}

}  // namespace sfx
