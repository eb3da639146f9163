#pragma once
// A 4x4 matrix (column-major, as GL takes it) for camera projections.
#include "platform/Math.h"

namespace eng {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    /// Transforms a point (w = 1) and divides by w.
    Vec3 TransformPoint(Vec3 p) const;
    Mat4 Inverse() const;

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(Vec3 t);
    static Mat4 RotateZ(float degrees);
    static Mat4 Scale(Vec3 s);
    /// Maps x in [l, r], y in [b, t], and view depth in [n, f] to the GL cube.
    static Mat4 Ortho(float l, float r, float b, float t, float n, float f);
    /// Vertical field of view in degrees; looks along +z (depth grows away from the camera).
    static Mat4 Perspective(float fovYDegrees, float aspect, float n, float f);
};

}  // namespace eng
