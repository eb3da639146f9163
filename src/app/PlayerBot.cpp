#include "app/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/EnemyShipController.h"
#include "hazards/BirdController.h"
#include "hazards/OctopusController.h"
#include "hazards/Shark.h"
#include "hazards/SharkController.h"
#include "landing/LandingController.h"
#include "landing/PotController.h"
#include "landing/ShipController.h"
#include "launch/CanonController.h"
#include "launch/CanonControllerV2.h"
#include "launch/CharacterConotroller.h"
#include "launch/CheckpointToggleSource.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/ads/TestAdPage.h"
#include "platform/ui/Button.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "services/DataManager.h"
#include "ui/HUDPanelController.h"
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

// A pot's top is a fraction of an island's: aim closer to its middle.
constexpr float kPotAimShare = 0.3f;
// Half a character's height and a little: where its middle passes when its feet reach a pot top.
constexpr float kPotClearance = 0.55f;
// A steep fall meets a pot's top before its side.
constexpr float kPotDeg = 60;

// How close a flight may pass each hazard, beyond the hazard's own size.
constexpr float kBirdClearance = 1.4f;
// The arms stand 0.85 either side of the body and are half a unit wide; the character's middle
// must pass half its height (0.475) above their tops, and a little more.
constexpr float kOctopusHalfWidth = 1.9f, kOctopusClearance = 0.7f;
constexpr float kJumpSharkReach = 2.8f, kJumpSharkTop = 2.8f;
// The sea level below which the slingshot's preview ends, and its step.
constexpr float kPreviewSea = -1, kPreviewStep = 0.1f;
// A strike armed within this of its range counts: the pull held is never exactly the one
// planned, and a person's slip moves the sea point by about as much.
constexpr float kStrikeSlack = 1.5f;
// Holding back longer than this, the bot throws anyway, as a player would in the end.
constexpr double kMaxHazardWait = 40;
// A held throw is planned again this often: planning is a search, too dear for every frame.
constexpr int kHazardRecheckFrames = 8;
// A moment clear of the hazards is taken only if its landing is nearly as good as the best one
// they block (in the units of the landing risk: a surface this far below its top, halved).
constexpr float kHazardRiskSlack = 0.5f;
// Physics seconds between the points a flight is checked at.
constexpr float kHazardStep = 0.04f;

bool IsCarpetLevel() {
    GameController* gc = GameController::Instance();
    return gc && gc->levelDetail && gc->levelDetail->landType == LandType::Carpet;
}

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
    cannonSought_ = false;  // a revive or a restart loads another play scene
    lost_ = restart_ = false;
    levelReady_ = false;
    history_.clear();
    topY_ = -1e9f;
    period_ = periodSpan_ = periodAt_ = 0;
    shipAngles_.clear();
    shots_.clear();
    ballsSeen_.clear();
    shipSeenFrom_ = -1;
    rockPeriod_ = volleyPeriod_ = rockAmplitude_ = shipEstimateAt_ = 0;
    hazardWaitSince_ = -1;
    hazardHoldFrames_ = 0;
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
    if (IsCarpetLevel()) return CarpetPot();
    eng::Transform* area = GameController::Instance()->GetLandingAreaTransform();
    return area ? area->gameObject()->GetComponentInChildren<LandingController>() : nullptr;
}

void PlayerBot::WatchPots() {
    if (!IsCarpetLevel()) return;
    eng::Transform* area = GameController::Instance()->GetLandingAreaTransform();
    if (!area) return;
    for (PotController* pot : area->gameObject()->GetComponentsInChildren<PotController>())
        if (pot->SnakeShowing()) snakePot_ = pot;
}

// The one nearest the carpet's middle: the shortest way from any arrangement to watch.
PotController* PlayerBot::CarpetPot() const {
    eng::Transform* area = GameController::Instance()->GetLandingAreaTransform();
    if (!area || !snakePot_) return nullptr;
    PotController* best = nullptr;
    float bestDistance = 1e9f;
    float middle = GameController::Instance()->levelDetail->landingPos.x;
    for (PotController* pot : area->gameObject()->GetComponentsInChildren<PotController>()) {
        float d = std::fabs(pot->transform()->position().x - middle);
        if (pot != snakePot_.get() && d < bestDistance) {
            best = pot;
            bestDistance = d;
        }
    }
    return best;
}

bool PlayerBot::ReadyToThrow() const {
    auto* s = sling_.get();
    GameManager* gm = GameManager::Instance();
    if (!s || !levelReady_ || !gm->isGameRunning || !eng::Camera::main()) return false;
    if (s->shipController && s->shipController->isShipMoving) return false;
    if (s->slingshotState != SlingshotState::Idle || !s->baby || !s->baby->isEnabled) return false;
    GameController* gc = GameController::Instance();
    if (!gc->levelDetail || !surfaceSeen_) return false;
    if (gc->levelDetail->landType == LandType::EnemyShip) return ShipWatched();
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
    if (sling_ && eng::Camera::main()) eng::Input::PointerUp(releaseErred_ ? releaseScreen_ : ToScreen(PointerWorld(plan_)));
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
        // The times looked up rise with the samples: one sweep finds each, as Recorded would.
        size_t j = 0;
        for (size_t i = 0; i < n; i += stride) {
            const Sample& s = history_[i];
            float q = s.t - lag;
            if (q < t0) continue;
            while (j < n && history_[j].t < q) ++j;
            Vec3 at;
            if (j == 0) {
                at = history_.front().p;
            } else if (j == n) {
                at = history_.back().p;
            } else {
                const Sample& a = history_[j - 1];
                const Sample& b = history_[j];
                float f = b.t > a.t ? (q - a.t) / (b.t - a.t) : 0;
                at = a.p + (b.p - a.p) * f;
            }
            sum += Sq(s.p - at);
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
    // A pot's top is narrow: the character's middle must come down clear above it, not at it.
    if (IsCarpetLevel()) y += kPotClearance;
    return {x + surface.x - surfacePos_.x, y + surface.y - surfacePos_.y, 0};
}

bool PlayerBot::Solve(Vec3 target, float preferredDeg, float jitter, Plan& plan) const {
    auto* s = sling_.get();
    Vec3 middle = s->slingshotMiddle();
    float g = eng::Physics2D::gravity().magnitude();
    float maxValue = s->forceSlider ? s->forceSlider->maxValue() : 3.f;
    eng::Camera* cam = eng::Camera::main();
    Vec3 pressView = cam->WorldToViewportPoint(plan.press);
    Vec3 middleView = cam->WorldToViewportPoint(middle);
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
        // The force comes from how far the pointer travels on screen: find that distance, with
        // the pointer kept inside the game area as a person's finger is. Along the pull's line
        // the viewport moves linearly with the distance from the fork middle (the camera maps
        // a plane of equal depth affinely), so the distance solves a quadratic.
        float lo = Sling::kMaxPullRadius, hi = InsideReach(dir);
        Vec3 step = middleView - cam->WorldToViewportPoint(middle - Vec3(dir.x, dir.y, 0));
        Vec2 c0{middleView.x - pressView.x, middleView.y - pressView.y}, u{step.x, step.y};
        auto viewDistance = [&](float r) { return std::hypot(c0.x - r * u.x, c0.y - r * u.y); };
        if (viewDistance(lo) > viewLength || viewDistance(hi) < viewLength) continue;
        float uu = u.x * u.x + u.y * u.y, cu = c0.x * u.x + c0.y * u.y;
        float cc = c0.x * c0.x + c0.y * c0.y - viewLength * viewLength;
        float disc = std::max(0.f, cu * cu - uu * cc);  // bracketed above: a root lies between
        // The distance grows through the wanted length at the larger root.
        lo = std::clamp((cu + std::sqrt(disc)) / std::max(uu, 1e-12f), lo, hi);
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
    float along = eng::Random::Current().Range(-0.3f, 0.3f) * (IsCarpetLevel() ? kPotAimShare : 1.f);
    if (!holding) aimingToMiss_ = eng::Random::Current().value() < missRate;
    if (aimingToMiss_) {
        Vec3 middle = s->slingshotMiddle();
        if (!Solve({middle.x + (surfacePos_.x - middle.x) * 0.45f, -1.2f, 0}, kStillDeg, 4, plan)) return false;
        plan_ = plan;
        return true;
    }
    if (level.landType == LandType::EnemyShip) return PlanShipThrow(plan, minFrames, DeckSpot(along));
    if (period_ <= 0 || !(level.allowIcelandSink || level.allowIcelandMove)) {
        if (!Solve(AimOn(surfacePos_, along), IsCarpetLevel() ? kPotDeg : kStillDeg, 4, plan)) return false;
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
    bool hazards = HazardLevel();
    float blockedRisk = 1e9f, freeRisk = 1e9f;
    Plan blocked;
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
        freeRisk = std::min(freeRisk, risk);
        if (risk >= bestRisk) continue;
        // A moment is only as good as its flight is clear of the hazards then.
        bool clear = !hazards || aimingToMiss_ || !MeetsHazard(ArcOnto(LaunchPoint(trial), trial.target, trial.flight),
                                                              trial.flight, release + latency - now);
        if (!clear) {
            if (risk < blockedRisk) {
                blockedRisk = risk;
                blocked = trial;
                blocked.releaseAt = release;
                blocked.arrival = arrival;
                blocked.period = period_;
            }
            continue;
        }
        bestRisk = risk;
        bestArrival = arrival;
        plan = trial;
        plan.releaseAt = release;
        plan.arrival = arrival;
        plan.period = period_;
    }
    if (bestArrival >= 0 && bestRisk > freeRisk + kHazardRiskSlack && !WaitedTooLong()) {
        // The hazards leave only a poor landing in this turn: a later turn may do better.
        hazardHoldFrames_ = kHazardRecheckFrames;
        return false;
    }
    if (bestArrival < 0) {
        // No moment in a whole turn keeps clear: wait and look again, and in the end go anyway.
        if (blockedRisk >= 1e9f || !WaitedTooLong()) {
            if (blockedRisk < 1e9f) hazardHoldFrames_ = kHazardRecheckFrames;
            return false;
        }
        plan = blocked;
    }
    plan_ = plan;
    return true;
}

float PlayerBot::InsideReach(Vec2 dir) const {
    eng::Camera* cam = eng::Camera::main();
    Vec3 middle = sling_->slingshotMiddle();
    // The pointer's viewport point moves linearly along the pull's line (one depth, an affine
    // map): the farthest distance inside the margins is where the first margin is crossed.
    Vec3 at = cam->WorldToViewportPoint(middle);
    Vec3 step = cam->WorldToViewportPoint(middle - Vec3(dir.x, dir.y, 0)) - at;  // per unit of distance
    float lo = Sling::kMaxPullRadius, hi = 60;
    auto inside = [&](float r) {
        float x = at.x + step.x * r, y = at.y + step.y * r;
        return x >= kEdgeMargin && x <= 1 - kEdgeMargin && y >= kEdgeMargin && y <= 1 - kEdgeMargin;
    };
    if (!inside(lo)) return lo;
    float reach = hi;
    for (auto [from, per] : {std::pair{at.x, step.x}, std::pair{at.y, step.y}}) {
        if (per > 0) reach = std::min(reach, (1 - kEdgeMargin - from) / per);
        if (per < 0) reach = std::min(reach, (kEdgeMargin - from) / per);
    }
    return std::max(lo, reach);
}

float PlayerBot::SliderAt(Vec3 press, Vec2 dir, float reach) const {
    eng::Camera* cam = eng::Camera::main();
    Vec3 d = cam->WorldToViewportPoint(sling_->slingshotMiddle() - Vec3(dir.x, dir.y, 0) * reach) -
             cam->WorldToViewportPoint(press);
    float value = std::sqrt(d.x * d.x + d.y * d.y) * Sling::kForcePerViewport;
    float maxValue = sling_->forceSlider ? sling_->forceSlider->maxValue() : 3.f;
    return std::min(value, maxValue);
}

bool PlayerBot::PullReach(float& needed, float& available) {
    GameController* gc = GameController::Instance();
    if (!Slingshot() || !sling_->baby || !eng::Camera::main() || !gc || !gc->levelDetail || !levelReady_) return false;
    if (sling_->shipController && sling_->shipController->isShipMoving) return false;
    // The far end of what is tagged as land there: the longest throw a landing there needs.
    Vec3 centre = gc->levelDetail->landingPos;
    float best = -1e9f;
    Vec3 far{};
    for (float dx = -8; dx <= 8; dx += 0.1f)
        for (auto& hit : eng::Physics2D::RaycastAll({centre.x + dx, centre.y + 20}, {0, -1}, 40))
            if (hit.collider && hit.collider->gameObject()->CompareTag("Iceland")) {
                if (hit.point.x > best) {
                    best = hit.point.x;
                    far = {hit.point.x, hit.point.y + (IsCarpetLevel() ? kPotClearance : 0.f), 0};
                }
                break;
            }
    if (best < -1e8f) return false;
    Vec3 press = sling_->baby->transform()->position();
    Vec3 middle = sling_->slingshotMiddle();
    float g = eng::Physics2D::gravity().magnitude();
    needed = 1e9f;
    available = 0;
    for (float deg = 28; deg <= 62; deg += 2) {
        float th = deg * eng::Mathf::Deg2Rad;
        Vec2 dir{std::cos(th), std::sin(th)};
        Vec3 start = middle - Vec3(dir.x, dir.y, 0) * Sling::kMaxPullRadius;
        float dx = far.x - start.x, dy = far.y - start.y;
        float denom = 2 * std::cos(th) * std::cos(th) * (dx * std::tan(th) - dy);
        if (denom <= 0) continue;
        float value = std::sqrt(g * dx * dx / denom) / sling_->maxForce;
        float most = SliderAt(press, dir, InsideReach(dir));
        // The angle that leaves the most to spare.
        if (most - value > available - needed) {
            needed = value;
            available = most;
        }
    }
    return needed < 1e9f;
}

float PlayerBot::Gauss(float sigma) {
    if (sigma <= 0) return 0;
    float u = std::max(eng::Random::Current().value(), 1e-7f), v = eng::Random::Current().value();
    return sigma * std::sqrt(-2 * std::log(u)) * std::cos(2 * eng::Mathf::PI * v);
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

// --- The enemy ship --------------------------------------------------------------------------

namespace {
// Watching long enough for two rounds of the slowest cannons, and a rocking that shows nothing
// in a few swings is still.
constexpr float kShipWatchSeconds = 30;
constexpr float kStillShipSeconds = 8;
// A ball this near the flight, between their middles, is taken for a hit: the ball's and the
// character's half sizes and room for a wait that ends a frame late.
constexpr float kBallClearance = 1.4f;
// A ball lives this long, or until it falls below the sea.
constexpr float kBallLife = 5;
// Where on the deck a landing may be chosen: this far either side of its middle, in steps, with
// deck under the character's feet this far either side.
constexpr float kDeckSpotReach = 1.2f, kDeckSpotStep = 0.2f, kDeckFooting = 0.5f;
}  // namespace

EnemyShipController* PlayerBot::ShipInPlay() const {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->levelDetail || gc->levelDetail->landType != LandType::EnemyShip) return nullptr;
    eng::Transform* area = gc->GetLandingAreaTransform();
    return area && area->gameObject()->activeInHierarchy()
               ? area->gameObject()->GetComponentInChildren<EnemyShipController>()
               : nullptr;
}

void PlayerBot::WatchShip() {
    EnemyShipController* ship = ShipInPlay();
    if (!ship) return;
    float now = eng::Time::time();
    if (shipSeenFrom_ < 0) shipSeenFrom_ = now;
    if (shipAngles_.empty() || now > shipAngles_.back().first)
        shipAngles_.emplace_back(now, ship->transform()->localRotation());
    while (shipAngles_.size() > 2 && shipAngles_.front().first < now - kShipWatchSeconds) shipAngles_.pop_front();
    // A ball is recorded once, as it first shows: the next round's will show alike. The ship
    // fires a ball again once it has gone, so a ball is new when it was not flying last frame.
    std::vector<eng::Ref<eng::GameObject>> flying;
    for (CanonBall* ball : eng::FindObjectsOfType<CanonBall>()) {
        eng::GameObject* go = ball->gameObject();
        flying.emplace_back(go);
        if (std::any_of(ballsSeen_.begin(), ballsSeen_.end(), [&](auto& b) { return b.get() == go; })) continue;
        auto* body = go->GetComponent<eng::Rigidbody2D>();
        float g = eng::Physics2D::gravity().magnitude() * (body ? body->gravityScale() : 1.f);
        Vec3 at = go->transform()->position();
        shots_.push_back({now, at, body ? body->velocity() : Vec2{}, g, at.x - ship->transform()->position().x});
    }
    ballsSeen_ = std::move(flying);
    while (!shots_.empty() && shots_.front().t < now - kShipWatchSeconds) shots_.pop_front();
    if (now - shipEstimateAt_ >= 0.5f) {
        shipEstimateAt_ = now;
        EstimateRock();
        EstimateVolley();
    }
}

// One swing up and one down: the time between the hull's passes through upright on the way up.
void PlayerBot::EstimateRock() {
    float lo = 0, hi = 0;
    for (auto& [t, a] : shipAngles_) {
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    rockAmplitude_ = (hi - lo) / 2;
    rockPeriod_ = 0;
    if (rockAmplitude_ < 0.05f) return;
    float mid = (hi + lo) / 2, first = -1, last = -1;
    int passes = 0;
    for (size_t i = 1; i < shipAngles_.size(); ++i) {
        auto [t0, a0] = shipAngles_[i - 1];
        auto [t1, a1] = shipAngles_[i];
        if (a0 < mid && a1 >= mid) {
            float t = t0 + (t1 - t0) * (mid - a0) / (a1 - a0);
            if (first < 0) first = t;
            last = t;
            ++passes;
        }
    }
    if (passes >= 2) rockPeriod_ = (last - first) / float(passes - 1);
}

// The cannons repeat their round: the shortest lag that maps every shot seen onto another.
void PlayerBot::EstimateVolley() {
    volleyPeriod_ = 0;
    size_t n = shots_.size();
    if (n < 2) return;
    float t0 = shots_.front().t, t1 = shots_.back().t;
    float tol = 0.06f + 2.5f * eng::Time::deltaTime();
    auto seenNear = [&](float t) {
        return std::any_of(shots_.begin(), shots_.end(), [&](const BallShot& s) { return std::fabs(s.t - t) <= tol; });
    };
    float best = 1e9f;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            float lag = shots_[j].t - shots_[i].t;
            if (lag < 0.5f || lag >= best || t1 - t0 < 1.5f * lag) continue;
            int matched = 0;
            bool all = true;
            for (const BallShot& s : shots_) {
                if (s.t + lag > t1 + tol) continue;
                if (!seenNear(s.t + lag)) {
                    all = false;
                    break;
                }
                ++matched;
            }
            if (all && matched * 2 >= int(n)) best = lag;
        }
    if (best < 1e9f) volleyPeriod_ = best;
}

float PlayerBot::DeckSpot(float along) const {
    EnemyShipController* ship = ShipInPlay();
    if (!ship || shots_.empty()) return along;
    // A character that came down stands on the deck until the ship picks it up, and every ball
    // starts from a muzzle there: come down as far from the muzzles as the deck allows.
    float pivot = ship->transform()->position().x;
    auto onDeck = [&](float x) {  // the first thing met from above is the deck
        float nearest = 1e9f;
        bool deck = false;
        for (auto& hit : eng::Physics2D::RaycastAll({x, surfacePos_.y + 20}, {0, -1}, 40))
            if (hit.collider && !hit.collider->isTrigger() && hit.distance < nearest) {
                nearest = hit.distance;
                deck = hit.collider->gameObject()->CompareTag("Iceland");
            }
        return deck;
    };
    float best = along, bestGap = -1;
    for (float a = -kDeckSpotReach; a <= kDeckSpotReach + 1e-3f; a += kDeckSpotStep) {
        float x = surfacePos_.x + a;
        if (!onDeck(x - kDeckFooting) || !onDeck(x) || !onDeck(x + kDeckFooting)) continue;
        float gap = 1e9f;
        for (const BallShot& s : shots_) gap = std::min(gap, std::fabs(x - (pivot + s.offsetX)));
        if (gap > bestGap + 1e-3f) {
            bestGap = gap;
            best = a;
        }
    }
    return best;
}

bool PlayerBot::ShipWatched() const {
    if (shipSeenFrom_ < 0) return false;
    float watched = eng::Time::time() - shipSeenFrom_;
    bool rockKnown = rockPeriod_ > 0 || (rockAmplitude_ < 0.05f && watched >= kStillShipSeconds);
    bool volleyKnown = volleyPeriod_ > 0 || (shots_.empty() && watched >= kStillShipSeconds);
    return (rockKnown && volleyKnown) || watched >= kShipWatchSeconds;
}

float PlayerBot::ShipAngleAt(float t) const {
    if (shipAngles_.empty()) return 0;
    float last = shipAngles_.back().first;
    if (rockPeriod_ > 0 && t > last) t -= std::ceil((t - last) / rockPeriod_) * rockPeriod_;
    auto it = std::lower_bound(shipAngles_.begin(), shipAngles_.end(), t,
                               [](const std::pair<float, float>& s, float v) { return s.first < v; });
    if (it == shipAngles_.begin()) return it->second;
    if (it == shipAngles_.end()) return shipAngles_.back().second;
    auto [ta, a] = *(it - 1);
    auto [tb, b] = *it;
    return tb > ta ? a + (b - a) * (t - ta) / (tb - ta) : b;
}

Vec3 PlayerBot::DeckAt(float t) const {
    EnemyShipController* ship = ShipInPlay();
    if (!ship) return surfacePos_;
    // The deck turns with the hull about its pivot.
    Vec3 pivot = ship->transform()->position();
    float now = ship->transform()->localRotation() * eng::Mathf::Deg2Rad;
    float then = ShipAngleAt(t) * eng::Mathf::Deg2Rad;
    Vec3 off = surfacePos_ - pivot;
    float c = std::cos(then - now), s = std::sin(then - now);
    return pivot + Vec3(off.x * c - off.y * s, off.x * s + off.y * c, 0);
}

float PlayerBot::BallRisk(const Plan& plan, float launch) const {
    Vec3 start = sling_->slingshotMiddle() - Vec3(plan.back.x, plan.back.y, 0) * Sling::kMaxPullRadius;
    return BallRisk(start, plan.target, plan.flight, launch);
}

float PlayerBot::BallRisk(Vec3 start, Vec3 target, float flight, float launch) const {
    EnemyShipController* ship = ShipInPlay();
    if (!ship || shots_.empty()) return 0;
    float rate = std::max(physicsRate_, 0.01f);
    float g = eng::Physics2D::gravity().magnitude();
    float sea = ship->transform()->position().y - 0.5f;
    float f = std::max(flight, 0.05f);
    // The one arc from the launch point through the target in the flight time.
    Vec2 v = (target - start).xy() / f + Vec2{0, 0.5f * g * f};
    float now = eng::Time::time();
    float risk = 0;
    auto check = [&](const BallShot& s, float shift) {
        for (float tau = 0; tau <= f; tau += 0.03f) {
            float age = (launch + tau / rate - (s.t + shift)) * rate;  // physics seconds since seen
            if (age < 0) continue;
            if (age > kBallLife) break;
            Vec3 b = s.at + Vec3(s.v.x * age, s.v.y * age - 0.5f * s.gravity * age * age, 0);
            if (b.y < sea) break;
            Vec3 c = start + Vec3(v.x * tau, v.y * tau - 0.5f * g * tau * tau, 0);
            float d = Vec3::Distance(b, c);
            if (d < kBallClearance) risk += 10 * (kBallClearance - d);
        }
    };
    float horizon = launch + f / rate;
    for (const BallShot& s : shots_) {
        if (s.t > now - kBallLife) check(s, 0);  // in the air, or was
        // The rounds to come, repeating the last one seen.
        if (volleyPeriod_ > 0 && s.t > now - volleyPeriod_)
            for (float shift = volleyPeriod_; s.t + shift <= horizon; shift += volleyPeriod_) check(s, shift);
    }
    return risk;
}

float PlayerBot::ShipLandingRisk(Vec3 start, Vec3 target, float flight, float launch, float arrival) const {
    // A fair deck is near level; a steep one tips the landing into the hull.
    float tilt = std::fabs(ShipAngleAt(arrival)) / std::max(1.f, rockAmplitude_);
    return BallRisk(start, target, flight, launch) + tilt;
}

bool PlayerBot::PlanShipThrow(Plan plan, int minFrames, float along) {
    float now = eng::Time::time();
    float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    float latency = ReleaseLatency();
    float span = std::min(12.f, std::max(rockPeriod_, volleyPeriod_) + 1);
    int frames = int(std::ceil(span / dt)) + 1;
    int stride = std::max(1, frames / 200);
    float bestRisk = 1e9f, blockedRisk = 1e9f, freeRisk = 1e9f;
    bool found = false;
    bool hazards = HazardLevel();
    Plan trial = plan, blocked;
    for (float deg : {40.f, 50.f, 58.f}) {
        for (int k = 0; k <= frames; k += stride) {
            float release = now + float(minFrames + k) * dt;
            float arrival = release + latency + GameSeconds(plan_.flight > 0 ? plan_.flight : 1.5f);
            bool ok = true;
            for (int pass = 0; pass < 3 && ok; ++pass) {
                ok = Solve(AimOn(DeckAt(arrival), along), deg, 0, trial);
                if (ok) arrival = release + latency + GameSeconds(trial.flight);
            }
            if (!ok) continue;
            Vec3 start = sling_->slingshotMiddle() - Vec3(trial.back.x, trial.back.y, 0) * Sling::kMaxPullRadius;
            float risk = timeAgainstCannons
                             ? ShipLandingRisk(start, trial.target, trial.flight, release + latency, arrival) +
                                   0.02f * (release - now)
                             : eng::Random::Current().value();
            freeRisk = std::min(freeRisk, risk);
            if (risk >= bestRisk) continue;
            trial.releaseAt = release;
            trial.arrival = arrival;
            trial.period = period_;
            if (hazards && !aimingToMiss_ &&
                MeetsHazard(ArcOnto(start, trial.target, trial.flight), trial.flight, release + latency - now)) {
                if (risk < blockedRisk) {
                    blockedRisk = risk;
                    blocked = trial;
                }
                continue;
            }
            bestRisk = risk;
            plan = trial;
            found = true;
        }
    }
    if (found && bestRisk > freeRisk + kHazardRiskSlack && !WaitedTooLong()) {
        hazardHoldFrames_ = kHazardRecheckFrames;  // only a poor moment is clear: look again
        return false;
    }
    if (!found) {
        // Every moment in sight meets a hazard: look again soon, and in the end go anyway.
        if (blockedRisk >= 1e9f) return false;
        if (!WaitedTooLong()) {
            hazardHoldFrames_ = kHazardRecheckFrames;
            return false;
        }
        plan = blocked;
    }
    plan_ = plan;
    return true;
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

// --- The cannon ------------------------------------------------------------------------------

namespace {
// Elevations of a shot in degrees: within the cannon's 0 to 54, flatter when the moment counts.
constexpr float kCannonStillDeg = 40;
constexpr float kCannonTimedDeg = 32;
// A pot's narrow top is met before its side by the steepest shot the cannon has.
constexpr float kCannonPotDeg = 52;
// Game seconds set aside to aim before a timed shot.
constexpr float kAimSecondsV1 = 2.0f;
constexpr float kAimSecondsV2 = 4.5f;
// Frames of aiming after which the shot goes as it stands.
constexpr int kMaxAimFrames = 600;
constexpr int kCannonReplans = 4;
// A swipe stays inside this many world units either side of the view's middle.
constexpr float kSwipeHalfWidth = 3.5f;
constexpr float kSwipeStepX = 0.25f;  // world units per frame at most
constexpr float kSwipeStepY = 0.15f;
// Frames a swipe holds still before it lets go, so no turn is left over for the next press.
constexpr int kSwipeStillFrames = 2;
}  // namespace

CanonController* PlayerBot::Cannon() {
    if (!cannonSought_) {
        cannonSought_ = true;
        cannon_ = eng::FindObjectOfType<CanonController>();
    }
    return cannon_ && cannon_->isActiveAndEnabled() ? cannon_.get() : nullptr;
}

bool PlayerBot::CannonReady() const {
    CanonController* c = cannon_.get();
    GameManager* gm = GameManager::Instance();
    if (!c || !levelReady_ || !gm->isGameRunning || !eng::Camera::main()) return false;
    if (c->ship()->isShipMoving || !c->allowFire || !c->loaded()) return false;
    GameController* gc = GameController::Instance();
    if (!gc->levelDetail || !surfaceSeen_) return false;
    const Level& l = *gc->levelDetail;
    if (l.landType == LandType::EnemyShip) return ShipWatched();
    bool watched = !history_.empty() && history_.back().t - history_.front().t >= kHistorySeconds - 1;
    return !((l.allowIcelandSink || l.allowIcelandMove) && period_ <= 0 && !watched);
}

bool PlayerBot::SolveShot(Vec3 target, float elevationDeg, Shot& shot) const {
    CanonController* c = cannon_.get();
    float rotation = 270 + elevationDeg;
    // The muzzle turns with the cannon about its pivot.
    Vec3 pivot = c->transform()->position();
    float reach = (c->pirateSpawnTrans->position() - pivot).magnitude();
    Vec2 dir = CanonController::getVector(rotation);
    Vec3 start = pivot + Vec3(dir.x, dir.y, 0) * reach;
    float g = eng::Physics2D::gravity().magnitude();
    float th = elevationDeg * eng::Mathf::Deg2Rad;
    float dx = target.x - start.x, dy = target.y - start.y;
    float denom = 2 * std::cos(th) * std::cos(th) * (dx * std::tan(th) - dy);
    if (dx <= 0 || denom <= 0) return false;
    float v = std::sqrt(g * dx * dx / denom);
    float mass = c->previewBody() ? c->previewBody()->mass() : 1;
    float force = v * mass / c->maxForce;
    if (force > c->forceSlider->maxValue() * 0.98f) return false;
    shot.target = target;
    shot.rotation = rotation;
    shot.force = force;
    shot.flight = dx / (v * std::cos(th));
    shot.start = start;
    return true;
}

bool PlayerBot::PlanShot(float aimSeconds) {
    GameController* gc = GameController::Instance();
    const Level& level = *gc->levelDetail;
    Shot shot;
    float along = eng::Random::Current().Range(-0.3f, 0.3f) * (IsCarpetLevel() ? kPotAimShare : 1.f);
    aimingToMiss_ = eng::Random::Current().value() < missRate;
    if (aimingToMiss_) {
        Vec3 from = cannon_->transform()->position();
        if (!SolveShot({from.x + (surfacePos_.x - from.x) * 0.45f, -1.2f, 0}, kCannonStillDeg, shot)) return false;
        shot_ = shot;
        return true;
    }
    if (level.landType == LandType::EnemyShip) return PlanShipShot(aimSeconds, DeckSpot(along));
    if (period_ <= 0 || !(level.allowIcelandSink || level.allowIcelandMove)) {
        if (!SolveShot(AimOn(surfacePos_, along), IsCarpetLevel() ? kCannonPotDeg : kCannonStillDeg, shot)) return false;
        shot_ = shot;
        return true;
    }
    // As with a timed throw: the moment whose landing finds the surface up and steady, aimed at
    // where the surface will be then.
    float now = eng::Time::time();
    float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    float latency = 2.5f * dt;  // the tap's press and release, then the impulse
    int frames = int(std::ceil((period_ + 1) / dt)) + 1;
    int stride = std::max(1, frames / 300);
    float bestRisk = 1e9f, blockedRisk = 1e9f, freeRisk = 1e9f;
    bool found = false;
    Shot blocked;
    for (int k = 0; k <= frames; k += stride) {
        float fireAt = now + aimSeconds + float(k) * dt;
        float arrival = fireAt + latency + GameSeconds(1.5f);
        Shot trial;
        Vec3 surface;
        bool ok = true;
        for (int pass = 0; pass < 3 && ok; ++pass) {
            ok = PredictSurface(arrival, surface) && SolveShot(AimOn(surface, along), kCannonTimedDeg, trial);
            if (ok) arrival = fireAt + latency + GameSeconds(trial.flight);
        }
        if (!ok) continue;
        float risk = ArrivalRisk(arrival) + 0.01f * (fireAt - now);
        freeRisk = std::min(freeRisk, risk);
        if (risk >= bestRisk) continue;
        trial.fireAt = fireAt;
        trial.arrival = arrival;
        if (!ShotClearThen(trial, latency, blockedRisk, risk, blocked)) continue;
        bestRisk = risk;
        shot = trial;
        found = true;
    }
    return TakeShot(found, shot, bestRisk, freeRisk, blockedRisk, blocked);
}

bool PlayerBot::ShotClearThen(const Shot& trial, float latency, float& blockedRisk, float risk, Shot& blocked) {
    // A moment is only as good as its flight is clear of the hazards then.
    if (aimingToMiss_ || !HazardLevel() ||
        !MeetsHazard(ArcOnto(trial.start, trial.target, trial.flight), trial.flight,
                     trial.fireAt + latency - eng::Time::time()))
        return true;
    if (risk < blockedRisk) {
        blockedRisk = risk;
        blocked = trial;
    }
    return false;
}

bool PlayerBot::TakeShot(bool found, const Shot& best, float bestRisk, float freeRisk, float blockedRisk,
                         const Shot& blocked) {
    if (found && bestRisk > freeRisk + kHazardRiskSlack && !WaitedTooLong()) {
        hazardHoldFrames_ = kHazardRecheckFrames;  // only a poor moment is clear: look again
        return false;
    }
    if (found) {
        shot_ = best;
        return true;
    }
    // Every moment in sight meets a hazard: look again soon, and in the end go anyway.
    if (blockedRisk >= 1e9f) return false;
    if (!WaitedTooLong()) {
        hazardHoldFrames_ = kHazardRecheckFrames;
        return false;
    }
    shot_ = blocked;
    return true;
}

// The slingshot's search, with the cannon's aim: the deck where it will be, the balls' rounds.
bool PlayerBot::PlanShipShot(float aimSeconds, float along) {
    float now = eng::Time::time();
    float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    float latency = 2.5f * dt;
    float span = std::min(12.f, std::max(rockPeriod_, volleyPeriod_) + 1);
    int frames = int(std::ceil(span / dt)) + 1;
    int stride = std::max(1, frames / 200);
    float bestRisk = 1e9f, blockedRisk = 1e9f, freeRisk = 1e9f;
    Shot best, blocked;
    bool found = false;
    for (float deg : {kCannonTimedDeg, kCannonStillDeg, 50.f}) {
        for (int k = 0; k <= frames; k += stride) {
            float fireAt = now + aimSeconds + float(k) * dt;
            float arrival = fireAt + latency + GameSeconds(1.5f);
            Shot trial;
            bool ok = true;
            for (int pass = 0; pass < 3 && ok; ++pass) {
                ok = SolveShot(AimOn(DeckAt(arrival), along), deg, trial);
                if (ok) arrival = fireAt + latency + GameSeconds(trial.flight);
            }
            if (!ok) continue;
            float risk = timeAgainstCannons ? ShipLandingRisk(trial.start, trial.target, trial.flight,
                                                              fireAt + latency, arrival) +
                                                  0.02f * (fireAt - now)
                                            : eng::Random::Current().value();
            freeRisk = std::min(freeRisk, risk);
            if (risk >= bestRisk) continue;
            trial.fireAt = fireAt;
            trial.arrival = arrival;
            if (!ShotClearThen(trial, latency, blockedRisk, risk, blocked)) continue;
            bestRisk = risk;
            best = trial;
            found = true;
        }
    }
    return TakeShot(found, best, bestRisk, freeRisk, blockedRisk, blocked);
}

Vec3 PlayerBot::CannonPointer() const {
    Vec2 dir = CanonController::getVector(shot_.rotation);
    return cannon_->transform()->position() - Vec3(dir.x, dir.y, 0) * (shot_.force * CanonController::kDistancePerForce);
}

bool PlayerBot::CannonAimed() const {
    CanonController* c = cannon_.get();
    float turn = std::fabs(CanonController::Wrap360(c->rotationZ - shot_.rotation + 180) - 180);
    return turn < 0.05f && std::fabs(c->forceSlider->value() - shot_.force) < 0.002f;
}

bool PlayerBot::SwipeCannon() {
    CanonController* c = cannon_.get();
    eng::Camera* cam = eng::Camera::main();
    Vec3 middle = cam->transform()->position();
    if (!swipeDown_) {
        if (CannonAimed()) return true;
        // A fresh swipe starts on the side it will move away from.
        bool right = shot_.force >= c->forceSlider->value();
        swipeAt_ = {middle.x + (right ? -kSwipeHalfWidth : kSwipeHalfWidth), middle.y, 0};
        eng::Input::PointerMove(ToScreen(swipeAt_));
        eng::Input::PointerDown(ToScreen(swipeAt_));
        swipeDown_ = true;
        swipeStill_ = 0;
        return false;
    }
    float turnLeft = CanonController::Wrap360(shot_.rotation - c->displayedRotation() + 180) - 180;
    float forceLeft = shot_.force - c->forceSlider->value();
    float dt = std::max(eng::Time::unscaledDeltaTime(), 1e-4f);
    // Half of what is left each frame: the cannon reads the swipe a frame late at times.
    float dy = std::clamp(0.5f * turnLeft / CanonControllerV2::kTurnPerUnit, -kSwipeStepY, kSwipeStepY);
    float dx = std::clamp(0.5f * forceLeft / (CanonControllerV2::kForcePerUnit * dt), -kSwipeStepX, kSwipeStepX);
    bool atEdge = std::fabs(swipeAt_.x + dx - middle.x) > kSwipeHalfWidth;
    if (CannonAimed() || atEdge || swipeStill_ > 0) {
        // Still for a moment, then up.
        if (++swipeStill_ > kSwipeStillFrames) {
            eng::Input::PointerUp(ToScreen(swipeAt_));
            swipeDown_ = false;
        }
        return false;
    }
    swipeAt_ = swipeAt_ + Vec3(dx, dy, 0);
    eng::Input::PointerMove(ToScreen(swipeAt_));
    return false;
}

bool PlayerBot::TapFireButton() {
    auto* hud = eng::FindObjectOfType<HUDPanelController>();
    eng::GameObject* fire = hud ? hud->fireButton.get() : nullptr;
    return fire && TapButton(fire->GetComponent<eng::Button>());
}

bool PlayerBot::PlayCannon() {
    CanonController* c = Cannon();
    if (!c) return false;
    TrackSurface();
    WatchShip();
    GameController* gc = GameController::Instance();
    bool v1 = c->inputMethod == InputMethod::V1;
    switch (cannonPhase_) {
        case CannonPhase::Waiting: {
            if (!CannonReady()) return true;
            int level = GameManager::Instance()->currentLevel;
            if (flagLevel_ != level) {
                flagLevel_ = level;
                if (!gc->IsCheckpointFlag() && WantFlag() && TapCheckpointToggle()) {
                    cannonFrames_ = 0;
                    cannonPhase_ = CannonPhase::Flagging;
                    return true;
                }
            }
            if (hazardHoldFrames_ > 0 && --hazardHoldFrames_ > 0) return true;
            if (!PlanShot(v1 ? kAimSecondsV1 : kAimSecondsV2)) return true;
            cannonFrames_ = 0;
            cannonReplans_ = 0;
            swipeDown_ = false;
            if (v1) {
                eng::Input::PointerMove(ToScreen(CannonPointer()));
                eng::Input::PointerDown(ToScreen(CannonPointer()));
            }
            cannonPhase_ = CannonPhase::Aiming;
            break;
        }
        case CannonPhase::Flagging:
            if (++cannonFrames_ == 1) {
                eng::Input::PointerUp({dragFrom_.x, dragFrom_.y});
            } else if (cannonFrames_ >= 3) {
                if (gc->IsCheckpointFlag()) {
                    ++flagsTapped_;
                    eng::Debug::Log(eng::Format("Autoplay: a checkpoint flag at level {0}",
                                                GameManager::Instance()->currentLevel));
                }
                cannonPhase_ = CannonPhase::Waiting;
            }
            break;
        case CannonPhase::Aiming: {
            bool timeUp = ++cannonFrames_ >= kMaxAimFrames;
            if (v1) {
                if (!CannonAimed() && !timeUp) {
                    eng::Input::PointerMove(ToScreen(CannonPointer()));
                    break;
                }
                eng::Input::PointerUp(ToScreen(CannonPointer()));
            } else if (!SwipeCannon() && !timeUp) {
                break;
            } else if (swipeDown_) {
                eng::Input::PointerUp(ToScreen(swipeAt_));
                swipeDown_ = false;
            }
            cannonFrames_ = 0;
            cannonPhase_ = CannonPhase::Holding;
            break;
        }
        case CannonPhase::Holding: {
            // One frame for the release to land, then wait for the planned moment.
            if (++cannonFrames_ < 2) break;
            float now = eng::Time::time();
            float dt = eng::Time::deltaTime();
            bool late = shot_.fireAt >= 0 && now > shot_.fireAt + 0.5f * dt;
            if (late && hazardHoldFrames_ > 0 && --hazardHoldFrames_ > 0) break;  // waiting out a hazard
            // Waiting out a hazard is not a failed aim: the moment is chosen again until the
            // wait runs out, and a late shot is never fired into it.
            if (late && (++cannonReplans_ <= kCannonReplans || (HazardLevel() && !aimingToMiss_))) {
                // The aim took longer than planned: choose the moment again and aim for it.
                if (PlanShot(v1 ? kAimSecondsV1 : kAimSecondsV2)) {
                    cannonFrames_ = 0;
                    if (v1) eng::Input::PointerDown(ToScreen(CannonPointer()));
                    cannonPhase_ = CannonPhase::Aiming;
                }
                break;
            }
            if (shot_.fireAt >= 0 && now + 0.5f * dt < shot_.fireAt) break;
            if (hazardHoldFrames_ > 0 && --hazardHoldFrames_ > 0) break;
            if (!FlightClear(shot_.start, shot_.target, shot_.flight, 2.5f * dt)) {
                // Aimed but not clear: a still target waits as aimed, a timed one gets a new moment.
                if (shot_.fireAt >= 0 && PlanShot(v1 ? kAimSecondsV1 : kAimSecondsV2)) {
                    cannonFrames_ = 0;
                    if (v1) eng::Input::PointerDown(ToScreen(CannonPointer()));
                    cannonPhase_ = CannonPhase::Aiming;
                }
                break;
            }
            if (!TapFireButton()) break;
            eng::Debug::Log(eng::Format("Autoplay: cannon shot {0} at level {1} towards ({2}, {3}){4}", throws_ + 1,
                                        GameManager::Instance()->currentLevel, shot_.target.x, shot_.target.y,
                                        aimingToMiss_ ? ", into the sea on purpose" : ""));
            ++throws_;
            if (aimingToMiss_) ++misses_;
            hazardWaitSince_ = -1;
            cannonFrames_ = 0;
            cannonPhase_ = CannonPhase::Firing;
            break;
        }
        case CannonPhase::Firing:
            // Until the cannon took the tap (or the tap was lost).
            if (!c->allowFire || ++cannonFrames_ > 60) cannonPhase_ = CannonPhase::Waiting;
            break;
    }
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
    WatchPots();
    WatchHazards();
    if (PlayCannon()) return;
    if (!Slingshot()) return;
    TrackSurface();
    WatchShip();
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
            releaseErred_ = false;
            releaseShift_ = Gauss(releaseErrorSeconds);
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
                plan_.reach = std::min(InsideReach(plan_.back),
                                       std::max(Sling::kMaxPullRadius,
                                                plan_.reach * (1 - std::clamp(error * 0.01f, -0.08f, 0.08f))));
                eng::Input::PointerMove(ToScreen(PointerWorld(plan_)));
                break;
            }
            float now = eng::Time::time();
            // The pull as it stands decides the flight time, and so the moment to let go.
            if (plan_.releaseAt >= 0 && ok) plan_.releaseAt = plan_.arrival - ReleaseLatency() - GameSeconds(flight);
            if (plan_.releaseAt >= 0 && now + 0.5f * dt < plan_.releaseAt + releaseShift_) {
                eng::Input::PointerMove(ToScreen(PointerWorld(plan_)));
                break;
            }
            if (plan_.releaseAt >= 0 && (now > plan_.releaseAt + std::max(releaseShift_, 0.f) + 0.5f * dt ||
                                         std::fabs(period_ - plan_.period) > 0.005f * period_)) {
                // The aim took longer than planned, or the rhythm is better known now: choose
                // the moment again, still holding. Waiting out a hazard is not a failed aim: it
                // looks again every few frames, and gives up only when the wait runs out.
                if (hazardHoldFrames_ > 0 && --hazardHoldFrames_ > 0) {
                    eng::Input::PointerMove(ToScreen(PointerWorld(plan_)));
                    break;
                }
                dragFrom_ = PointerWorld(plan_);
                bool hazards = HazardLevel() && !aimingToMiss_;
                if (++replans_ <= kMaxReplans || hazards) {
                    if (PlanThrow(kRedragFrames + kLeadFrames, true)) {
                        dragFrames_ = kRedragFrames;
                        frame_ = adjustFrames_ = 0;
                        phase_ = Phase::Dragging;
                        break;
                    }
                    if (hazardHoldFrames_ > 0) {  // every moment in sight meets a hazard
                        eng::Input::PointerMove(ToScreen(PointerWorld(plan_)));
                        break;
                    }
                }
                // Never hold on for ever: let go as aimed.
            }
            // The flight as the pull stands, let go now, is what meets the hazards, not the plan.
            Arc pulled;
            float pulledFlight = 0;
            if (HazardLevel() && !aimingToMiss_ && PulledArc(pulled, pulledFlight)) {
                bool recheck = hazardHoldFrames_ <= 0 || --hazardHoldFrames_ <= 0;
                if (!recheck || !ArcClear(pulled, pulledFlight, ReleaseLatency())) {
                    // Still holding: a timed throw takes another moment, a still one waits as aimed.
                    if (recheck && plan_.releaseAt >= 0) {
                        dragFrom_ = PointerWorld(plan_);
                        if (PlanThrow(kRedragFrames + kLeadFrames, true)) {
                            dragFrames_ = kRedragFrames;
                            frame_ = adjustFrames_ = 0;
                            phase_ = Phase::Dragging;
                            break;
                        }
                        hazardHoldFrames_ = kHazardRecheckFrames;
                    }
                    eng::Input::PointerMove(ToScreen(PointerWorld(plan_)));
                    break;
                }
            }
            if ((aimErrorPixels > 0 || releaseErrorSeconds > 0) && !aimingToMiss_) {
                // A person's hand: the pointer slips off the aim, and an untimed release comes
                // late by the error on the moment (a timed one was moved by it above).
                float px = float(eng::Screen::height()) / 720.f;
                Vec2 at = ToScreen(PointerWorld(plan_));
                float mx = kEdgeMargin * float(eng::Screen::width()), my = kEdgeMargin * float(eng::Screen::height());
                releaseScreen_ = {std::clamp(at.x + Gauss(aimErrorPixels) * px, mx, float(eng::Screen::width()) - mx),
                                  std::clamp(at.y + Gauss(aimErrorPixels) * px, my, float(eng::Screen::height()) - my)};
                releaseErred_ = true;
                erringUntil_ = now + (plan_.releaseAt >= 0 ? 0.f : std::max(releaseShift_, 0.f));
                eng::Input::PointerMove(releaseScreen_);
                phase_ = Phase::Erring;
                break;
            }
            LetGo();
            break;
        }
        case Phase::Erring:
            eng::Input::PointerMove(releaseScreen_);
            if (eng::Time::time() + 0.5f * dt < erringUntil_) break;
            LetGo();
            break;
        case Phase::Released:
            // Wait until the slingshot took the release and a new character (or level) comes.
            if (++frame_ > 3 && sling_->slingshotState != SlingshotState::UserPulling) phase_ = Phase::Waiting;
            break;
    }
}

void PlayerBot::LetGo() {
    releasePending_ = true;  // let go once every component has run this frame (LateUpdate)
    eng::Debug::Log(eng::Format("Autoplay: throw {0} at level {1} towards ({2}, {3}){4}", throws_ + 1,
                                GameManager::Instance()->currentLevel, plan_.target.x, plan_.target.y,
                                aimingToMiss_ ? ", into the sea on purpose" : ""));
    ++throws_;
    if (aimingToMiss_) ++misses_;
    hazardWaitSince_ = -1;
    phase_ = Phase::Released;
    frame_ = 0;
}

// --- Hazards ---------------------------------------------------------------------------------


PlayerBot::Arc PlayerBot::ArcOnto(Vec3 start, Vec3 target, float flight) {
    float g = eng::Physics2D::gravity().magnitude();
    float T = std::max(flight, 0.05f);
    return {start, {(target.x - start.x) / T, (target.y - start.y + 0.5f * g * T * T) / T}, g};
}

Vec3 PlayerBot::FlightPoint(Vec3 start, Vec3 target, float flight, float t) { return ArcOnto(start, target, flight).At(t); }

Vec3 PlayerBot::LaunchPoint(const Plan& p) const {
    // A full pull puts the character here, and the flight starts from it.
    return sling_->slingshotMiddle() - Vec3(p.back.x, p.back.y, 0) * Sling::kMaxPullRadius;
}

bool PlayerBot::HazardsClear() {
    float now = eng::Time::time();
    float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    // Game seconds from now to the release.
    float release = plan_.releaseAt >= 0 ? plan_.releaseAt - now : float(kDragFrames + kLeadFrames + 4) * dt;
    return FlightClear(LaunchPoint(plan_), plan_.target, plan_.flight, release + ReleaseLatency());
}

bool PlayerBot::HazardLevel() const {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->levelDetail) return false;
    const Level& l = *gc->levelDetail;
    return l.allowShark || l.allowJumpShark || l.allowOctopus || l.allowBird || l.allowAttackBird;
}

bool PlayerBot::WaitedTooLong() {
    double realNow = eng::Time::realtimeSinceStartup();
    if (hazardWaitSince_ < 0) hazardWaitSince_ = realNow;
    // Once given up, the wait stays given up until the throw goes.
    return realNow - hazardWaitSince_ > kMaxHazardWait;
}

bool PlayerBot::FlightClear(Vec3 start, Vec3 target, float flight, float release) {
    return ArcClear(ArcOnto(start, target, flight), flight, release);
}

bool PlayerBot::ArcClear(const Arc& arc, float flight, float release) {
    if (aimingToMiss_ || !HazardLevel()) return true;
    if (!MeetsHazard(arc, flight, release)) return true;
    if (WaitedTooLong()) return true;
    hazardHoldFrames_ = kHazardRecheckFrames;
    return false;
}

void PlayerBot::WatchHazards() {
    GameController* gc = GameController::Instance();
    const Level* l = gc ? gc->levelDetail.get() : nullptr;
    if (!l || !l->allowOctopus) {
        octopus_ = nullptr;
    } else if (!octopus_) {
        octopus_ = gameObject()->world().FindObjectOfType<Octopus>();
    }
    // The arms' rhythm as a player sees it: the pause before a raise counts down, then the
    // raise and the fold follow at their known pace from the moment the pause ran out.
    Octopus* o = octopus_.get();
    if (!o) {
        armPauseEnds_ = strokeFrom_ = -1;
        return;
    }
    double now = eng::Time::realtimeSinceStartup();
    if (o->handsMoving()) {
        // The pause shows as run out a frame before the raise begins, so its end is kept a while.
        if (strokeFrom_ == -1) strokeFrom_ = armPauseEnds_ > 0 && now - armPauseEnds_ < 1 ? armPauseEnds_ : -2;
        armPauseEnds_ = -1;
        restFrom_ = -1;
    } else {
        if (strokeFrom_ != -1) restFrom_ = now;  // the fold just ended: a rest, then a pause
        strokeFrom_ = -1;
        float left = o->pauseLeft();
        if (left > 0)
            armPauseEnds_ = now + left;
        else if (armPauseEnds_ > 0 && now - armPauseEnds_ >= 1)
            armPauseEnds_ = -1;
    }
}

float PlayerBot::ArmHeightAt(float realAhead) const {
    const Octopus* o = octopus_.get();
    if (!o) return 0;
    float top = std::max(o->HandHeight(), o->maxHeight);
    double now = eng::Time::realtimeSinceStartup();
    double raiseFrom;  // real time the raise starts, or started
    if (o->handsMoving()) {
        if (strokeFrom_ < 0) return top;  // when it began was not seen
        raiseFrom = strokeFrom_;
    } else if (armPauseEnds_ > 0) {
        raiseFrom = armPauseEnds_;
    } else {
        // Resting: the pause starts a second after the fold (or any moment, when that was not
        // seen) and lasts at least its shortest.
        raiseFrom = std::max(now, restFrom_ >= 0 ? restFrom_ + 1 : now) + Octopus::kShortestPause;
    }
    constexpr float S = Octopus::kStrokeSeconds;
    // The next raise comes a rest and a pause after the fold, at the soonest.
    constexpr float kNextRaise = 2 * S + 1 + Octopus::kShortestPause;
    float from = o->handsMoving() ? o->minHeight : o->HandHeight();
    auto height = [&](float e) {
        if (e <= 0) return from;
        if (e < S) return from + (o->maxHeight - from) * std::clamp(o->handAnimateCurve.Evaluate(e / S), 0.f, 1.f);
        if (e < 2 * S)
            return o->maxHeight + (o->minHeight - o->maxHeight) *
                                      std::clamp(o->handAnimateCurve.Evaluate((e - S) / S), 0.f, 1.f);
        return o->minHeight;
    };
    // The arms move once a frame: a raise runs up to a frame ahead of the clock (its first
    // frame already counts a whole step), and a fold starts up to two frames late.
    float dt = std::max(eng::Time::unscaledDeltaTime(), 1e-4f);
    float e = float(now - raiseFrom) + realAhead;
    float lo = e - 2 * dt, hi = e + dt;
    if (hi >= kNextRaise) return top;
    if (lo <= S && hi >= S) return top;
    return std::max(height(lo), height(hi));
}

float PlayerBot::StrikeSeaX(const Arc& arc) const {
    // As the slingshot's preview finds it: its last point above the sea, at the preview's step.
    int count = sling_ ? sling_->trajectorySegmentCount : 50;
    float x = 0;
    int points = 0;
    for (int i = 1; i <= count; ++i) {
        Vec3 p = arc.At(kPreviewStep * float(i));
        if (p.y < kPreviewSea) break;
        x = p.x;
        ++points;
    }
    return points >= 2 ? x : -1e9f;
}

bool PlayerBot::PredictedSeaPoint(float& x) const {
    Arc arc;
    float flight = 0;
    if (!PulledArc(arc, flight)) return false;
    x = StrikeSeaX(arc);
    return x > -1e8f;
}

bool PlayerBot::StrikeArmed(const Arc& arc) const {
    const Level& level = *GameController::Instance()->levelDetail;
    float minX = level.shipPos.x + SharkController::kShipMargin;
    float maxX = level.landingPos.x - SharkController::kLandingMargin -
                 (level.allowIcelandMove ? SharkController::kMovingLandingMargin : 0);
    // The shark waits where the whole preview meets the sea, whatever the landing does: a
    // throw that lands short, or is knocked off the surface, falls to the sea right there.
    float x = StrikeSeaX(arc);
    return x >= minX - kStrikeSlack && x <= maxX + kStrikeSlack;
}

bool PlayerBot::MeetsHazard(const Arc& arc, float flight, float release) {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->levelDetail) return false;
    const Level& level = *gc->levelDetail;
    // The birds and jump sharks in play, gathered once a frame however many flights are judged.
    if (hazardsFrame_ != eng::Time::frameCount()) {
        hazardsFrame_ = eng::Time::frameCount();
        birds_.clear();
        jumpers_.clear();
        eng::World& world = gameObject()->world();
        if (level.allowBird || level.allowAttackBird) birds_ = world.FindObjectsOfType<Bird>();
        if (level.allowJumpShark) jumpers_ = world.FindObjectsOfType<JumpShark>();
    }
    if (level.allowShark && StrikeArmed(arc)) return true;
    float scale = std::max(eng::Time::timeScale(), 0.01f);
    float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    const Octopus* octopus = octopus_.get();
    float armBase = 0, reach = kOctopusHalfWidth;
    if (octopus) {
        armBase = octopus->leftHandRanderer ? octopus->leftHandRanderer->transform()->position().y
                                            : octopus->transform()->position().y + 0.9f;
        reach += 2 * octopus->speed * 2 * dt;  // the patrol's turns are a frame or two late
    }
    for (float t = 0; t <= flight; t += kHazardStep) {
        Vec3 p = arc.At(t);
        float game = release + GameSeconds(t);
        float real = game / scale;
        for (Bird* b : birds_) {
            Vec3 local;
            eng::Transform* parent = b->transform()->parent();
            if (!parent || !b->PredictLocal(real, local)) continue;
            Vec3 w = parent->TransformPoint(local);
            if ((Vec3(w.x, w.y, 0) - p).magnitude() < kBirdClearance + b->birdWidth) return true;
        }
        if (octopus && std::fabs(p.x - octopus->PredictX(real)) < reach &&
            p.y < armBase + ArmHeightAt(real) + kOctopusClearance)
            return true;
        for (JumpShark* j : jumpers_) {
            eng::Transform* root = j->transform()->parent();
            if (root && std::fabs(p.x - root->position().x) < kJumpSharkReach && p.y < kJumpSharkTop &&
                j->LeapingIn(game))
                return true;
        }
    }
    return false;
}

bool PlayerBot::PulledArc(Arc& arc, float& flight) const {
    auto* s = sling_.get();
    if (!s || !s->_babyToThrow || !s->forceSlider) return false;
    float x = 0;
    if (!PredictedLanding(x, flight)) return false;
    Vec3 start = s->_babyToThrow->transform()->position();
    Vec3 u = s->slingshotMiddle() - start;
    u.z = 0;
    arc = {start, u.normalized().xy() * (s->maxForce * s->forceSlider->value()), eng::Physics2D::gravity().magnitude()};
    return true;
}
