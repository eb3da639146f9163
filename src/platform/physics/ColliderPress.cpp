#include "platform/physics/ColliderPress.h"

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ComponentMessages.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

namespace {

// The mainstream engine's reserved layer that pointer and ray queries pass over.
constexpr int kIgnoreRaycastLayer = 2;


// Where the pointer's ray meets the scene's plane z = 0 (for an orthographic camera any depth
// gives the same x and y).
Vec3 PointerInWorld(const Camera& cam) {
    Vec3 screen = Input::mousePosition();
    screen.z = cam.orthographic ? cam.nearClipPlane : -cam.transform()->position().z;
    return cam.ScreenToWorldPoint(screen);
}

}  // namespace

void ColliderPress::Run(PhysicsWorld& physics) {
    if (Input::GetMouseButtonDown(0)) Press(physics);
    if (Input::GetMouseButtonUp(0)) {
        GameObject* go = pressed_.get();
        pressed_ = nullptr;
        if (go && go->activeInHierarchy()) detail::SendToComponents(go, [](Component* c) { c->OnMouseUp(); });
    }
}

void ColliderPress::Press(PhysicsWorld& physics) {
    pressed_ = nullptr;
    if (Physics2D::pointerBlocked && Physics2D::pointerBlocked()) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    int mask = cam->cullingMask & ~(1 << kIgnoreRaycastLayer);
    float cameraZ = cam->transform()->position().z;
    for (Collider2D* c : physics.OverlapPointAll(PointerInWorld(*cam).xy(), mask)) {
        if (c->transform()->position().z < cameraZ) continue;  // behind the camera
        pressed_ = c->gameObject();
        detail::SendToComponents(c->gameObject(), [](Component* comp) { comp->OnMouseDown(); });
        return;
    }
}

}  // namespace eng
