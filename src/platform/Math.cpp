/*
 * Moves a value or a vector smoothly towards a target, one time step per call. Both versions run
 * the same steps and differ in how they limit the distance and detect overshoot. The caller keeps
 * the velocity and passes it back on the next call.
 */
#include "platform/Math.h"

namespace eng::Mathf {

// The closed-form critically damped spring (Game Programming Gems 4, 1.10), with the
// overshoot guard that keeps a step from passing the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    // Leaves velocity untouched when no time passes, and keeps the division by deltaTime further
    // down away from zero.
    if (deltaTime <= 0) return current;
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling the exponential: x = 1 gives 1 / 2.715, about 0.368.
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // Aims at a nearer point when the change was clamped; originalTo keeps the real target for the
    // overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the output is beyond the target on the far side from current. The value then lands
    // on the target and velocity becomes 0.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0) return current;
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float mag = change.magnitude();
    // Limits the length and keeps the direction, where a clamp per axis would bend the path. An
    // infinite maxChange never enters here.
    if (mag > maxChange && mag > 0) change = change / mag * maxChange;
    target = current - change;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vec3 output = target + (change + temp) * exp;
    Vec3 origMinusCurrent = originalTo - current;
    Vec3 outMinusOrig = output - originalTo;
    float dot = origMinusCurrent.x * outMinusOrig.x + origMinusCurrent.y * outMinusOrig.y +
                origMinusCurrent.z * outMinusOrig.z;
    // A positive dot product means the output lies past the target in the direction of travel.
    if (dot > 0) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace eng::Mathf
