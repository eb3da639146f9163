#include "camera/ParalaxHeight.h"

#include <cmath>

#include "platform/Transform.h"

namespace Tovarn {

void ParalaxHeight::Awake() {
    cam = eng::Camera::main();
    pos = transform()->localPosition();
    float camZ = cam ? cam->transform()->position().z : 0.f;
    multiplier = camZ != 0 ? std::fabs(transform()->position().z / camZ) : 0.f;
}

void ParalaxHeight::Update() {
    if (!cam || cam->destroyed()) return;
    position = transform()->position();
    position.y = -(cam->transform()->position().y * multiplier);
}

void ParalaxHeight::LateUpdate() {
    if (!cam || cam->destroyed()) return;
    transform()->SetLocalPosition(pos);
    eng::Vec3 w = transform()->position();
    transform()->SetPosition({w.x, position.y, w.z});
}

}  // namespace Tovarn
