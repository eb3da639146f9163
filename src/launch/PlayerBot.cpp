/*
 * Plays the game by feeding pointer input to the slingshot, one step of a four-phase state machine
 * per Update. Game and ship events mark when a level may be played, when learned motion must be
 * forgotten and when to quit. TrackSurface samples the landing surface each frame, and MakePlan
 * combines those samples with the slingshot's own force rules to choose a pull. While the pull is
 * held, PredictedLanding measures the remaining error and the reach is corrected before letting
 * go. flightTime_ links the parts: MakePlan both reads it to lead a moving target and rewrites it
 * for the throw it picks.
 */
#include "launch/PlayerBot.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/ShipController.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/SceneManager.h"
#include "landing/LandingController.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Slider.h"

using eng::Vec2;
using eng::Vec3;

namespace {
// The drag is spread over this many frames, so at frame 3 the pointer has covered a quarter of the
// way.
constexpr int kDragFrames = 12;
// Bounds the correction loop: the counter is raised before the comparison, so at most 23 nudges
// happen before the release goes ahead regardless.
constexpr int kMaxAdjust = 24;
// Needs a main camera; ReadyToThrow refuses to start a throw without one.
Vec2 ToScreen(Vec3 world) {
    Vec3 s = eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}
}  // namespace

void PlayerBot::OnEnable() {
    // Each subscription needs its counterpart in OnDisable, because the handlers are bound to this
    // object.
    GameController::OnLevelLoadComplete += {this, &PlayerBot::OnLevelReady};
    GameController::OnLevelComplete += {this, &PlayerBot::OnLevelComplete};
    GameController::OnGameOverEvent += {this, &PlayerBot::OnGameOver};
    ShipController::DestinationReach += {this, &PlayerBot::OnDestination};
    ShipController::OnIcelandReach += {this, &PlayerBot::OnIslandReached};
}

void PlayerBot::OnDisable() {
    GameController::OnLevelLoadComplete -= {this, &PlayerBot::OnLevelReady};
    GameController::OnLevelComplete -= {this, &PlayerBot::OnLevelComplete};
    GameController::OnGameOverEvent -= {this, &PlayerBot::OnGameOver};
    ShipController::DestinationReach -= {this, &PlayerBot::OnDestination};
    ShipController::OnIcelandReach -= {this, &PlayerBot::OnIslandReached};
}

// The framing camera moves screen coordinates under a drag; wait until it holds still.
void PlayerBot::OnLevelReady() {
    levelReady_ = true;
    // Starts the 1.2 second observation period that ReadyToThrow grants a level whose surface may
    // move.
    readyAt_ = eng::Time::time();
}
// Forgets the motion learned so far, so the rhythm of one surface is not applied to the next.
// Throwing stays blocked until OnLevelReady sets the flag again.
void PlayerBot::OnDestination() {
    levelReady_ = false;
    sinkSeen_ = false;
    driftSeen_ = false;
    // Starting as "at top" keeps a surface that is already resting there from being counted as
    // having just returned.
    wasAtTop_ = true;
    // Negative means not measured yet; both slots must be filled before a period can be computed.
    topTimes_[0] = topTimes_[1] = -1;
    crossTimes_[0] = crossTimes_[1] = -1;
    history_.clear();
}

// Predicts by replaying the past: the position one or more whole periods earlier is taken as the
// future one. This needs two crossings and a history covering at least one full period, otherwise
// there is nothing to look up.
bool PlayerBot::PredictSurface(float ahead, Vec3& out) const {
    if (crossTimes_[0] < 0 || crossTimes_[1] < 0 || history_.empty()) return false;
    float period = crossTimes_[1] - crossTimes_[0];
    if (period <= 1.0f || history_.back().first - history_.front().first < period) return false;
    // The drift repeats: where it is a period before the moment wanted is where it will be.
    float when = eng::Time::time() + ahead;
    while (when > history_.back().first) when -= period;
    if (when < history_.front().first) return false;
    for (size_t i = 1; i < history_.size(); ++i)
        if (history_[i].first >= when) {
            // Blends the two samples around the wanted moment. With period 4, newest sample at 100
            // and wanted time 101.5, the lookup falls on 97.5; between samples at 97.4 and 97.6
            // that gives f = 0.5.
            auto& [t0, p0] = history_[i - 1];
            auto& [t1, p1] = history_[i];
            // Two samples with the same time would divide by zero, so the older one is used as it
            // is.
            float f = t1 > t0 ? (when - t0) / (t1 - t0) : 0;
            out = p0 + (p1 - p0) * f;
            return true;
        }
    out = history_.back().second;
    return true;
}

void PlayerBot::OnLevelComplete() {
    // Only remembers the success; the exit itself waits for OnIslandReached. With untilLevel at 0
    // the flag is never set and play goes on.
    if (untilLevel > 0 && GameManager::Instance()->currentLevel >= untilLevel) completedTarget_ = true;
}

// Quit once the level's reward was paid and the character picked up.
void PlayerBot::OnIslandReached() {
    if (completedTarget_) {
        eng::Debug::Log(eng::Format("Autoplay: level {0} completed after {1} throws ({2} aimed to miss)", untilLevel,
                                    throws_, misses_));
        eng::Application::Quit(0);
    }
}

void PlayerBot::OnGameOver() {
    if (untilLevel > 0) {
        eng::Debug::Log(eng::Format("Autoplay: the game ended at level {0} before level {1} was completed",
                                    GameManager::Instance()->currentLevel, untilLevel));
        eng::Application::Quit(3);
        // The reload below is only for endless play, where untilLevel is 0.
        return;
    }
    eng::SceneManager::Load("game");  // what the game-over panel's restart does
}

// Searches the scene only while the cached reference is empty. Update calls this first each frame,
// which is why the other methods read sling_ directly.
Tovarn::SlingshootController* PlayerBot::Slingshot() {
    if (!sling_) sling_ = eng::FindObjectOfType<Tovarn::SlingshootController>();
    return sling_.get();
}

bool PlayerBot::ReadyToThrow() const {
    auto* s = sling_.get();
    GameManager* gm = GameManager::Instance();
    if (!s || !levelReady_ || !gm->isGameRunning || !eng::Camera::main()) return false;
    if (s->shipController && s->shipController->isShipMoving) return false;
    // Idle alone is not enough: the state can be Idle while no character has been loaded, so the
    // character and its enabled flag are checked too.
    if (s->slingshotState != SlingshotState::Idle || !s->baby || !s->baby->isEnabled) return false;
    // A sinking island is only worth aiming at while it is up.
    // A sinking surface is worth aiming at only while it rises, so that it is up when the
    // character comes down; a level that may sink gets a moment to show whether it does.
    GameController* gc = GameController::Instance();
    if (!gc->levelDetail || !surfaceSeen_) return true;
    const Level& l = *gc->levelDetail;
    // Gives TrackSurface time to set sinkSeen_ or driftSeen_. With the level ready at 10.0, the
    // first throw comes no earlier than 11.2.
    if ((l.allowIcelandSink || l.allowIcelandMove) && eng::Time::time() - readyAt_ < 1.2f) return false;
    return true;
}

// A sinking surface comes back up on a steady rhythm and rests at the top for a moment: learn
// the rhythm from two returns, then release so that the character comes down just after the next.
bool PlayerBot::TimedForSurface() const {
    GameController* gc = GameController::Instance();
    // A surface that has not been seen sinking needs no timing, so the throw may go at once.
    if (!sinkSeen_ || !gc->levelDetail) return true;
    if (topTimes_[0] < 0 || topTimes_[1] < 0) return false;
    float period = topTimes_[1] - topTimes_[0];
    if (period <= 0.2f) return false;
    // Phase of the arrival within the cycle. With returns at 10 and 14, a flight of 1.6 and the
    // clock at 16.5, arrival is at 18.1, which is 4.1 after the last return and so 0.1 into the
    // next cycle: accepted.
    float phase = std::fmod(eng::Time::time() + flightTime_ - topTimes_[1], period);
    return phase > 0.05f && phase < 0.3f;
}

float PlayerBot::ArrivalHeight() const {
    float t = flightTime_;
    float y = surfacePos_.y + surfaceVel_.y * t + 0.5f * surfaceAcc_.y * t * t;
    GameController* gc = GameController::Instance();
    return gc->levelDetail ? std::min(gc->levelDetail->landingPos.y, y) : y;
}

// Runs in every phase, also during a drag, so the history has no gaps from the bot's own activity.
// Velocity comes from the difference of two positions, acceleration from the difference of two
// velocities.
void PlayerBot::TrackSurface() {
    LandingController* land = LandingSurface();
    float dt = eng::Time::deltaTime();
    // A zero time step would divide by zero below. Clearing the flag also makes the next sample
    // start afresh instead of deriving a speed across the gap.
    if (!land || dt <= 0) {
        surfaceSeen_ = false;
        return;
    }
    Vec3 p = land->transform()->position();
    if (surfaceSeen_) {
        Vec3 v = (p - surfacePos_) / dt;
        // Differentiating twice magnifies jitter, so only a fifth of the difference is taken per
        // frame: from 0 towards a steady 5 it goes 1, then 1.8.
        surfaceAcc_ = surfaceAcc_ + ((v - surfaceVel_) / dt - surfaceAcc_) * 0.2f;
        surfaceVel_ = v;
    } else {
        surfaceVel_ = surfaceAcc_ = {};
    }
    surfacePos_ = p;
    surfaceSeen_ = true;
    // Both flags stay set until OnDestination clears them, so a surface pausing at a turning point
    // still counts as moving. Motion before the level is ready is ignored.
    if (levelReady_ && std::fabs(surfaceVel_.y) > 0.05f) sinkSeen_ = true;
    if (levelReady_ && std::fabs(surfaceVel_.x) > 0.05f) driftSeen_ = true;
    GameController* gc = GameController::Instance();
    if (sinkSeen_ && gc->levelDetail) {
        float top = gc->levelDetail->landingPos.y;
        bool atTop = p.y >= top - 0.01f;
        // Counts the step from below to the top, not the time spent resting there, so each return
        // yields one timestamp.
        if (atTop && !wasAtTop_) {
            topTimes_[0] = topTimes_[1];
            topTimes_[1] = eng::Time::time();
        }
        wasAtTop_ = atTop;
    }
    if (levelReady_ && gc->levelDetail) {
        float now = eng::Time::time();
        float center = gc->levelDetail->landingPos.x;
        bool settled = crossTimes_[1] < 0 || now - crossTimes_[1] > 1.0f;  // no double count at the crossing
        // Only a passage from left to right matches, which happens once per back-and-forth cycle.
        // Counting both directions would measure the wrong period.
        if (!history_.empty() && history_.back().second.x < center - 0.01f && p.x >= center - 0.01f && settled) {
            crossTimes_[0] = crossTimes_[1];
            crossTimes_[1] = now;
        }
        // Dropping 500 old samples at once keeps the shifting of the vector rare, and still leaves
        // 1500 for the lookup.
        if (history_.size() >= 2000) history_.erase(history_.begin(), history_.begin() + 500);
        history_.emplace_back(now, p);
    }
}

LandingController* PlayerBot::LandingSurface() const {
    eng::Transform* area = GameController::Instance()->GetLandingAreaTransform();
    return area ? area->gameObject()->GetComponentInChildren<LandingController>() : nullptr;
}

// Aims at a point, then tries launch angles and keeps the one with the best score. It returns
// false when the drift is still unknown or no angle works, and Update then tries again on a later
// frame. The random offset and the choice to miss are drawn anew on each call, so the last pass
// decides.
bool PlayerBot::MakePlan(Plan& plan) {
    auto* s = sling_.get();
    GameController* gc = GameController::Instance();
    const Level& level = *gc->levelDetail;
    Vec3 middle = s->slingshotMiddle();
    plan.press = s->baby->transform()->position();
    // The landing surface: straight down onto whatever is tagged as land near the landing area.
    Vec3 area = level.landingPos;
    if (LandingController* land = LandingSurface()) area = land->transform()->position();
    // Lead a moving surface by where it will be when the character arrives.
    if (driftSeen_) {
        Vec3 ahead;
        // Uses the flight time left by the previous call, which is why Update repeats the planning
        // until that time settles.
        if (!PredictSurface(flightTime_, ahead)) return false;  // learn the drift first
        area.x = ahead.x;
    }
    float x = area.x + eng::Random::Current().Range(-0.3f, 0.3f);
    float y = area.y;
    for (auto& hit : eng::Physics2D::RaycastAll({x, area.y + 20}, {0, -1}, 40))
        if (hit.collider && hit.collider->gameObject()->CompareTag("Iceland")) {
            y = hit.point.y;
            break;
        }
    aimingToMiss_ = eng::Random::Current().value() < missRate;
    if (aimingToMiss_) {
        // A deliberate miss comes down 45% of the way to the land: with the fork at -4 and the
        // area at 6, at 0.5.
        x = middle.x + (area.x - middle.x) * 0.45f;
        y = -1.2f;
    }
    plan.target = {x, y, 0};
    float g = eng::Physics2D::gravity().magnitude();
    float maxValue = s->forceSlider ? s->forceSlider->maxValue() : 3.f;
    eng::Camera* cam = eng::Camera::main();
    Vec3 pressView = cam->WorldToViewportPoint(plan.press);
    float bestScore = 1e9f;
    bool found = false;
    for (float deg = 28; deg <= 62; deg += 2) {
        float th = deg * eng::Mathf::Deg2Rad;
        Vec2 dir{std::cos(th), std::sin(th)};
        Vec3 start = middle - Vec3(dir.x, dir.y, 0) * Tovarn::SlingshootController::kMaxPullRadius;  // a full pull puts the character here
        float dx = plan.target.x - start.x, dy = plan.target.y - start.y;
        // From the throw formula solved for speed: v² = g·dx² / (2·cos²·(dx·tan − dy)). A value of
        // zero or less means the straight line at this angle does not pass above the target, so no
        // speed reaches it.
        float denom = 2 * std::cos(th) * std::cos(th) * (dx * std::tan(th) - dy);
        if (denom <= 0) continue;
        // For dx 10, dy 0, 30 degrees and g 9.81 the denominator is 8.66 and the speed about 10.6.
        float v = std::sqrt(g * dx * dx / denom);
        float value = v / s->maxForce;
        // Close to the slider's maximum there would be no room left for a correction, so such
        // angles are skipped.
        if (value > maxValue * 0.98f) continue;
        // Reverses the force rule of FollowPointer, which multiplies the pointer's viewport travel
        // by the same constant.
        float viewLength = value / Tovarn::SlingshootController::kForcePerViewport;
        // The force comes from how far the pointer travels on screen: find that distance.
        float lo = Tovarn::SlingshootController::kMaxPullRadius, hi = 60;
        auto viewDistance = [&](float r) {
            Vec3 q = middle - Vec3(dir.x, dir.y, 0) * r;
            Vec3 d = cam->WorldToViewportPoint(q) - pressView;
            return std::sqrt(d.x * d.x + d.y * d.y);
        };
        // The bisection needs the wanted distance between its two ends; an angle that cannot
        // bracket it is dropped.
        if (viewDistance(lo) > viewLength || viewDistance(hi) < viewLength) continue;
        for (int i = 0; i < 40; ++i) {
            float mid = (lo + hi) / 2;
            (viewDistance(mid) < viewLength ? lo : hi) = mid;
        }
        // A flatter throw reaches a moving surface sooner, so its lead is more certain.
        float preferred = (level.allowIcelandMove || level.allowIcelandSink) ? 32.f : 45.f;
        // The random part varies the throws among good angles only. With 45 preferred, 44 and 46
        // start at 1 and 42 and 48 at 3, while 40 starts at 5 and cannot beat a 44 that is
        // possible.
        float score = std::fabs(deg - preferred) + eng::Random::Current().Range(0.f, 4.f);
        if (score < bestScore) {
            bestScore = score;
            plan.back = dir;
            plan.reach = lo;
            // Horizontal speed is constant in flight, so distance over that speed is the duration.
            flightTime_ = dx / (v * std::cos(th));
            found = true;
        }
    }
    return found;
}

// The reach may be longer than the pull radius: the slingshot stops the character there but keeps
// counting the pointer's travel as force.
Vec3 PlayerBot::PointerWorld(const Plan& p) const {
    Vec3 middle = sling_->slingshotMiddle();
    return middle - Vec3(p.back.x, p.back.y, 0) * p.reach;
}

// Steps along the same curve the preview uses, starting from where the character really hangs, and
// gives up after 8 seconds of flight.
bool PlayerBot::PredictedLanding(float& x) const {
    auto* s = sling_.get();
    if (!s->_babyToThrow || !s->forceSlider) return false;
    Vec3 start = s->_babyToThrow->transform()->position();
    Vec3 u = s->slingshotMiddle() - start;
    u.z = 0;
    Vec2 v = u.normalized().xy() * (s->maxForce * s->forceSlider->value());
    float g = eng::Physics2D::gravity().magnitude();
    Vec3 prev = start;
    for (float t = 0.02f; t < 8; t += 0.02f) {
        Vec3 p = Tovarn::SlingshootController::PointAt(start, v, t, g);
        // Requires a falling character, so passing the target's height on the way up is not taken
        // for the landing.
        if (p.y < plan_.target.y && prev.y >= plan_.target.y && v.y - g * t < 0) {
            // Interpolates inside the step: from 0.3 down to -0.1 with the target at 0, f is 0.75.
            float f = (prev.y - plan_.target.y) / (prev.y - p.y);
            x = prev.x + (p.x - prev.x) * f;
            return true;
        }
        prev = p;
    }
    return false;
}

void PlayerBot::Update() {
    if (!Slingshot()) return;
    TrackSurface();
    switch (phase_) {
        case Phase::Waiting:
            if (!ReadyToThrow()) return;
            {
                // The aim point depends on the flight time and the flight time on the aim point.
                bool planned = false;
                // Repeats until the flight time changes by less than 0.02 seconds, or four passes
                // are done.
                for (int pass = 0; pass < 4; ++pass) {
                    float before = flightTime_;
                    planned = MakePlan(plan_);
                    if (!planned || std::fabs(flightTime_ - before) < 0.02f) break;
                }
                // Nothing has been pressed yet, so waiting costs nothing: the next frame plans
                // again from fresh samples.
                if (!planned || !TimedForSurface()) return;
            }
            eng::Input::PointerDown(ToScreen(plan_.press));
            frame_ = 0;
            phase_ = Phase::Dragging;
            break;
        case Phase::Dragging: {
            ++frame_;
            float f = std::min(1.f, float(frame_) / kDragFrames);
            Vec3 at = plan_.press + (PointerWorld(plan_) - plan_.press) * f;
            eng::Input::PointerMove(ToScreen(at));
            // The two extra frames hold the pointer at its end point, so the slingshot has
            // processed it before the error is measured. The counter then restarts to count
            // nudges.
            if (frame_ >= kDragFrames + 2) {
                frame_ = 0;
                phase_ = Phase::Adjusting;
            }
            break;
        }
        case Phase::Adjusting: {
            // The preview now shows the real pull: nudge the pointer until it ends on target.
            float x = 0;
            bool ok = PredictedLanding(x);
            float error = ok ? x - plan_.target.x : 0;
            if (ok && std::fabs(error) > 0.12f && ++frame_ < kMaxAdjust) {
                // Landing too far shortens the reach, landing short lengthens it, by 1% per unit
                // of error and at most 8% at a time: an error of 2 turns a reach of 5 into 4.9.
                // The floor keeps the character at full pull.
                plan_.reach = std::max(Tovarn::SlingshootController::kMaxPullRadius, plan_.reach * (1 - std::clamp(error * 0.01f, -0.08f, 0.08f)));
                eng::Input::PointerMove(ToScreen(PointerWorld(plan_)));
                break;
            }
            eng::Input::PointerUp(ToScreen(PointerWorld(plan_)));
            eng::Debug::Log(eng::Format("Autoplay: throw {0} at level {1} towards ({2}, {3}){4}", throws_ + 1,
                                        GameManager::Instance()->currentLevel, plan_.target.x, plan_.target.y,
                                        aimingToMiss_ ? ", into the sea on purpose" : ""));
            ++throws_;
            if (aimingToMiss_) ++misses_;
            phase_ = Phase::Released;
            // Restarts the count for Released, which lets a few frames pass so that the slingshot
            // has seen the release before its state is read.
            frame_ = 0;
            break;
        }
        case Phase::Released:
            // Wait until the slingshot took the release and a new character (or level) comes.
            if (++frame_ > 3 && sling_->slingshotState != SlingshotState::UserPulling) phase_ = Phase::Waiting;
            break;
    }
}
