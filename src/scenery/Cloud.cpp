/*
 * Passes a trigger contact with an object tagged BackgroundController on to the cloud controller,
 * if one exists, which then moves a cloud.
 */
#include "scenery/Cloud.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "scenery/CloudController.h"

namespace Tovarn {

void Cloud::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("BackgroundController")) return;
    eng::Debug::Log("Cloud Detected");
    if (auto* cc = CloudController::Instance()) cc->RepositionCloud();
}

}  // namespace Tovarn
