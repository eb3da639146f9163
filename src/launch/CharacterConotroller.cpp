/*
 * Builds a deck character for each owned id that has a template and keeps them as children of a
 * row of slots, while remainingChar counts those not yet handed out. GetBaby gives out the front
 * one; ResetCharactersPosition then moves the others up by reparenting them and letting coroutines
 * close the gap. The id handed out becomes the fired id at the slingshot's shot, and on
 * OnIcelandReach a copy of that template joins the end of the row.
 */
#include "launch/CharacterConotroller.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/Util.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "landing/ShipController.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"

void CharacterConotroller::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("charactersPrefab", charactersPrefab);
    v("charPosition", charPosition);
}

void CharacterConotroller::Awake() {
    if (!eng::RequireRefs(*this, {"charactersPrefab", "charPosition"})) return;
    for (size_t i = 0; i < charactersPrefab.size(); ++i) {
        Pirate* p = charactersPrefab[i]->GetComponent<Pirate>();
        // InitCharacters indexes this list by id while RetainBaby searches it by Pirate::id, so
        // the two must agree or a different character would come back.
        if (!p || p->id != int(i)) {
            eng::LoadFailed(*this, "charactersPrefab",
                            eng::Format("entry {0} must be the template of the character with id {0} (a Pirate with \"id\": {0})", i));
            return;
        }
    }
    // Every character may be owned, and each needs its own slot on the deck.
    if (charPosition.size() < charactersPrefab.size())
        eng::LoadFailed(*this, "charPosition",
                        eng::Format("has {0} deck slots for {1} characters; add a slot per character", charPosition.size(),
                                    charactersPrefab.size()));
}

void CharacterConotroller::Start() {
    InitCharacters();
    SetCharacters();
}

void CharacterConotroller::OnEnable() {
    ShipController::OnIcelandReach += {this, &CharacterConotroller::RetainBaby};
    Tovarn::SlingshootController::onBabyFire += {this, &CharacterConotroller::OnBabyFired};
}

void CharacterConotroller::OnDisable() {
    ShipController::OnIcelandReach -= {this, &CharacterConotroller::RetainBaby};
    Tovarn::SlingshootController::onBabyFire -= {this, &CharacterConotroller::OnBabyFired};
}

void CharacterConotroller::InitCharacters() {
    currentCharacters.clear();
    for (int id : GameManager::Instance()->CurrentCharList()) {
        if (id < 0 || id >= int(charactersPrefab.size())) {
            eng::Debug::LogError(eng::Format("No character template for id {0} on '{1}'", id, gameObject()->path()));
            continue;
        }
        eng::GameObject* c = eng::Instantiate(charactersPrefab[size_t(id)].get(), eng::Vec3{}, 0, transform());
        c->SetActive(false);
        currentCharacters.emplace_back(c);
    }
}

void CharacterConotroller::SetCharacters() {
    // Counts the copies made, not the ids owned: an id skipped for lack of a template leaves no
    // gap in the row.
    remainingChar = int(currentCharacters.size());
    for (size_t i = 0; i < currentCharacters.size(); ++i) {
        eng::Transform* t = currentCharacters[i]->transform();
        t->SetParent(charPosition[i].get(), true);
        t->SetLocalPosition({0, 0, 0});
        currentCharacters[i]->SetActive(true);
    }
}

eng::GameObject* CharacterConotroller::InSlot(int slot) const {
    if (slot < 0 || slot >= int(charPosition.size()) || !charPosition[size_t(slot)]) return nullptr;
    eng::Transform* s = charPosition[size_t(slot)].get();
    for (eng::Transform* c : s->children())
        if (!c->gameObject()->destroyed()) return c->gameObject();
    return nullptr;
}

eng::GameObject* CharacterConotroller::GetBaby() {
    if (remainingChar <= 0) {
        if (OnAllBabyDead.HasSubscribers()) OnAllBabyDead.Raise();
        return nullptr;
    }
    eng::GameObject* front = InSlot(0);
    if (!front) {
        eng::Debug::LogError("The front deck slot is empty while characters remain");
        return nullptr;
    }
    // Only remembered here; OnBabyFired copies it at the shot, so handing out another character
    // before the ship arrives does not change who returns.
    if (auto* p = front->GetComponent<Pirate>()) retainedCharRef = p->id;
    remainingChar = std::max(0, remainingChar - 1);
    return front;
}

// Expects GetBaby to have lowered the count and the front character to have left slot 0. With four
// on deck, remainingChar is now 3 and the others stand in slots 1 to 3, hence the inclusive loop
// bound. Going upwards empties each slot before the next character enters it.
void CharacterConotroller::ResetCharactersPosition() {
    eng::Debug::Log("Reseting Positino");
    if (remainingChar <= 0) return;
    if (eng::GameObject* c = InSlot(1)) {
        c->transform()->SetParent(charPosition[0].get(), true);
        StartCoroutine(StartWalking(c->transform()), "StartWalking");
    }
    for (int i = 2; i <= remainingChar; ++i)
        if (eng::GameObject* c = InSlot(i)) {
            c->transform()->SetParent(charPosition[size_t(i - 1)].get(), true);
            StartCoroutine(ShiftPosition(c->transform()), "ShiftPosition");
        }
}

eng::Routine CharacterConotroller::MoveToSlot(eng::Ref<eng::Transform> character, float unitsPerSecond) {
    eng::Vec3 start = character->localPosition();
    float duration = Util::GetTravelTime(start.x, unitsPerSecond);
    float elapsed = 0;
    // Reparenting kept the world position, so x is the distance still to go in the new slot's
    // space, negative on the approach side. A character nearer than 0.1, or beyond the slot, skips
    // the walk and snaps into place. Testing the reference each frame ends the walk if the
    // character is destroyed.
    while (character && character->localPosition().x <= -0.1f) {
        // Unscaled time keeps the row moving while the game's time scale is zero.
        elapsed = std::min(elapsed + eng::Time::unscaledDeltaTime(), duration);
        float t = duration > 0 ? elapsed / duration : 1;
        character->SetLocalPosition(eng::Vec3::Lerp(start, {0, 0, 0}, t));
        co_await eng::NextFrame();
    }
    if (character) character->SetLocalPosition({0, 0, 0});
}

eng::Routine CharacterConotroller::StartWalking(eng::Ref<eng::Transform> character) {
    co_await eng::NextFrame();
    if (!character) co_return;
    Pirate* p = character->gameObject()->GetComponent<Pirate>();
    if (p) p->WalkAnimation(true);
    co_await MoveToSlot(character, 1);
    // The character is tested before p, a raw pointer that would dangle if the object was
    // destroyed during the walk.
    if (character && p) p->WalkAnimation(false);
}

eng::Routine CharacterConotroller::ShiftPosition(eng::Ref<eng::Transform> character) {
    co_await eng::NextFrame();
    if (character) co_await MoveToSlot(character, 4);
}

void CharacterConotroller::OnBabyFired(eng::Vec3, float, float) { firedCharIndex = retainedCharRef; }

void CharacterConotroller::RetainBaby() {
    for (auto& tmpl : charactersPrefab) {
        if (tmpl->GetComponent<Pirate>()->id != firedCharIndex) continue;
        if (remainingChar >= int(charPosition.size()) || !charPosition[size_t(remainingChar)]) {
            eng::Debug::LogError(eng::Format("'{0}' has no free deck slot {1}", gameObject()->path(), remainingChar));
            return;
        }
        // The waiting characters fill slots 0 to remainingChar - 1, so with two left the copy
        // takes slot 2 and the count becomes 3.
        eng::Transform* slot = charPosition[size_t(remainingChar)].get();
        eng::GameObject* copy = eng::Instantiate(tmpl.get(), slot);
        copy->transform()->SetLocalPosition({0, 0, 0});
        ++remainingChar;
        return;
    }
}
