#include "camera/ParalaxHeight.h"

#include <cmath>

#include "platform/Transform.h"
#include "platform/World.h"

namespace Tovarn {

namespace {
// Before anything of the frame is drawn (the renderer's own hook has order 0).
constexpr int kPlaceOrder = -2000;
}  // namespace

void ParalaxHeight::Awake() {
    cam = eng::Camera::main();
    pos = transform()->localPosition();
    float camZ = cam ? cam->transform()->position().z : 0.f;
    multiplier = camZ != 0 ? std::fabs(transform()->position().z / camZ) : 0.f;
}

// The camera rig moves in its LateUpdate, and LateUpdates run in the order components were
// enabled; the drawing phase comes after all of them, so the layer never trails the camera.
void ParalaxHeight::OnEnable() {
    placeHook_ = gameObject()->world().AddHook(eng::FramePhase::Render, [this] { Place(); }, kPlaceOrder);
}

void ParalaxHeight::OnDisable() {
    if (placeHook_ >= 0) gameObject()->world().RemoveHook(placeHook_);
    placeHook_ = -1;
}

void ParalaxHeight::Place() {
    if (!cam || cam->destroyed()) return;
    position = transform()->position();
    position.y = -(cam->transform()->position().y * multiplier);
    transform()->SetLocalPosition(pos);
    eng::Vec3 w = transform()->position();
    transform()->SetPosition({w.x, position.y, w.z});
}

}  // namespace Tovarn
