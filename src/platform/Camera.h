#pragma once
// A camera looks along +z from its transform. Orthographic: `orthographicSize` is half the
// visible height in world units. Perspective: `fieldOfView` is the vertical angle in degrees.
// Screen coordinates are pixels from the lower left corner of the game's screen (Screen).
#include <vector>

#include "platform/Component.h"
#include "platform/Mat4.h"

namespace eng {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Cameras draw in increasing depth; a later one draws over an earlier one.
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// Bit per physics layer: which objects this camera draws.
    int cullingMask = -1;
    /// The part of the screen it draws into, 0 to 1 on each axis.
    Rect rect{0, 0, 1, 1};

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Width over height of the screen area it draws into.
    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    /// Both together: world to the GL cube.
    Mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// `screen.z` is the distance in front of the camera (for an orthographic camera it only
    /// sets the depth of the result).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// The result's z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;

    /// The enabled camera tagged "MainCamera" (the first enabled), or null.
    static Camera* main();
    /// Enabled cameras in drawing order (increasing depth).
    static std::vector<Camera*> allCameras();
    /// The same into `out` (cleared first); allocates nothing once `out` has room, so the
    /// renderer can ask every frame.
    static void GetAllCameras(std::vector<Camera*>& out);

private:
    static std::vector<Camera*>& Enabled();
};

}  // namespace eng
