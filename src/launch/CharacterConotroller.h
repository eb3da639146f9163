#pragma once
// The characters waiting on the deck, one per owned character, in a row of slots behind the
// slingshot. It hands the front one over, walks the others up, takes a landed one back, and
// says when none is left.
#include <vector>

#include "core/CharacterConotrollerEvents.h"
#include "platform/Component.h"

/// Raises the event of CharacterConotrollerEvents.
class CharacterConotroller : public eng::Component, public CharacterConotrollerEvents {
public:
    std::vector<eng::Ref<eng::GameObject>> charactersPrefab;
    std::vector<eng::Ref<eng::Transform>> charPosition;
    int remainingChar = 0;
    std::vector<eng::Ref<eng::GameObject>> currentCharacters;
    int retainedCharRef = 0;
    int firedCharIndex = 0;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    eng::GameObject* GetBaby();
    void ResetCharactersPosition();
    void OnBabyFired(eng::Vec3 endPoint, float offset, float time);
    void RetainBaby();

    /// The character standing in `slot`, or null.
    eng::GameObject* InSlot(int slot) const;

private:
    void InitCharacters();
    void SetCharacters();
    eng::Routine StartWalking(eng::Ref<eng::Transform> character);
    eng::Routine ShiftPosition(eng::Ref<eng::Transform> character);
    eng::Routine MoveToSlot(eng::Ref<eng::Transform> character, float unitsPerSecond);
};
