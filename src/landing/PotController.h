#pragma once
// One pot on the flying carpet, a landing area of its own. A normal pot completes the level
// for a character that lands on it; the snake pot kills. Each pot pops up when the carpet is
// placed (and after a death on the pots) and drops back; one pot's drop starts the shuffle.
#include "landing/LandingController.h"
#include "platform/Coroutine.h"

class PotController : public LandingController {
public:
    static constexpr const char* ANIM_POPUP = "PopUp";
    static constexpr const char* ANIM_POPDOWN = "PopDown";
    /// Real seconds a pot stays up before it drops back.
    static constexpr float kUpSeconds = 1.5f;

    PotType potType = PotType::normal;
    /// This pot's drop starts the shuffle; one pot of the carpet has it set.
    bool allowAnimFinish = false;
    /// The snake that shows from a snake pot while it is up (drawn by its animation); none on
    /// a normal pot.
    eng::Ref<eng::GameObject> snake;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Awake() override;
    void OnEnable() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    /// The level's completion leaves the pot's animator running: the landed pot stays up.
    void OnLevelComplete() override {}

    void StartPopAnimation();
    void PopUpAnimation(bool flag);
    void PopDownAnimation(bool flag);
    /// Called by the animation event at the end of the drop.
    void OnAnimationComplete();
    /// A character landed here: pop up and stay up under it.
    void StartLevelCompletePopUp();
    void StartPirateThrowAnimationPopUp();

    bool isLevelComplete() const { return levelComplete; }
    /// What a player sees: the snake is out of this pot now.
    bool SnakeShowing() const;

private:
    eng::Routine StartAnimation();

    bool levelComplete = false;
};
