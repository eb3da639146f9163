#include "app/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "hazards/BirdController.h"
#include "hazards/OctopusController.h"
#include "hazards/Shark.h"
#include "hazards/SharkController.h"
#include "landing/LandingController.h"
#include "landing/ShipController.h"
#include "launch/CharacterConotroller.h"
#include "launch/CheckpointToggleSource.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/ads/TestAdPage.h"
#include "platform/ui/Button.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "services/DataManager.h"
#include "ui/MainmenuPanelController.h"
#include "ui/ReviveAdPanel.h"
#include "ui/ScreenController.h"

using eng::Vec2;
using eng::Vec3;
using Sling = Tovarn::SlingshootController;

namespace {
constexpr int kDragFrames = 12;
constexpr int kMaxAdjust = 24;
constexpr int kRedragFrames = 4;
constexpr int kMaxReplans = 8;
// Frames a timed release needs beyond the drag: two to settle, one to start the hold, a few to
// correct the aim.
constexpr int kLeadFrames = 6;
constexpr int kLastLevel = 36;
// Long enough for two turns of the slowest island and a half more.
constexpr float kHistorySeconds = 40;
// A flatter throw reaches a moving surface sooner, so its lead is more certain.
constexpr float kTimedDeg = 32;
constexpr float kStillDeg = 45;
// Frames between a tap on a panel and the next look, so the panel or page has changed by then.
constexpr int kTapPause = 10;
// Taps on the revive button while its advertisement still loads, before declining.
constexpr int kReviveTries = 6;
// Frames the bot looks at the menu before it presses play (the page is up by then).
constexpr int kMenuLookFrames = 30;

float Sq(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vec2 ToScreen(Vec3 world) {
    Vec3 s = eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}
}  // namespace

void PlayerBot::OnEnable() {
    GameController::OnLevelLoadComplete += {this, &PlayerBot::OnLevelReady};
    GameController::OnLevelComplete += {this, &PlayerBot::OnLevelComplete};
    GameController::OnGameOverEvent += {this, &PlayerBot::OnGameOver};
    GameController::OnPirateDead += {this, &PlayerBot::OnPirateDead};
    ShipController::DestinationReach += {this, &PlayerBot::OnDestination};
    ShipController::OnIcelandReach += {this, &PlayerBot::OnIslandReached};
    CharacterConotroller::OnAllBabyDead += {this, &PlayerBot::OnAllLost};
}

void PlayerBot::OnDisable() {
    GameController::OnLevelLoadComplete -= {this, &PlayerBot::OnLevelReady};
    GameController::OnLevelComplete -= {this, &PlayerBot::OnLevelComplete};
    GameController::OnGameOverEvent -= {this, &PlayerBot::OnGameOver};
    GameController::OnPirateDead -= {this, &PlayerBot::OnPirateDead};
    ShipController::DestinationReach -= {this, &PlayerBot::OnDestination};
    ShipController::OnIcelandReach -= {this, &PlayerBot::OnIslandReached};
    CharacterConotroller::OnAllBabyDead -= {this, &PlayerBot::OnAllLost};
}

// The framing camera moves screen coordinates under a drag; wait until it holds still.
void PlayerBot::OnLevelReady() { levelReady_ = true; }

void PlayerBot::OnDestination() {
    lost_ = restart_ = false;
    levelReady_ = false;
    history_.clear();
    topY_ = -1e9f;
    period_ = periodSpan_ = periodAt_ = 0;
}

void PlayerBot::OnLevelComplete() {
    if (untilLevel > 0 && GameManager::Instance()->currentLevel >= untilLevel) completedTarget_ = true;
}

// Quit once the level's reward was paid and the character picked up.
void PlayerBot::OnIslandReached() {
    if (completedTarget_) {
        eng::Debug::Log(eng::Format("Autoplay: level {0} completed after {1} throws ({2} aimed to miss), {3} games, "
                                    "{4} flags planted",
                                    untilLevel, throws_, misses_, games_, flagsTapped_));
        eng::Application::Quit(0);
    }
}

void PlayerBot::OnPirateDead() { ++losses_[GameManager::Instance()->currentLevel]; }

void PlayerBot::OnGameOver() {
    int level = GameManager::Instance()->currentLevel;
    int checkpoint = Tovarn::DataManager::RetrieveCheckpointLevel();
    phase_ = Phase::Waiting;
    if (untilLevel > 0) {
        // Play on only where a planted flag keeps the progress, and not forever at one level.
        if (checkpoint == 0 || ++gameOvers_[level] >= triesPerLevel) {
            eng::Debug::Log(eng::Format("Autoplay: the game ended at level {0} before level {1} was completed",
                                        level, untilLevel));
            eng::Application::Quit(3);
            return;
        }
    }
    ++games_;
    eng::Debug::Log(eng::Format("Autoplay: a new game from the checkpoint after level {0}", checkpoint));
    restart_ = true;  // from the game-over panel's restart button
}

Tovarn::SlingshootController* PlayerBot::Slingshot() {
    if (!sling_) sling_ = eng::FindObjectOfType<Sling>();
    return sling_.get();
}

LandingController* PlayerBot::LandingSurface() const {
    eng::Transform* area = GameController::Instance()->GetLandingAreaTransform();
    return area ? area->gameObject()->GetComponentInChildren<LandingController>() : nullptr;
}

bool PlayerBot::ReadyToThrow() const {
    auto* s = sling_.get();
    GameManager* gm = GameManager::Instance();
    if (!s || !levelReady_ || !gm->isGameRunning || !eng::Camera::main()) return false;
    if (s->shipController && s->shipController->isShipMoving) return false;
    if (s->slingshotState != SlingshotState::Idle || !s->baby || !s->baby->isEnabled) return false;
    GameController* gc = GameController::Instance();
    if (!gc->levelDetail || !surfaceSeen_) return false;
    // A level that sinks or moves its island does so from the start: learn its rhythm first
    // (and throw as it stands if none shows in the whole record).
    const Level& l = *gc->levelDetail;
    bool watched = !history_.empty() && history_.back().t - history_.front().t >= kHistorySeconds - 1;
    if ((l.allowIcelandSink || l.allowIcelandMove) && period_ <= 0 && !watched) return false;
    return true;
}

void PlayerBot::FixedUpdate() { ++fixedSteps_; }

// A release made here reaches the slingshot in the next frame whatever the order of the
// components' updates, so the launch always comes one frame after it.
void PlayerBot::LateUpdate() {
    if (!releasePending_) return;
    releasePending_ = false;
    if (sling_ && eng::Camera::main()) eng::Input::PointerUp(ToScreen(PointerWorld(plan_)));
}

// Injected input counts from the next frame, so the launch comes a frame after the release;
// and the surface a landing meets was placed at the end of the frame before, half a frame
// earlier on average.
float PlayerBot::ReleaseLatency() const { return 1.5f * eng::Time::deltaTime(); }

float PlayerBot::GameSeconds(float physicsSeconds) const { return physicsSeconds / std::max(physicsRate_, 0.01f); }

// --- The landing surface -------------------------------------------------------------------

void PlayerBot::TrackSurface() {
    LandingController* land = LandingSurface();
    GameController* gc = GameController::Instance();
    if (!land || !gc->levelDetail) {
        surfaceSeen_ = false;
        return;
    }
    surfacePos_ = land->transform()->position();
    surfaceSeen_ = true;
    if (!levelReady_) return;
    float now = eng::Time::time();
    if (!history_.empty() && now <= history_.back().t) return;
    history_.push_back({now, surfacePos_});
    topY_ = std::max(topY_, surfacePos_.y);
    // Kept by time, not by count, so that any frame step holds the same turns of the motion.
    while (history_.size() > 2 && history_.front().t < now - kHistorySeconds) history_.pop_front();
    // Learn the rhythm as the record grows, and refine it now and then once it is full.
    float span = history_.back().t - history_.front().t;
    if (span - periodSpan_ >= std::max(1.f, 2 * eng::Time::deltaTime()) || now - periodAt_ >= 5) {
        periodSpan_ = span;
        periodAt_ = now;
        EstimatePeriod();
    }
}

Vec3 PlayerBot::Recorded(float t) const {
    auto it = std::lower_bound(history_.begin(), history_.end(), t, [](const Sample& s, float v) { return s.t < v; });
    if (it == history_.begin()) return history_.front().p;
    if (it == history_.end()) return history_.back().p;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    float f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0;
    return a.p + (b.p - a.p) * f;
}

// The motion repeats: the lag at which the record best matches itself is its period.
void PlayerBot::EstimatePeriod() {
    size_t n = history_.size();
    float t0 = history_.front().t, t1 = history_.back().t;
    float span = t1 - t0;
    if (n < 8 || span < 2) return;
    Vec3 mean{};
    for (auto& s : history_) mean = mean + s.p;
    mean = mean / float(n);
    float var = 0;
    for (auto& s : history_) var += Sq(s.p - mean);
    var /= float(n);
    if (var < 1e-4f) return;  // still, as far as seen
    size_t stride = std::max<size_t>(1, n / 400);
    auto mismatch = [&](float lag) {
        float sum = 0;
        int count = 0;
        for (size_t i = 0; i < n; i += stride) {
            const Sample& s = history_[i];
            if (s.t - lag < t0) continue;
            sum += Sq(s.p - Recorded(s.t - lag));
            ++count;
        }
        return count ? sum / float(count) / (2 * var) : 1e9f;
    };
    // A lag is judged on a whole turn of overlap, so a turn is known after two.
    float maxLag = span / 2, step = 0.02f;
    float lag = std::max(0.3f, 2 * eng::Time::deltaTime());
    bool risen = false;
    float best = -1;
    float prev = mismatch(lag);
    for (float l = lag + step; l <= maxLag; l += step) {
        float e = mismatch(l);
        if (!risen) {
            risen = e > 0.5f;
        } else if (e > prev && prev < 0.05f) {  // the first dip back to a match: one turn
            best = l - step;
            break;
        }
        prev = e;
    }
    if (best < 0) return;
    float lo = best - step, hi = best + step;
    for (int i = 0; i < 30; ++i) {
        float a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (mismatch(a) < mismatch(b))
            hi = b;
        else
            lo = a;
    }
    period_ = (lo + hi) / 2;
}

bool PlayerBot::PredictSurface(float t, Vec3& out) const {
    if (history_.empty()) return false;
    if (period_ <= 0) {
        out = surfacePos_;
        return true;
    }
    float last = history_.back().t;
    float when = t;
    if (when > last) when -= std::ceil((when - last) / period_) * period_;
    if (when < history_.front().t) return false;
    out = Recorded(when);
    return true;
}

float PlayerBot::ArrivalRisk(float t) const {
    Vec3 at, early, late;
    if (!PredictSurface(t, at)) return 1e9f;
    // The landing is never timed to the frame: what the surface does around it counts.
    float spread = 0.05f + 0.5f * eng::Time::deltaTime();
    if (!PredictSurface(t - spread, early) || !PredictSurface(t + spread, late)) return 1e9f;
    float risk = (early - at).magnitude() + (late - at).magnitude();
    return risk + 2 * std::max(0.f, topY_ - at.y);
}

// --- Aiming --------------------------------------------------------------------------------

Vec3 PlayerBot::AimOn(Vec3 surface, float along) const {
    // Straight down onto whatever is tagged as land there now, moved to where the surface will be.
    float x = surfacePos_.x + along;
    float y = surfacePos_.y;
    for (auto& hit : eng::Physics2D::RaycastAll({x, surfacePos_.y + 20}, {0, -1}, 40))
        if (hit.collider && hit.collider->gameObject()->CompareTag("Iceland")) {
            y = hit.point.y;
            break;
        }
    return {x + surface.x - surfacePos_.x, y + surface.y - surfacePos_.y, 0};
}

bool PlayerBot::Solve(Vec3 target, float preferredDeg, float jitter, Plan& plan) const {
    auto* s = sling_.get();
    Vec3 middle = s->slingshotMiddle();
    float g = eng::Physics2D::gravity().magnitude();
    float maxValue = s->forceSlider ? s->forceSlider->maxValue() : 3.f;
    eng::Camera* cam = eng::Camera::main();
    Vec3 pressView = cam->WorldToViewportPoint(plan.press);
    float bestScore = 1e9f;
    bool found = false;
    for (float deg = 28; deg <= 62; deg += 2) {
        float th = deg * eng::Mathf::Deg2Rad;
        Vec2 dir{std::cos(th), std::sin(th)};
        Vec3 start = middle - Vec3(dir.x, dir.y, 0) * Sling::kMaxPullRadius;  // a full pull puts the character here
        float dx = target.x - start.x, dy = target.y - start.y;
        float denom = 2 * std::cos(th) * std::cos(th) * (dx * std::tan(th) - dy);
        if (denom <= 0) continue;
        float v = std::sqrt(g * dx * dx / denom);
        float value = v / s->maxForce;
        if (value > maxValue * 0.98f) continue;
        float viewLength = value / Sling::kForcePerViewport;
        // The force comes from how far the pointer travels on screen: find that distance.
        float lo = Sling::kMaxPullRadius, hi = 60;
        auto viewDistance = [&](float r) {
            Vec3 q = middle - Vec3(dir.x, dir.y, 0) * r;
            Vec3 d = cam->WorldToViewportPoint(q) - pressView;
            return std::sqrt(d.x * d.x + d.y * d.y);
        };
        if (viewDistance(lo) > viewLength || viewDistance(hi) < viewLength) continue;
        for (int i = 0; i < 40; ++i) {
            float mid = (lo + hi) / 2;
            (viewDistance(mid) < viewLength ? lo : hi) = mid;
        }
        float score = std::fabs(deg - preferredDeg) + (jitter > 0 ? eng::Random::Current().Range(0.f, jitter) : 0.f);
        if (score < bestScore) {
            bestScore = score;
            plan.back = dir;
            plan.reach = lo;
            plan.flight = dx / (v * std::cos(th));
            found = true;
        }
    }
    if (found) plan.target = target;
    return found;
}

bool PlayerBot::PlanThrow(int minFrames, bool holding) {
    auto* s = sling_.get();
    GameController* gc = GameController::Instance();
    const Level& level = *gc->levelDetail;
    Plan plan;
    // The force is measured from where the press went down.
    plan.press = holding ? plan_.press : s->baby->transform()->position();
    float along = eng::Random::Current().Range(-0.3f, 0.3f);
    if (!holding) aimingToMiss_ = eng::Random::Current().value() < missRate;
    if (aimingToMiss_) {
        Vec3 middle = s->slingshotMiddle();
        if (!Solve({middle.x + (surfacePos_.x - middle.x) * 0.45f, -1.2f, 0}, kStillDeg, 4, plan)) return false;
        plan_ = plan;
        return true;
    }
    if (period_ <= 0 || !(level.allowIcelandSink || level.allowIcelandMove)) {
        if (!Solve(AimOn(surfacePos_, along), kStillDeg, 4, plan)) return false;
        plan_ = plan;
        return true;
    }
    // Pick the release frame whose landing finds the surface up and steady, and aim where the
    // surface will be then, not where it is now.
    float now = eng::Time::time();
    float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    float latency = ReleaseLatency();
    int frames = int(std::ceil((period_ + 1) / dt)) + 1;
    int stride = std::max(1, frames / 300);
    float bestRisk = 1e9f, bestArrival = -1;
    Plan trial = plan;
    for (int k = 0; k <= frames; k += stride) {
        float release = now + float(minFrames + k) * dt;
        float flight = plan_.flight > 0 ? plan_.flight : 1.5f;
        float arrival = release + latency + GameSeconds(flight);
        Vec3 surface;
        bool ok = true;
        // The aim point depends on the flight time and the flight time on the aim point.
        for (int pass = 0; pass < 3 && ok; ++pass) {
            ok = PredictSurface(arrival, surface) && Solve(AimOn(surface, along), kTimedDeg, 0, trial);
            if (ok) arrival = release + latency + GameSeconds(trial.flight);
        }
        if (!ok) continue;
        float risk = ArrivalRisk(arrival) + 0.01f * (release - now);  // sooner is better when as safe
        if (risk < bestRisk) {
            bestRisk = risk;
            bestArrival = arrival;
            plan = trial;
            plan.releaseAt = release;
            plan.arrival = arrival;
            plan.period = period_;
        }
    }
    if (bestArrival < 0) return false;
    plan_ = plan;
    return true;
}

Vec3 PlayerBot::PointerWorld(const Plan& p) const {
    Vec3 middle = sling_->slingshotMiddle();
    return middle - Vec3(p.back.x, p.back.y, 0) * p.reach;
}

bool PlayerBot::PredictedLanding(float& x, float& flight) const {
    auto* s = sling_.get();
    if (!s->_babyToThrow || !s->forceSlider) return false;
    Vec3 start = s->_babyToThrow->transform()->position();
    Vec3 u = s->slingshotMiddle() - start;
    u.z = 0;
    Vec2 v = u.normalized().xy() * (s->maxForce * s->forceSlider->value());
    float g = eng::Physics2D::gravity().magnitude();
    Vec3 prev = start;
    for (float t = 0.02f; t < 8; t += 0.02f) {
        Vec3 p = Sling::PointAt(start, v, t, g);
        if (p.y < plan_.target.y && prev.y >= plan_.target.y && v.y - g * t < 0) {
            float f = (prev.y - plan_.target.y) / (prev.y - p.y);
            x = prev.x + (p.x - prev.x) * f;
            flight = t - 0.02f * (1 - f);
            return true;
        }
        prev = p;
    }
    return false;
}

// --- Checkpoint flags ------------------------------------------------------------------------

bool PlayerBot::WantFlag() const {
    GameManager* gm = GameManager::Instance();
    int level = gm->currentLevel;
    if (gm->checkpointCount <= 0 || level >= kLastLevel || (untilLevel > 0 && level >= untilLevel)) return false;
    // The next level beat us before: a flag here lets a lost game start right at it.
    if (losses_.count(level + 1)) return true;
    // Otherwise spread the flags over what is left, so no loss costs more than a stretch.
    int last = Tovarn::DataManager::RetrieveCheckpointLevel();
    int stretch = (kLastLevel - last + gm->checkpointCount) / (gm->checkpointCount + 1);
    return level - last >= stretch;
}

bool PlayerBot::TapCheckpointToggle() {
    auto* hud = eng::FindObjectOfType<CheckpointToggleSource>();
    eng::Toggle* toggle = hud ? hud->CheckpointToggle() : nullptr;
    if (!toggle || !toggle->isActiveAndEnabled() || !toggle->IsInteractable() || toggle->isOn()) return false;
    auto* rt = dynamic_cast<eng::RectTransform*>(toggle->transform());
    if (!rt) return false;
    auto c = rt->worldCorners();
    Vec2 at = (c[0] + c[2]) * 0.5f;  // a root canvas's world space is the screen
    eng::Input::PointerDown(at);
    dragFrom_ = {at.x, at.y, 0};
    return true;
}

// --- After a lost game ------------------------------------------------------------------------

void PlayerBot::OnAllLost() {
    lost_ = true;
    rewardWatched_ = false;
    reviveTries_ = 0;
}

eng::Button* PlayerBot::ButtonFor(eng::GameObject* root, std::string_view handler) {
    if (!root) return nullptr;
    for (eng::Button* b : root->GetComponentsInChildren<eng::Button>())
        for (const eng::PersistentCall& call : b->onClick.calls)
            if (call.method == handler) return b;
    return nullptr;
}

bool PlayerBot::TapButton(eng::Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    auto* rt = dynamic_cast<eng::RectTransform*>(button->transform());
    if (!rt) return false;
    auto c = rt->worldCorners();
    tapAt_ = (c[0] + c[2]) * 0.5f;  // a root canvas's world space is the screen
    eng::Input::PointerMove(tapAt_);
    eng::Input::PointerDown(tapAt_);
    tapHeld_ = true;
    return true;
}

bool PlayerBot::HandlePanels() {
    if (tapHeld_) {
        eng::Input::PointerUp(tapAt_);
        tapHeld_ = false;
        panelPause_ = kTapPause;
        return true;
    }
    if (panelPause_ > 0) {
        --panelPause_;
        return true;
    }
    if (HandleAdPage()) return true;
    if (!lost_) return false;
    return HandleReviveOffer() || HandleGameOverPanel();
}

bool PlayerBot::HandleAdPage() {
    auto* network = dynamic_cast<eng::ads::TestAdNetwork*>(&eng::ads::MobileAds::network());
    eng::ads::TestAdPage* page = network ? network->page() : nullptr;
    if (!page) return false;
    if (page->rewarded() && !page->paid()) return true;  // watch it to its end
    if (TapButton(page->closeButton()) && page->rewarded() && lost_) {
        rewardWatched_ = true;
        ++revives_;
        eng::Debug::Log("Autoplay: the revive advertisement ran to its end");
    }
    return true;
}

// --- The menu ------------------------------------------------------------------------------

bool PlayerBot::PressPlayOnMenu() {
    if (eng::SceneManager::ActiveName() != "Main") {
        menuFrames_ = 0;
        return false;
    }
    if (++menuFrames_ == kMenuLookFrames) {
        auto* menu = eng::FindObjectOfType<MainmenuPanelController>();
        auto* play = menu ? dynamic_cast<eng::RectTransform*>(menu->transform()->Find("PlayButton")) : nullptr;
        if (!play || !play->gameObject()->activeInHierarchy()) {
            menuFrames_ = 0;  // look again later
            return true;
        }
        auto c = play->worldCorners();
        menuPress_ = (c[0] + c[2]) * 0.5f;  // a root canvas's world space is the screen
        eng::Debug::Log("Autoplay: pressing play on the menu");
        eng::Input::PointerDown(menuPress_);
    } else if (menuFrames_ == kMenuLookFrames + 1) {
        eng::Input::PointerUp(menuPress_);
    }
    return true;
}

bool PlayerBot::HandleReviveOffer() {
    ScreenController* screens = ScreenController::Instance();
    eng::GameObject* panel = screens->reviveAdPanel.get();
    if (!panel || !panel->activeInHierarchy()) return false;
    if (rewardWatched_) return true;  // the revive follows by itself
    auto* revive = panel->GetComponent<ReviveAdPanel>();
    eng::GameObject* offer = revive ? revive->rewardPanel.get() : nullptr;
    if (!offer || !offer->activeInHierarchy()) return true;
    // An advertisement that is not ready starts loading on the tap: try again a few times.
    if (reviveTries_++ < kReviveTries) {
        if (reviveTries_ == 1)
            eng::Debug::Log(eng::Format("Autoplay: taking the revive at level {0}", GameManager::Instance()->currentLevel));
        TapButton(ButtonFor(offer, "OnRewardButtonClick"));
        return true;
    }
    eng::Debug::Log("Autoplay: no revive advertisement would show; declining");
    TapButton(ButtonFor(offer, "OnNoThanksButtonClick"));
    reviveTries_ = 0;
    return true;
}

bool PlayerBot::HandleGameOverPanel() {
    eng::GameObject* panel = ScreenController::Instance()->gameOverPanel.get();
    if (!restart_ || !panel || !panel->activeInHierarchy()) return false;
    if (TapButton(ButtonFor(panel, "OnRestertButtonClick"))) restart_ = false;
    return true;
}

// --- Each frame ----------------------------------------------------------------------------

void PlayerBot::Update() {
    float dt = eng::Time::deltaTime();
    if (dt > 0) {
        physicsSum_ += float(fixedSteps_) * eng::Time::fixedDeltaTime();
        gameSum_ += dt;
        if (gameSum_ >= 2) {
            physicsRate_ = physicsSum_ / gameSum_;
            physicsSum_ = gameSum_ = 0;
        }
    }
    fixedSteps_ = 0;
    if (HandlePanels()) return;
    if (PressPlayOnMenu()) return;
    if (!Slingshot()) return;
    TrackSurface();
    GameController* gc = GameController::Instance();
    switch (phase_) {
        case Phase::Waiting: {
            if (!ReadyToThrow()) return;
            int level = GameManager::Instance()->currentLevel;
            if (flagLevel_ != level) {
                flagLevel_ = level;
                if (!gc->IsCheckpointFlag() && WantFlag() && TapCheckpointToggle()) {
                    frame_ = 0;
                    phase_ = Phase::Flagging;
                    return;
                }
            }
            if (hazardHoldFrames_ > 0 && --hazardHoldFrames_ > 0) return;
            if (!PlanThrow(kDragFrames + kLeadFrames, false)) return;
            if (!HazardsClear()) return;
            eng::Input::PointerDown(ToScreen(plan_.press));
            dragFrom_ = plan_.press;
            dragFrames_ = kDragFrames;
            frame_ = adjustFrames_ = 0;
            replans_ = 0;
            phase_ = Phase::Dragging;
            break;
        }
        case Phase::Flagging:
            // Let go of the toggle, then see that it took.
            if (++frame_ == 1) {
                eng::Input::PointerUp({dragFrom_.x, dragFrom_.y});
            } else if (frame_ >= 3) {
                if (gc->IsCheckpointFlag()) {
                    ++flagsTapped_;
                    eng::Debug::Log(eng::Format("Autoplay: a checkpoint flag at level {0}",
                                                GameManager::Instance()->currentLevel));
                }
                phase_ = Phase::Waiting;
            }
            break;
        case Phase::Dragging: {
            ++frame_;
            float f = std::min(1.f, float(frame_) / float(dragFrames_));
            Vec3 at = dragFrom_ + (PointerWorld(plan_) - dragFrom_) * f;
            eng::Input::PointerMove(ToScreen(at));
            if (frame_ >= dragFrames_ + 2) {
                frame_ = 0;
                phase_ = Phase::Adjusting;
            }
            break;
        }
        case Phase::Adjusting: {
            // The preview now shows the real pull: nudge the pointer until it ends on target,
            // then hold it until the moment planned.
            float x = 0, flight = 0;
            bool ok = PredictedLanding(x, flight);
            float error = ok ? x - plan_.target.x : 0;
            if (ok && std::fabs(error) > 0.12f && ++adjustFrames_ < kMaxAdjust) {
                plan_.reach =
                    std::max(Sling::kMaxPullRadius, plan_.reach * (1 - std::clamp(error * 0.01f, -0.08f, 0.08f)));
                eng::Input::PointerMove(ToScreen(PointerWorld(plan_)));
                break;
            }
            float now = eng::Time::time();
            // The pull as it stands decides the flight time, and so the moment to let go.
            if (plan_.releaseAt >= 0 && ok) plan_.releaseAt = plan_.arrival - ReleaseLatency() - GameSeconds(flight);
            if (plan_.releaseAt >= 0 && now + 0.5f * dt < plan_.releaseAt) {
                eng::Input::PointerMove(ToScreen(PointerWorld(plan_)));
                break;
            }
            if (plan_.releaseAt >= 0 &&
                (now > plan_.releaseAt + 0.5f * dt || std::fabs(period_ - plan_.period) > 0.005f * period_)) {
                // The aim took longer than planned, or the rhythm is better known now: choose
                // the moment again, still holding.
                dragFrom_ = PointerWorld(plan_);
                if (++replans_ <= kMaxReplans && PlanThrow(kRedragFrames + kLeadFrames, true)) {
                    dragFrames_ = kRedragFrames;
                    frame_ = adjustFrames_ = 0;
                    phase_ = Phase::Dragging;
                    break;
                }
                // Never hold on for ever: let go as aimed.
            }
            releasePending_ = true;  // let go once every component has run this frame (LateUpdate)
            eng::Debug::Log(eng::Format("Autoplay: throw {0} at level {1} towards ({2}, {3}){4}", throws_ + 1,
                                        GameManager::Instance()->currentLevel, plan_.target.x, plan_.target.y,
                                        aimingToMiss_ ? ", into the sea on purpose" : ""));
            ++throws_;
            if (aimingToMiss_) ++misses_;
            phase_ = Phase::Released;
            frame_ = 0;
            break;
        }
        case Phase::Released:
            // Wait until the slingshot took the release and a new character (or level) comes.
            if (++frame_ > 3 && sling_->slingshotState != SlingshotState::UserPulling) phase_ = Phase::Waiting;
            break;
    }
}

// --- Hazards ---------------------------------------------------------------------------------

namespace {
// How close a flight may pass each hazard, beyond the hazard's own size.
constexpr float kBirdClearance = 1.4f;
constexpr float kOctopusHalfWidth = 1.9f, kOctopusClearance = 0.4f;
constexpr float kJumpSharkReach = 2.8f, kJumpSharkTop = 2.8f;
// Holding back longer than this, the bot throws anyway, as a player would in the end.
constexpr double kMaxHazardWait = 40;
// A held throw is planned again this often: planning is a search, too dear for every frame.
constexpr int kHazardRecheckFrames = 8;
}  // namespace

Vec3 PlayerBot::FlightPoint(float t) const {
    Vec3 start = plan_.press;
    float g = eng::Physics2D::gravity().magnitude();
    float T = std::max(plan_.flight, 0.05f);
    float vx = (plan_.target.x - start.x) / T;
    float vy = (plan_.target.y - start.y + 0.5f * g * T * T) / T;
    return {start.x + vx * t, start.y + vy * t - 0.5f * g * t * t, 0};
}

bool PlayerBot::HazardsClear() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->levelDetail || aimingToMiss_) return true;
    const Level& level = *gc->levelDetail;
    if (!(level.allowShark || level.allowJumpShark || level.allowOctopus || level.allowBird || level.allowAttackBird))
        return true;
    double realNow = eng::Time::realtimeSinceStartup();
    if (hazardWaitSince_ < 0) hazardWaitSince_ = realNow;
    if (realNow - hazardWaitSince_ > kMaxHazardWait) {
        hazardWaitSince_ = -1;
        return true;
    }
    auto Hold = [this] {
        hazardHoldFrames_ = kHazardRecheckFrames;
        return false;
    };
    float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    float scale = std::max(eng::Time::timeScale(), 0.01f);
    float now = eng::Time::time();
    // Game seconds from now to the release, then the flight on top.
    float release = plan_.releaseAt >= 0 ? plan_.releaseAt - now : float(kDragFrames + kLeadFrames + 4) * dt;
    release += ReleaseLatency();
    float T = plan_.flight;
    float windowReal = (release + GameSeconds(T)) / scale;

    // The striking shark rises where the preview meets the sea, if that lies in its range.
    if (level.allowShark) {
        float minX = level.shipPos.x + SharkController::kShipMargin;
        float maxX = level.landingPos.x - SharkController::kLandingMargin -
                     (level.allowIcelandMove ? SharkController::kMovingLandingMargin : 0);
        for (float t = T; t < T + 3; t += 0.02f) {
            Vec3 p = FlightPoint(t);
            if (p.y >= -1) continue;
            if (p.x >= minX && p.x <= maxX) return Hold();
            break;
        }
    }
    std::vector<Bird*> birds;
    if (level.allowBird || level.allowAttackBird) birds = gameObject()->world().FindObjectsOfType<Bird>();
    Octopus* octopus = level.allowOctopus ? gameObject()->world().FindObjectOfType<Octopus>() : nullptr;
    std::vector<JumpShark*> jumpers;
    if (level.allowJumpShark) jumpers = gameObject()->world().FindObjectsOfType<JumpShark>();
    float armTop = 0, octopusBase = 0;
    if (octopus) {
        octopusBase = octopus->transform()->position().y;
        armTop = octopusBase + 0.9f + octopus->HandHeightWithin(windowReal) + kOctopusClearance;
    }
    for (float t = 0; t <= T; t += 0.04f) {
        Vec3 p = FlightPoint(t);
        float game = release + GameSeconds(t);
        float real = game / scale;
        for (Bird* b : birds) {
            Vec3 local;
            eng::Transform* parent = b->transform()->parent();
            if (!parent || !b->PredictLocal(real, local)) continue;
            Vec3 w = parent->TransformPoint(local);
            if ((Vec3(w.x, w.y, 0) - p).magnitude() < kBirdClearance + b->birdWidth) return Hold();
        }
        if (octopus && std::fabs(p.x - octopus->PredictX(real)) < kOctopusHalfWidth && p.y < armTop) return Hold();
        for (JumpShark* j : jumpers) {
            eng::Transform* root = j->transform()->parent();
            if (root && std::fabs(p.x - root->position().x) < kJumpSharkReach && p.y < kJumpSharkTop &&
                j->LeapingIn(game))
                return Hold();
        }
    }
    hazardWaitSince_ = -1;
    return true;
}
