#pragma once
// The character page: eight characters, each bought once with jewels, and the jewel balance.
#include <vector>

#include "platform/Ref.h"
#include "platform/ui/TextureSource.h"
#include "ui/Character.h"
#include "ui/UIScreen.h"

namespace eng {
class Text;
}

namespace Tovarn {

class CharacterSelectionPanel : public UINavigationSystem::UIScreen {
public:
    std::vector<eng::Ref<Character>> characters;
    eng::Asset<eng::TextureSource> lockBG, unlockBG;
    eng::Ref<eng::Text> jewelText, jewelTextAR;
    /// Shown for a moment when the jewels do not cover a price.
    eng::Ref<eng::GameObject> insufficientNotice;
    /// The notice's count of missing jewels, in each language's digits.
    eng::Ref<eng::Text> shortfallText, shortfallTextAR;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitPanel();
    void InitChar(Character& character);
    void OnPurchaseButtonClick(int id);
    void OnJewelChange();
};

}  // namespace Tovarn
