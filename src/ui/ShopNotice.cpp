/*
 * Shows a notice object and starts a coroutine on the owner that hides it again.
 */
#include "ui/ShopNotice.h"

#include "core/Extensions.h"
#include "platform/Coroutine.h"
#include "platform/ui/Text.h"
#include "ui/HUDPanelController.h"

namespace Tovarn {

namespace {
// The reference is taken by value so that the coroutine holds its own copy across the wait.
eng::Routine HideLater(eng::Ref<eng::GameObject> notice) {
    co_await eng::WaitForSecondsRealtime(ShopNotice::kShowSeconds);
    Extensions::ToggleGameObject(notice, false);
}
}  // namespace

void ShopNotice::Show(eng::Component& owner, const eng::Ref<eng::GameObject>& notice) {
    if (!notice) return;
    // Ends an earlier timer first: a notice shown again after 1.5 seconds would otherwise vanish
    // 0.5 seconds later.
    owner.StopCoroutine("HideNotice");
    Extensions::ToggleGameObject(notice, true);
    owner.StartCoroutine(HideLater(notice), "HideNotice");
}

void ShopNotice::ShowShortfall(eng::Component& owner, const eng::Ref<eng::GameObject>& notice, int shortfall,
                               const eng::Ref<eng::Text>& english, const eng::Ref<eng::Text>& arabic) {
    if (english) english->SetText(std::to_string(shortfall));
    if (arabic) arabic->SetText(HUDPanelController::ArabicNumber(shortfall));
    Show(owner, notice);
}

}  // namespace Tovarn
