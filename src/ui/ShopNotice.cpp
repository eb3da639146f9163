#include "ui/ShopNotice.h"

#include "core/Extensions.h"
#include "platform/Coroutine.h"

namespace Tovarn {

namespace {
eng::Routine HideLater(eng::Ref<eng::GameObject> notice) {
    co_await eng::WaitForSecondsRealtime(ShopNotice::kShowSeconds);
    Extensions::ToggleGameObject(notice, false);
}
}  // namespace

void ShopNotice::Show(eng::Component& owner, const eng::Ref<eng::GameObject>& notice) {
    if (!notice) return;
    owner.StopCoroutine("HideNotice");
    Extensions::ToggleGameObject(notice, true);
    owner.StartCoroutine(HideLater(notice), "HideNotice");
}

}  // namespace Tovarn
