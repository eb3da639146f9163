/*
 * Turns a camera's transform and lens fields into matrices for drawing and into conversions
 * between screen pixels, viewport fractions and world points. The screen conversions go through
 * the viewport ones, which repeat the projection's arithmetic by hand; the two must agree, or a
 * picked point would miss what is drawn there. Only the rotation about z is used. Enabling and
 * disabling maintain one shared list in enabling order, from which main() and the depth-sorted
 * lists are made.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"

namespace eng {

template <>
struct EnumNames<CameraClearFlags> {
    static const EnumTable* table() {
        // The numbers must follow the order of the enum's members.
        static const EnumTable t{{{"SolidColor", 0}, {"Depth", 1}, {"Nothing", 2}}};
        return &t;
    }
};

void Camera::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("depth", depth);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("cullingMask", cullingMask);
    v("rect", rect);
}

std::vector<Camera*>& Camera::Enabled() {
    static std::vector<Camera*> list;
    return list;
}

// A camera switched off and on again moves to the end, which can change both main() and the
// drawing order among equal depths.
void Camera::OnEnable() { Enabled().push_back(this); }
// The list holds plain pointers, so a camera has to leave it before it goes away.
void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = Enabled();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
    out.clear();
    // With depths 0, 2, 1 in enabling order, the third camera steps back past 2, stops at 0, and
    // the result is 0, 1, 2.
    for (Camera* c : Enabled()) {
        // Insertion keeps equal depths in enabling order, as stable_sort would, without its buffer.
        auto at = out.end();
        while (at != out.begin() && (*(at - 1))->depth > c->depth) --at;
        out.insert(at, c);
    }
}

// At least one pixel, so that a zero-sized screen or rect cannot cause a division by zero in
// aspect() or the viewport conversions.
float Camera::pixelWidth() const { return std::max(1.f, Screen::width() * rect.width); }
float Camera::pixelHeight() const { return std::max(1.f, Screen::height() * rect.height); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

Mat4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    // The inverse of placing the camera: the point is first moved relative to the camera, then
    // turned back. The transform's scale plays no part.
    return Mat4::RotateZ(-t->rotation()) * Mat4::Translate(-t->position());
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // A size of 5 at aspect 2 shows 10 units above to below and 20 across.
        float h = orthographicSize, w = h * aspect();
        return Mat4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    // On a screen 1000 wide with rect.x and rect.width both 0.5, pixel 750 gives (750 - 500) / 500
    // = 0.5, the middle of this camera's area.
    return {(s.x - rect.x * Screen::width()) / pixelWidth(), (s.y - rect.y * Screen::height()) / pixelHeight(), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return {v.x * pixelWidth() + rect.x * Screen::width(), v.y * pixelHeight() + rect.y * Screen::height(), v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    Vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
    } else {
        // Half the visible height at distance 1. For 60 degrees it is about 0.577, so at v.z = 10
        // the top edge lies about 5.77 above the axis. At v.z = 0 every viewport point falls on
        // the camera itself.
        float t = std::tan(fieldOfView * Mathf::Deg2Rad / 2);
        local = {nx * t * aspect() * v.z, ny * t * v.z, v.z};
    }
    Transform* tr = transform();
    float a = tr->rotation() * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    Vec3 p = tr->position();
    return {p.x + c * local.x - s * local.y, p.y + s * local.x + c * local.y, p.z + local.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    Transform* tr = transform();
    Vec3 d = w - tr->position();
    // Undoes ViewportToWorldPoint in reverse order: position off first, then the opposite turn.
    float a = -tr->rotation() * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    Vec3 local{c * d.x - s * d.y, s * d.x + c * d.y, d.z};
    float nx, ny;
    if (orthographic) {
        nx = local.x / (orthographicSize * aspect());
        ny = local.y / orthographicSize;
    } else {
        float t = std::tan(fieldOfView * Mathf::Deg2Rad / 2);
        // Keeps the division finite for a point in the camera's own plane. A point behind keeps
        // its negative z, which mirrors x and y, so callers should look at the returned z before
        // using them.
        float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
        nx = local.x / (t * aspect() * z);
        ny = local.y / (t * z);
    }
    return {(nx + 1) / 2, (ny + 1) / 2, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vec3 Camera::WorldToScreenPoint(Vec3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

}  // namespace eng
