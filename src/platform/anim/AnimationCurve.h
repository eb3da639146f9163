#pragma once
// A value over time: keyframes joined by cubic Hermite segments (each key's value and its
// slopes), held at the first key's value before it and the last key's value after it unless a
// wrap mode repeats the curve. Clips key every animated value with one; components hold them
// as fields (an arm stroke's blend over its normalized time).
//
// As a field:
//   "handAnimateCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 2},
//                                 {"time": 1, "value": 1}],
//                        "preWrapMode": "Clamp", "postWrapMode": "Clamp", "tangentMode": "Free"}
// Tangents are slopes in value per second; a missing one is 0 (flat). Key times must increase.
// `tangentMode` lets hand-written files skip the slopes: "Linear" replaces them with straight
// lines between the keys, "Auto" with smooth slopes through the neighbours (flat at both ends),
// "Constant" holds each key's value until the next key. "Free" uses the slopes as written.
#include <string>
#include <vector>

#include "platform/FieldVisitor.h"

namespace eng {

struct Keyframe {
    float time = 0;
    float value = 0;
    /// Slope arriving at the key, in value per second.
    float inTangent = 0;
    /// Slope leaving the key, in value per second.
    float outTangent = 0;

    void Visit(FieldVisitor& v);
};

/// What a curve does outside its first and last key.
enum class WrapMode { Clamp, Loop, PingPong };

enum class TangentMode { Free, Linear, Auto, Constant };

template <>
struct EnumNames<WrapMode> {
    static const EnumTable* table();
};
template <>
struct EnumNames<TangentMode> {
    static const EnumTable* table();
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; two keys at the same time keep the first.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    /// A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// Starts and ends flat.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    /// The value at `time` (seconds, or whatever unit the keys use). An empty curve is 0.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return int(keys_.size()); }
    /// Inserts in time order and returns the key's index, or -1 when a key already sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    void RemoveKey(int index);
    /// Replaces the keys (sorted here) and applies `tangentMode`.
    void SetKeys(std::vector<Keyframe> keys);
    /// Rewrites the slopes as `tangentMode` asks (nothing for Free and Constant).
    void RecalculateTangents();

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;
    TangentMode tangentMode = TangentMode::Free;

    void Visit(FieldVisitor& v);
    /// Run by the loaders once the keys are read: refuses unordered or duplicate times.
    std::string CheckAfterLoad();
    /// Index of the first key not later than the one before it (only after reading), or -1.
    int FirstUnorderedKey() const;

private:
    float WrapTime(float time) const;
    float Segment(const Keyframe& a, const Keyframe& b, float time) const;

    std::vector<Keyframe> keys_;
};

}  // namespace eng
