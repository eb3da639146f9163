#pragma once
// The checkpoint page: three packs of checkpoint flags, each bought once with jewels, the
// flags held and the jewel balance.
#include <vector>

#include "platform/Ref.h"
#include "platform/ui/TextureSource.h"
#include "ui/ProductCheckPoint.h"
#include "ui/UIScreen.h"

namespace eng {
class Text;
}

class CheckpointPurchasePanel : public UINavigationSystem::UIScreen {
public:
    using Sprite = eng::Asset<eng::TextureSource>;

    Sprite normalSprite, lockSprite, normalButton, lockButton;
    /// Indexed by pack id.
    std::vector<eng::Ref<Tovarn::ProductCheckPoint>> products;
    eng::Ref<eng::Text> checkPointText, checkPointTextAR, jewelPointText, jewelPointTextAR;
    /// Shown for a moment when the jewels do not cover a price.
    eng::Ref<eng::GameObject> insufficientNotice;
    /// The notice's count of missing jewels, in each language's digits.
    eng::Ref<eng::Text> shortfallText, shortfallTextAR;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateButton(int id);
    void OnPurchaseButtonClick(int id);
    void UpdateJewelPointText();
    void UpdateCheckPoint();
};
