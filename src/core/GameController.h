#pragma once
// Drives one game in the play scene: which level is played, where the ship stops and the
// landing area stands, the level's hazards, completed levels and checkpoint flags, and what
// happens when the last character is lost.
#include <memory>

#include "core/Enums.h"
#include "core/Level.h"
#include "core/base/Singleton.h"
#include "platform/Event.h"

class GameController : public Singleton<GameController> {
public:
    /// Every start of the play scene makes a fresh one, even one made on demand.
    static constexpr bool kLivesWithScene = true;

    using LevelEvents = eng::Event<>;
    using PirateEvents = eng::Event<>;
    static LevelEvents OnLevelDetailLoadComplete;
    static LevelEvents OnLevelLoadComplete;
    static LevelEvents OnLevelComplete;
    static LevelEvents OnGameOverEvent;
    static PirateEvents OnPirateDead;

    std::shared_ptr<Level> levelDetail;
    eng::Ref<eng::GameObject> birdController;
    eng::Ref<eng::GameObject> sharkController;
    eng::Ref<eng::GameObject> octopusController;
    eng::Ref<eng::GameObject> icelandObj, pillarObj, enemyShipObj, carpetObj;
    eng::Ref<eng::GameObject> jumpShark;
    float currentXPos = 0;
    eng::Vec3 posVector{};
    eng::Ref<eng::GameObject> landingAreaObj;
    bool isCheckpointFlag = false;
    bool isReviving = false;

    void Visit(eng::FieldVisitor& v) override;
    /// Its own creation step: no duplicate check, no survival across scenes.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsCheckpointFlag() const { return isCheckpointFlag; }
    eng::Transform* GetLandingAreaTransform() const;
    void LevelComplete();
    void GameOver();
    void TimerComplete();
    void OnRewardProcessed(bool isRewarded, RewardType type);
    static void InvokeLevelLoadComplete();
    void InvokePirateDead();

    /// True once this game's last loss offered a revive.
    bool reviveOffered() const { return reviveOffered_; }
    /// How many hazard copies the last GenerateControllers made (for checks and tests).
    int hazardsCreated() const { return hazardsCreated_; }

private:
    void Init();
    void LoadLevelDetail();
    void LoadLevelDetailComplete();
    void SetLandingArea();
    void RepositionIceland();
    void DisableLandingArea();
    void GenerateControllers();
    void CheckpointButtonClicked(bool flag);
    void OnLowMemory();
    eng::Routine GameComplete();
    eng::Routine OnGameOver();

    int hazardsCreated_ = 0;
    bool reviveOffered_ = false;
};
