/*
 * Stores keyframes in increasing time order and computes a value for any time from them. Editing
 * the keys through the methods sorts them and refreshes the tangents, whereas visiting writes the
 * fields directly, so a loaded curve has to be checked for order and have its tangents
 * recalculated before use. Evaluation first wraps the time into the key range, then finds the two
 * keys around it and blends between them.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"

namespace eng {

const EnumTable* EnumNames<WrapMode>::table() {
    static const EnumTable t{{{"Clamp", int(WrapMode::Clamp)}, {"Loop", int(WrapMode::Loop)},
                              {"PingPong", int(WrapMode::PingPong)}}};
    return &t;
}

const EnumTable* EnumNames<TangentMode>::table() {
    static const EnumTable t{{{"Free", int(TangentMode::Free)}, {"Linear", int(TangentMode::Linear)},
                              {"Auto", int(TangentMode::Auto)}, {"Constant", int(TangentMode::Constant)}}};
    return &t;
}

void Keyframe::Visit(FieldVisitor& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value}, {timeEnd, value}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // From value 1 at 0 s to 5 at 2 s the slope is 2 per second. Equal times would divide by zero,
    // so they get 0, and SetKeys then keeps just the first key.
    float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.f;
    return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart}, {timeEnd, valueEnd}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Stability decides which duplicate survives: the one given first. (1, 5), (0, 2), (1, 9)
    // becomes (0, 2), (1, 5).
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys.erase(std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    keys_ = std::move(keys);
    RecalculateTangents();
}

// Returns the new key's index, or -1 with the curve unchanged when a key already has that time.
int AnimationCurve::AddKey(Keyframe key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    int index = int(it - keys_.begin());
    keys_.insert(it, key);
    RecalculateTangents();
    return index;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
    RecalculateTangents();
}

// Free and Constant curves keep the tangents they have. For keys (0, 0), (1, 2), (4, 4), Linear
// gives the middle key 2 in and 2/3 out, while Auto gives it 1 on both sides, the slope between
// its neighbours. Times must differ, or the slope divides by zero.
void AnimationCurve::RecalculateTangents() {
    if (tangentMode != TangentMode::Linear && tangentMode != TangentMode::Auto) return;
    const size_t n = keys_.size();
    auto slope = [&](size_t a, size_t b) {
        return (keys_[b].value - keys_[a].value) / (keys_[b].time - keys_[a].time);
    };
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keys_[i];
        if (tangentMode == TangentMode::Linear) {
            k.inTangent = i > 0 ? slope(i - 1, i) : 0.f;
            k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.f;
        } else {
            // Flat ends so a two-key curve eases in and out.
            float s = (i > 0 && i + 1 < n) ? slope(i - 1, i + 1) : 0.f;
            k.inTangent = k.outTangent = s;
        }
    }
}

void AnimationCurve::Visit(FieldVisitor& v) {
    v("keys", keys_);
    v("preWrapMode", preWrapMode);
    v("postWrapMode", postWrapMode);
    v("tangentMode", tangentMode);
}

int AnimationCurve::FirstUnorderedKey() const {
    for (size_t i = 1; i < keys_.size(); ++i)
        if (!(keys_[i].time > keys_[i - 1].time)) return int(i);
    return -1;
}

std::string AnimationCurve::CheckAfterLoad() {
    if (int i = FirstUnorderedKey(); i > 0)
        return Format("keys[{0}].time: key times must increase ({1} is followed by {2})", i, keys_[size_t(i) - 1].time,
                      keys_[size_t(i)].time);
    RecalculateTangents();
    return {};
}

// Needs at least one key. Clamp hands the time back unchanged, and the end checks in Evaluate do
// the clamping. With keys from 0 to 2 s, Loop turns 5 into 1 and PingPong turns 3 into 1.
float AnimationCurve::WrapTime(float time) const {
    const float first = keys_.front().time, last = keys_.back().time, span = last - first;
    WrapMode mode = time < first ? preWrapMode : postWrapMode;
    if ((time >= first && time <= last) || mode == WrapMode::Clamp || span <= 0) return time;
    float offset = std::fmod(time - first, mode == WrapMode::Loop ? span : 2 * span);
    // fmod keeps the sign of its first argument, so times before the first key come out negative:
    // looping over 2 s, -0.5 becomes 1.5.
    if (offset < 0) offset += mode == WrapMode::Loop ? span : 2 * span;
    if (mode == WrapMode::PingPong && offset > span) offset = 2 * span - offset;
    return first + offset;
}

float AnimationCurve::Segment(const Keyframe& a, const Keyframe& b, float time) const {
    // Infinite slopes are how code asks for a step without changing the whole curve's mode.
    if (tangentMode == TangentMode::Constant || !std::isfinite(a.outTangent) || !std::isfinite(b.inTangent))
        return a.value;
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights. Tangents are slopes per second, so they are scaled by the segment's
    // duration. From 0 to 10 with flat tangents, a quarter of the way gives 1.5625.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_[0].value;
    time = WrapTime(time);
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than the time; the two end checks ensure that it has a predecessor
    // and exists. A time exactly on a key makes that key the left one, so a Constant curve changes
    // at the key itself.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    return Segment(*(next - 1), *next, time);
}

}  // namespace eng
