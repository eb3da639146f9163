#pragma once
// A short notice on a shop page that the jewels do not cover a price: shown, then hidden again
// after a few real seconds (the page may be open while the game is slowed down).
#include "platform/Component.h"
#include "platform/Ref.h"

namespace eng {
class Text;
}

namespace Tovarn {

class ShopNotice {
public:
    static constexpr float kShowSeconds = 2;

    /// Shows `notice` (when set) on `owner`'s behalf and hides it after kShowSeconds.
    static void Show(eng::Component& owner, const eng::Ref<eng::GameObject>& notice);
    /// The same, first writing how many jewels are missing on the notice's two labels.
    static void ShowShortfall(eng::Component& owner, const eng::Ref<eng::GameObject>& notice, int shortfall,
                              const eng::Ref<eng::Text>& english, const eng::Ref<eng::Text>& arabic);
};

}  // namespace Tovarn
