#pragma once
// What every landing area shares: the flag it shows, the level's effect (sink or move) started
// when play begins, the capture of a character that touches it, and the reset per level.
#include <memory>
#include <vector>

#include "core/Enums.h"
#include "core/Level.h"
#include "platform/Component.h"

namespace eng {
class SpriteRenderer;
class Animator;
class Sprite;
}  // namespace eng

class LandingController : public eng::Component {
public:
    static constexpr const char* ANIM_MOVE = "AllowMove";
    static constexpr const char* ANIM_SINK = "AllowSink";

    /// The character the ship sails to and picks up: the one that most recently touched any
    /// landing area, and once a landing is confirmed, the landed one until the next level.
    static inline eng::Ref<eng::GameObject> pirateObj;
    /// A character's landing is confirmed: it becomes `pirateObj`, and later touches by other
    /// characters no longer change it.
    static void PirateLanded(eng::GameObject* pirate);

    eng::Ref<eng::Transform> parentTrans;
    std::vector<eng::Asset<eng::Sprite>> flags;
    eng::Ref<eng::SpriteRenderer> flagRenderer;

    /// One flag sprite per FlagType value, in the order of its values.
    static constexpr size_t kFlagCount = 3;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;

    void ChangeFlagSprite(FlagType flagType);
    virtual void LoadEffect();
    virtual void OnLevelComplete();
    virtual void StartSink() {}
    virtual void StartMove() {}
    void RemovePirates();

    bool sinking() const { return allowSink; }
    bool moving() const { return allowMove; }

protected:
    void Sink();
    void Move();

    std::shared_ptr<Level> levelDetail;
    eng::SpriteRenderer* myRenderer = nullptr;
    eng::Animator* myAnimator = nullptr;

private:
    static inline bool landingConfirmed_ = false;
    bool allowMove = false;
    bool allowSink = false;
};
