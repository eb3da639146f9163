#pragma once
// Frame time of the current world: scaled and unscaled frame time, the global time scale,
// smoothed frame time and the frame count. Real time here is the sum of unscaled frame times,
// so a headless run with a fixed step is reproducible.
namespace eng {

struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float smoothDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    double time = 0;           // game (scaled) seconds since start
    double unscaledTime = 0;   // real seconds since start
    double fixedTime = 0;
    long long frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;

    void BeginFrame(float unscaledDt);
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float s);
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float s);
    static float time();
    static float unscaledTime();
    static double realtimeSinceStartup();
    static long long frameCount();
};

}  // namespace eng
