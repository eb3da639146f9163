#pragma once
// Shows either the English or the Arabic one of two objects, following language changes. A
// checkpoint pack that is bought hides both for good (ForceHide).
#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tovarn {

class AutoCoorrectGameObj : public eng::Component {
public:
    eng::Ref<eng::GameObject> englishGameObj, arabicGameObj;
    /// Set: the next enable neither corrects nor subscribes.
    bool forceHide = false;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;

    void CorrectSprite(Language lang);
    /// `hide` false hides both objects and keeps the next enable from showing one.
    void ForceHide(bool hide);
};

}  // namespace Tovarn
