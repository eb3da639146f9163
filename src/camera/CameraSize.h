#pragma once
// Classifies the screen's aspect; tablets (5:4, 4:3, 3:2) get wider margins and other offsets.
#include "core/base/Singleton.h"

class CameraSize : public Singleton<CameraSize> {
public:
    static constexpr float ASPECT_5_4 = 1.24f;
    static constexpr float ASPECT_4_3 = 1.33f;
    static constexpr float ASPECT_3_2 = 1.5f;
    static constexpr float ASPECT_16_10 = 1.59f;
    static constexpr float ASPECT_16_9 = 1.77f;

    /// True on a 5:4, 4:3 or 3:2 screen.
    static bool isIpad();
    /// The log text of the aspect class, or null when no class matches.
    static const char* AspectClass(float aspect);
    static float ScreenAspect();

    void Start() override { SetOrthoGraphicSize(); }
    void SetOrthoGraphicSize();
};
