/*
 * Moves the children to one shared world height, worked out from the main camera on each Update.
 * Awake fixes how many are handled, so children added beyond that count stay where they are.
 */
#include "camera/CameraHightAdjustable.h"

#include "platform/Camera.h"
#include "platform/Transform.h"

namespace Tovarn {

void CameraHightAdjustable::Awake() { childCount = transform()->childCount(); }

void CameraHightAdjustable::Update() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    heightAdjust = (cam->orthographicSize + cam->transform()->position().y) + 8.9f - transform()->position().y - offsetY;
    if (childPos.y == heightAdjust) return;  // unchanged: leave children where other code put them
    // Children may have gone since Awake; the smaller count keeps GetChild in range.
    int n = std::min(childCount, transform()->childCount());
    for (int i = 0; i < n; ++i) {
        eng::Transform* c = transform()->GetChild(i);
        eng::Vec3 p = c->position();
        eng::Vec3 placed{p.x, heightAdjust, p.z};
        c->SetPosition(placed);
        childPos = placed;
    }
}

}  // namespace Tovarn
