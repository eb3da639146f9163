#pragma once
// Small helpers on the main camera, travel times and the interface hit test.
class Util {
public:
    /// Half the visible height of the main camera (its orthographic size).
    static float CamHight();
    /// Half the visible width: aspect times orthographic size.
    static float CamWidth();
    /// Seconds a move of `distance` takes at `refDistance` units per second.
    static float GetTravelTime(float distance, float refDistance);
    static float GetZoomTime(float diffrence, float refSize);
    /// True when the pointer (mouse or first touch) is over an interface element.
    static bool IsPointerOverUIObject();
};
