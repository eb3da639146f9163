/*
 * BeginFrame advances a Clock by one frame, and the Time functions read or adjust the clock of
 * whichever world is current at the call.
 */
#include "platform/Time.h"

#include <algorithm>

#include "platform/World.h"

namespace eng {

// Negative steps count as zero. A 0.016 s step at scale 0.5 adds 0.008 to time and 0.016 to
// unscaledTime. Smoothing starts at the first delta, then moves a fifth of the way: 0.010 towards
// 0.020 gives 0.012.
void Clock::BeginFrame(float unscaledDt) {
    ++frameCount;
    unscaledDeltaTime = std::max(0.f, unscaledDt);
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    unscaledTime += unscaledDeltaTime;
    // The same smoothing weight the mainstream engine's smoothed delta settles with.
    smoothDeltaTime = frameCount == 1 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
}

static Clock& C() { return World::Current().clock(); }

float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float s) { C().timeScale = std::max(0.f, s); }
float Time::smoothDeltaTime() { return C().smoothDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float s) { C().fixedDeltaTime = std::max(0.0001f, s); }
// Inside a fixed step, callers see the fixed clock instead.
float Time::time() { return float(C().inFixedStep ? C().fixedTime : C().time); }
float Time::unscaledTime() { return float(C().unscaledTime); }
double Time::realtimeSinceStartup() { return C().unscaledTime; }
long long Time::frameCount() { return C().frameCount; }

}  // namespace eng
