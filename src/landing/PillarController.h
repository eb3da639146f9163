#pragma once
// The Roman pillar: stands pillarHeight out of the sea, rises and drops below the waterline
// over and over when the level sinks it, and slides into the sea with the landed character.
#include "landing/LandingController.h"
#include "platform/Coroutine.h"

class PillarController : public LandingController {
public:
    /// The sprite mask that hides the part of the pillar under water.
    eng::Ref<eng::Transform> maskTrans;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;
    void StartSink() override;
    void StartMove() override;
    void OnLevelComplete() override;

    void ResetMaskPosition();

    /// Lowest local height of the rise-and-sink cycle, and where the pillar rests once the level
    /// is complete.
    static constexpr float kSunkY = -5;
    static constexpr float kRestY = -3;
    static constexpr float kLegSeconds = 2;
    static constexpr float kPauseSeconds = 0.5f;

    float maskDown() const { return maskDownK; }

private:
    eng::Routine MoveUp();
    eng::Routine MoveDown();
    eng::Routine RiseAndSink(bool up);
    void Sound(bool up, bool on);  // the rising or sinking loop
    eng::Routine LevelCompleteMoveDown();
    void MaskToParent();

    float maskDownK = 9.5f;
};
