/*
 * Runs the level loop as a chain of ship events. Init picks the starting level, LoadLevelDetail
 * reads its record and fixes the ship's stop and the landing point, and OnLevelDetailLoadComplete
 * announces them. When the ship arrives, DestinationReach puts the landing area in place and
 * creates the hazards; OnIcelandReach loads the next level. A loss goes through GameOver and the
 * delayed OnGameOver, which either offers a revive, to be settled by OnRewardProcessed, or ends
 * the game. The level number and the revive toggle live in GameManager, so they carry over when
 * the play scene is reloaded.
 */
#include "core/GameController.h"

#include "core/CharacterConotrollerEvents.h"
#include "core/GameManager.h"
#include "core/HUDPanelControllerEvents.h"
#include "core/RevivePanelPort.h"
#include "core/ShipControllerEvents.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "services/AdvertisingPort.h"
#include "services/DataManager.h"
#include "services/SoundManager.h"

using Tovarn::DataManager;

// These are static and outlive any one controller, so listeners have to remove themselves before
// they are destroyed.
GameController::LevelEvents GameController::OnLevelDetailLoadComplete;
GameController::LevelEvents GameController::OnLevelLoadComplete;
GameController::LevelEvents GameController::OnLevelComplete;
GameController::LevelEvents GameController::OnGameOverEvent;
GameController::PirateEvents GameController::OnPirateDead;

void GameController::Visit(eng::FieldVisitor& v) {
    Singleton::Visit(v);
    v("birdController", birdController);
    v("sharkController", sharkController);
    v("octopusController", octopusController);
    v("icelandObj", icelandObj);
    v("pillarObj", pillarObj);
    v("enemyShipObj", enemyShipObj);
    v("carpetObj", carpetObj);
    v("jumpShark", jumpShark);
}

void GameController::Awake() { Init(); }

// Each handler added here is removed in OnDisable with the same object and method. A pair that
// falls out of step would leave an event pointing at a disabled or destroyed controller.
void GameController::OnEnable() {
    ShipControllerEvents::OnIcelandReach += {this, &GameController::LoadLevelDetail};
    ShipControllerEvents::DestinationReach += {this, &GameController::RepositionIceland};
    ShipControllerEvents::DestinationReach += {this, &GameController::GenerateControllers};
    HUDPanelControllerEvents::OnCheckPointClick += {this, &GameController::CheckpointButtonClicked};
    CharacterConotrollerEvents::OnAllBabyDead += {this, &GameController::GameOver};
    eng::Application::lowMemory() += {this, &GameController::OnLowMemory};
}

void GameController::OnDisable() {
    ShipControllerEvents::OnIcelandReach -= {this, &GameController::LoadLevelDetail};
    ShipControllerEvents::DestinationReach -= {this, &GameController::RepositionIceland};
    ShipControllerEvents::DestinationReach -= {this, &GameController::GenerateControllers};
    HUDPanelControllerEvents::OnCheckPointClick -= {this, &GameController::CheckpointButtonClicked};
    CharacterConotrollerEvents::OnAllBabyDead -= {this, &GameController::GameOver};
    eng::Application::lowMemory() -= {this, &GameController::OnLowMemory};
}

void GameController::Init() {
    currentXPos = 0;
    posVector = {1, -0.3f, 1};
    GameManager* gm = GameManager::Instance();
    // A JumperLevel of -1 means no level was requested, so play resumes after the stored
    // checkpoint. Both sources hold the level before the one to play, since LoadLevelDetail adds
    // 1: a request of 6 starts level 7. The request is cleared next, so it serves one start only.
    gm->currentLevel = gm->JumperLevel == -1 ? DataManager::RetrieveCheckpointLevel() : gm->JumperLevel;
    gm->JumperLevel = -1;
    LoadLevelDetail();
    AdvertisingPort* ads = AdvertisingPort::current();
    if (ads && !ads->IsRewardedAdLoaded() &&
        eng::Application::internetReachability() != eng::NetworkReachability::NotReachable)
        ads->RequestRewardBasedVideo();
}

void GameController::LoadLevelDetail() {
    GameManager* gm = GameManager::Instance();
    gm->currentLevel += 1;
    if (gm->currentLevel > 36) {
        StartCoroutine(GameComplete(), "GameComplete");
        return;
    }
    std::string path = "Levels/Level" + std::to_string(gm->currentLevel);
    levelDetail = eng::Resources::Load<Level>(path);
    if (!levelDetail) {
        // Shipped content is broken: the game cannot go on without this level's record.
        gameObject()->world().Fatal("The level record " + path + " cannot be loaded; see the error above");
        return;
    }
    LoadLevelDetailComplete();
}

void GameController::LoadLevelDetailComplete() {
    // Positions accumulate along x for as long as the scene lives: 25 units from the last landing
    // point to the ship's stop, then the record's distance. With distances of 20, the first level
    // has the ship at 25 and the landing at 45, the second has them at 70 and 90.
    currentXPos += 25;
    posVector = {currentXPos, -0.3f, 0};
    levelDetail->shipPos = posVector;
    currentXPos += levelDetail->distance;
    posVector.x = currentXPos;
    levelDetail->landingPos = posVector;
    SetLandingArea();
    if (!landingAreaObj) return;  // reported: the level cannot start
    OnLevelDetailLoadComplete.Raise();
}

void GameController::SetLandingArea() {
    const char* field = nullptr;
    switch (levelDetail->landType) {
        case LandType::Iceland: landingAreaObj = icelandObj; field = "icelandObj"; break;
        case LandType::RomanianPillar: landingAreaObj = pillarObj; field = "pillarObj"; break;
        case LandType::EnemyShip: landingAreaObj = enemyShipObj; field = "enemyShipObj"; break;
        case LandType::Carpet: landingAreaObj = carpetObj; field = "carpetObj"; break;
        default: return;  // any other value keeps the previous area
    }
    // A level whose kind of area the scene lacks would play on without a target.
    if (!landingAreaObj)
        gameObject()->world().Fatal(eng::Format(
            "Levels/Level{0}.json: field 'landType': {1} needs a landing area, but GameController's '{2}' is not set in "
            "the scene \"{3}\"",
            GameManager::Instance()->currentLevel, ToString(levelDetail->landType), field,
            gameObject()->world().scenes().activeSceneName()));
}

void GameController::DisableLandingArea() {
    for (auto* area : {&icelandObj, &pillarObj, &enemyShipObj, &carpetObj})
        if (*area) (*area)->SetActive(false);
}

void GameController::RepositionIceland() {
    // Hiding all four areas first removes the previous level's area and makes the chosen one go
    // from inactive to active even when the same kind comes twice in a row.
    DisableLandingArea();
    if (!landingAreaObj) return;
    landingAreaObj->SetActive(false);
    if (landingAreaObj->transform()->childCount() > 0)
        landingAreaObj->transform()->GetChild(0)->SetLocalPosition({0, 0, 0});
    landingAreaObj->SetActive(true);
}

// Needs a loaded record, since levelDetail is dereferenced straight away. The count restarts on
// each call and includes only the copies that Instantiate returned.
void GameController::GenerateControllers() {
    hazardsCreated_ = 0;
    const Level& l = *levelDetail;
    // A record asking for a hazard the scene has no template for would play without it.
    auto place = [&](const eng::Ref<eng::GameObject>& tmpl, const char* flag, const char* field, eng::Vec3 at,
                     eng::Transform* parent) {
        if (!tmpl) {
            gameObject()->world().Fatal(eng::Format(
                "Levels/Level{0}.json: field '{1}': needs GameController's '{2}' template, which the scene \"{3}\" does "
                "not set",
                GameManager::Instance()->currentLevel, flag, field, gameObject()->world().scenes().activeSceneName()));
            return;
        }
        if (eng::Instantiate(tmpl, at, 0, parent)) ++hazardsCreated_;
    };
    eng::Camera* cam = eng::Camera::main();
    eng::Transform* camT = cam ? cam->transform() : nullptr;
    // Both bird flags share one controller, so a level with both set still gets a single copy.
    if (l.allowBird || l.allowAttackBird)
        place(birdController, l.allowBird ? "allowBird" : "allowAttackBird", "birdController", {0, 0, 0}, camT);
    if (l.allowShark) place(sharkController, "allowShark", "sharkController", {0, -10, 0}, transform());
    if (l.allowOctopus) place(octopusController, "allowOctopus", "octopusController", {0, 0, 0}, camT);
    if (l.allowJumpShark) {
        // With the ship at 25 and the landing at 45, the first jump shark goes to 39.5 and, for a
        // count above 1, a second goes to 31.5. Higher counts place no more here.
        place(jumpShark, "allowJumpShark", "jumpShark", {l.landingPos.x - 5.5f, 0, 0}, transform());
        if (l.jumpSharkCount > 1) place(jumpShark, "allowJumpShark", "jumpShark", {l.shipPos.x + 6.5f, 0, 0}, transform());
    }
}

eng::Transform* GameController::GetLandingAreaTransform() const {
    return landingAreaObj ? landingAreaObj->transform() : nullptr;
}

void GameController::InvokeLevelLoadComplete() {
    GameManager::Instance()->isGameRunning = true;
    OnLevelLoadComplete.Raise();
}

// The level's results are stored before OnLevelComplete is raised, so its listeners can read the
// new values. The game count comes last, so an interstitial it triggers is requested after the
// event.
void GameController::LevelComplete() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnGameComplete();
    GameManager* gm = GameManager::Instance();
    DataManager::StoreLevelCompleteFlag(gm->currentLevel, 1);
    if (isCheckpointFlag) {
        DataManager::StoreCheckpointLevel(gm->currentLevel);
        gm->DeductCheckPoint(1);
    }
    OnLevelComplete.Raise();
    gm->ChangeGameCount(1);
}

void GameController::CheckpointButtonClicked(bool flag) { isCheckpointFlag = flag; }

void GameController::GameOver() {
    GameManager* gm = GameManager::Instance();
    gm->isGameRunning = false;
    // The toggle keeps a revived game from getting a second offer. The first loss sets it and
    // allows the offer, the reload for a Life reward leaves it set, and the next loss clears it
    // and goes straight to game over.
    if (gm->isRewardRevive) {
        isReviving = false;
        gm->isRewardRevive = false;
    } else {
        isReviving = true;
        gm->isRewardRevive = true;
    }
    StartCoroutine(OnGameOver(), "OnGameOver");
}

eng::Routine GameController::OnGameOver() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnGameOver();
    // A real-time wait is not stretched or shortened by the time scale that GameManager sets. The
    // ad and the network are checked after it, so the decision rests on their state at that
    // moment.
    co_await eng::WaitForSecondsRealtime(1);
    AdvertisingPort* ads = AdvertisingPort::current();
    bool hasAd = ads && ads->IsRewardedAdLoaded();
    eng::NetworkReachability net = eng::Application::internetReachability();
    eng::Debug::Log(eng::Format("isReviving {0}  HasRewardedAd {1}  internetReachability {2}", isReviving, hasAd,
                                eng::ToString(net)));
    // While an offer is open, the game-over event and the game count are held back; TimerComplete
    // delivers both later unless a life is won.
    if (isReviving && hasAd && net != eng::NetworkReachability::NotReachable) {
        reviveOffered_ = true;
        if (RevivePanelPort* panels = RevivePanelPort::current()) panels->ActivateRewarePanel(true);
        else eng::Debug::Log("There is no panel switcher in this scene to offer the revive");
        co_return;
    }
    OnGameOverEvent.Raise();
    GameManager::Instance()->ChangeGameCount(1);
}

void GameController::OnRewardProcessed(bool isRewarded, RewardType type) {
    eng::Debug::Log(std::string("Proceesing reward in GC ") + ToString(type));
    GameManager* gm = GameManager::Instance();
    if (isRewarded && type == RewardType::Gems) {
        gm->AddJewel(10);
        TimerComplete();
    } else if (isRewarded && type == RewardType::Life) {
        // One below the current level because the next load adds 1: losing level 7 stores 6, and
        // the reloaded scene starts level 7 again.
        gm->JumperLevel = gm->currentLevel - 1;
        eng::SceneManager::LoadAsync("game");
    } else {
        // Without a reward the toggle is cleared, so the next loss may be offered a revive again.
        gm->isRewardRevive = false;
        TimerComplete();
    }
}

void GameController::TimerComplete() {
    eng::Debug::Log("InTimer Complete");
    isReviving = false;
    OnGameOverEvent.Raise();
    GameManager::Instance()->ChangeGameCount(1);
}

eng::Routine GameController::GameComplete() {
    co_await eng::WaitForSecondsRealtime(1);
    GameManager::Instance()->gameState = GameState::Completed;
    if (!gameObject()->world().scenes().SceneExists("Main")) {
        eng::Debug::Log("All 36 levels are complete; there is no menu scene to open, so the game ends here");
        eng::Application::Quit(0);
        co_return;
    }
    eng::SceneManager::LoadAsync("Main");
}

void GameController::InvokePirateDead() { OnPirateDead.Raise(); }

void GameController::OnLowMemory() { eng::Resources::UnloadUnusedAssets(); }
