/*
 * Keeps a strip of background tiles that suits the current level. Start builds it at once; after
 * that, trigger contacts add a tile ahead or destroy one, and a departure after a completed level
 * may start a fade that rebuilds the strip. currentBG picks the tile template and clear colour,
 * and xPos is where the last tile was placed, so both must be set before a tile is spawned.
 */
#include "scenery/BackgroundController.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/ShipControllerEvents.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Image.h"

namespace {
eng::Color Lerp(const eng::Color& a, const eng::Color& b, float t) {
    // The last frame of a fade overshoots its time, so t can pass 1; clamping ends the fade
    // exactly on b.
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void BackgroundController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("currentBG", currentBG);
    v("bgChangeLevel", bgChangeLevel);
    v("backgroundPrefab", backgroundPrefab);
    v("BGs", BGs);
    v("moonObj", moonObj);
    v("trans", trans);
    v("fade", fade);
    v("mCamera", mCamera);
    v("backgroundColor", backgroundColor);
    v("fadeImage", fadeImage);
    v("xPos", xPos);
    v("isLevelComplete", isLevelComplete);
    v("currentLevel", currentLevel);
}

void BackgroundController::Validate() {
    if (!eng::RequireRefs(*this, {"bgChangeLevel", "backgroundPrefab", "BGs", "moonObj", "mCamera", "fadeImage"})) return;
    // NotifyBGChange reads entry 2 without a check, and currentBG indexes all three lists, hence
    // the minimum of three and the equal sizes.
    if (bgChangeLevel.size() < 3)
        eng::LoadFailed(*this, "bgChangeLevel", "needs at least three ranges (the third one shows the moon)");
    else if (backgroundPrefab.size() != bgChangeLevel.size())
        eng::LoadFailed(*this, "backgroundPrefab", "needs one tile template per entry of bgChangeLevel");
    else if (backgroundColor.size() != bgChangeLevel.size())
        eng::LoadFailed(*this, "backgroundColor", "needs one clear colour per entry of bgChangeLevel");
}

void BackgroundController::OnEnable() {
    GameController::OnLevelComplete += {this, &BackgroundController::LevelComplete};
    ShipControllerEvents::WayToDestination += {this, &BackgroundController::ChangeBackground};
}

void BackgroundController::OnDisable() {
    GameController::OnLevelComplete -= {this, &BackgroundController::LevelComplete};
    ShipControllerEvents::WayToDestination -= {this, &BackgroundController::ChangeBackground};
}

void BackgroundController::Start() { Init(); }

void BackgroundController::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other) return;
    eng::GameObject* go = other->gameObject();
    if (go->CompareTag("DestroyCollider")) {
        // The collider sits on a child of the tile, so the parent is destroyed to remove the whole
        // tile.
        if (eng::Transform* tile = go->transform()->parent()) eng::Destroy(tile->gameObject());
    } else if (go->CompareTag("SpawnCollider")) {
        SpawnBackground();
    }
}

bool BackgroundController::InRange(eng::Vec2 range, int level) { return range.x <= level && level <= range.y; }

int BackgroundController::GetCurrentBG() const {
    // The first matching range wins where ranges overlap, and a level outside them all gets set 0.
    for (size_t i = 0; i < bgChangeLevel.size(); ++i)
        if (InRange(bgChangeLevel[i], currentLevel)) return int(i);
    return 0;
}

void BackgroundController::RegenBG() {
    // Children are collected first: destroying while walking the list would skip some.
    std::vector<eng::GameObject*> old;
    for (eng::Transform* child : BGs->transform()->children()) old.push_back(child->gameObject());
    for (eng::GameObject* go : old) eng::Destroy(go);
    mCamera->backgroundColor = backgroundColor[size_t(currentBG)];
    eng::Camera* view = eng::Camera::main();
    // The new strip starts at the view, or at 0 without a main camera. With the view at x = 100,
    // tiles land at 100 and, through SpawnBackground, at 263.84.
    xPos = view ? view->transform()->position().x : 0;
    gameObject()->world().Instantiate(backgroundPrefab[size_t(currentBG)], {xPos, 0, 0}, 0, BGs->transform());
    SpawnBackground();
}

void BackgroundController::SpawnBackground() {
    // Advancing before placing keeps xPos on the newest tile: from 0 the next ones stand at 163.84
    // and 327.68.
    xPos += kTileWidth;
    gameObject()->world().Instantiate(backgroundPrefab[size_t(currentBG)], {xPos, 0, 0}, 0, BGs->transform());
}

void BackgroundController::NotifyBGChange() {
    GameManager* gm = GameManager::Instance();
    // The moon belongs to the third range; without a game manager it is hidden.
    moonObj->SetActive(gm && InRange(bgChangeLevel[2], gm->currentLevel));
    if (OnBackgroundChange.HasSubscribers()) OnBackgroundChange.Raise(currentBG);
}

void BackgroundController::Init() {
    GameManager* gm = GameManager::Instance();
    currentLevel = gm ? gm->currentLevel : 0;
    isLevelComplete = false;
    currentBG = GetCurrentBG();
    RegenBG();
    NotifyBGChange();
    // No set has index -1, so the check below sees a change and starts a fade. The strip is
    // therefore built here first and once more in mid-fade, and listeners are told both times.
    currentBG = -1;
    CheckForBackgroundChange();
}

void BackgroundController::LevelComplete() { isLevelComplete = true; }

void BackgroundController::ChangeBackground() {
    // A departure counts after a completed level; clearing the flag below allows one check per
    // completion.
    if (!isLevelComplete) return;
    CheckForBackgroundChange();
    isLevelComplete = false;
}

void BackgroundController::CheckForBackgroundChange() {
    GameManager* gm = GameManager::Instance();
    currentLevel = gm ? gm->currentLevel : 0;
    int i = GetCurrentBG();
    // Moving to another level of the same set keeps the strip and skips the fade.
    if (i == currentBG) return;
    currentBG = i;
    StartCoroutine(ChangeBG(), "ChangeBG");
}

eng::Routine BackgroundController::ChangeBG() {
    fading_ = true;
    float currentLerpTime = 0;
    // Time is added before the colour is set, so the last pass reaches the full fade colour: with
    // 0.7 s frames the ratios are 0.35, 0.7 and 1.05, the last clamped to 1.
    while (currentLerpTime < kLerpTime) {
        currentLerpTime += eng::Time::unscaledDeltaTime();
        fadeImage->color = Lerp(trans, fade, currentLerpTime / kLerpTime);
        co_await eng::NextFrame();
    }
    // The tiles are swapped between the two halves, when the fade image has reached its `fade`
    // colour and the change is least visible.
    RegenBG();
    NotifyBGChange();
    currentLerpTime = 0;
    // Makes the fade end fully transparent even if the scene gave `trans` some opacity.
    trans.a = 0;
    do {
        currentLerpTime += eng::Time::unscaledDeltaTime();
        fadeImage->color = Lerp(fade, trans, currentLerpTime / kLerpTime);
        co_await eng::NextFrame();
    } while (currentLerpTime < kLerpTime);
    fading_ = false;
}
