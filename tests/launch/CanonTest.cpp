/*
 * Drives the cannon through the real play scene with simulated pointer input and fixed frames, and
 * checks how aim, force, permission to fire and crew count change. The fixture picks the launcher,
 * loads the scene and waits until a character is loaded; tests then drag and release through Hold
 * and Let, or set the aim directly and tap the fire button. Angles follow one convention
 * throughout: 270 points right and 360 straight up. The last part feeds altered copies of the
 * scene to the loader and expects it to stop with a message naming the faulty field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/SettingPanelControllerEvents.h"
#include "core/Util.h"
#include "landing/CarpetController.h"
#include "landing/ShipController.h"
#include "launch/CanonController.h"
#include "launch/CanonControllerV2.h"
#include "launch/CharacterConotroller.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "support/PlayScene.h"
#include "support/Subscription.h"
#include "ui/HUDPanelController.h"

using eng::Vec2;
using eng::Vec3;

namespace {

// Frames have a fixed length so that one frame's turn or slider movement can be worked out exactly
// in the expectations.
constexpr float kDt = 1.f / 60.f;

// The launcher is chosen for every scene loaded after it: never left to later tests.
struct LauncherChoice {
    explicit LauncherChoice(LauncherKind kind) { CanonController::Choose(kind); }
    // Goes back to the slingshot by name, not to whatever was chosen earlier, so two of these
    // cannot be nested.
    ~LauncherChoice() { CanonController::Choose(LauncherKind::Slingshot); }
};

TEST(CanonAngles, DirectionWrapAndShorterArc) {
    struct Dir { float angle; Vec2 expected; };
    // The angle less 270 is the elevation: 324 is 54 degrees above level, which gives cos 54 =
    // 0.5878 across and sin 54 = 0.8090 up.
    for (const Dir& c : {Dir{270, {1, 0}}, Dir{324, {0.5878f, 0.8090f}}, Dir{360, {0, 1}}, Dir{315, {0.7071f, 0.7071f}}}) {
        Vec2 v = CanonController::getVector(c.angle);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4) << c.angle;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4) << c.angle;
    }
    struct Lerp { float from, to, t, expected; };
    // The turn takes the shorter way round and the result is wrapped. From 324 to -2 (that is,
    // 358) the gap is 34, so half of it gives 341. From 350 to 10 the halfway point comes out as
    // 0, not 360, and from 10 to 350 the turn runs backwards through zero. A share of 2 is held to
    // 1, so 300 to 280 stops at 280 and does not run on to 260.
    for (const Lerp& c : {Lerp{270, 310, 0.5f, 290}, Lerp{324, -2, 0.5f, 341}, Lerp{350, 10, 0.5f, 0},
                          Lerp{10, 350, 0.25f, 5}, Lerp{300, 280, 2, 280}}) {
        EXPECT_NEAR(CanonController::LerpAngle(c.from, c.to, c.t), c.expected, 1e-3) << c.from << " to " << c.to;
    }
    EXPECT_NEAR(CanonController::Wrap360(-36), 324, 1e-4);
    EXPECT_NEAR(CanonController::Wrap360(720 + 270), 270, 1e-4);
}

// The shipped play scene with the cannon on deck and a few characters to fire.
struct CannonTest : ::testing::Test {
    // Start reads the launcher kind and the crew size once, so a test that wants other values sets
    // them before calling it.
    LauncherKind kind = LauncherKind::CannonV1;
    int crew = 4;
    std::unique_ptr<LauncherChoice> choice;
    std::unique_ptr<testing_support::PlayScene> play;
    CanonController* c = nullptr;
    int shots = 0;
    testing_support::Subscription<Vec3, float, float> onShot{CanonController::onPirateFire,
                                                             [this](Vec3, float, float) { ++shots; }};

    // The launcher is chosen before the scene is built, because the choice only affects scenes
    // loaded later. Purchases are written for ids from 1 up to one less than the crew size: a crew
    // of 4 stores ids 1, 2 and 3, and the remaining member needs no entry.
    void Start() {
        choice = std::make_unique<LauncherChoice>(kind);
        int owned = crew;
        play = std::make_unique<testing_support::PlayScene>([owned](eng::KeyValueStore& store) {
            for (int id = 1; id < owned; ++id) store.SetInt("CharacterPurchased" + std::to_string(id), 1);
        });
        c = play->world().FindObjectOfType<CanonController>();
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(Ready()) << "the cannon never became ready to fire";
    }
    // The scene goes first, while its own launcher is still the chosen one; only then does the
    // choice return to the slingshot.
    void TearDown() override {
        play.reset();
        choice.reset();
    }
    testing_support::Harness& h() { return play->h(); }
    // The level is framed, a crew member is in the barrel and the cannon may fire.
    bool Ready(float seconds = 20) {
        // All four conditions must hold in the same frame: a character can be in the barrel while
        // the ship still sails, and firing can be allowed while the barrel is empty. The result is
        // false if that does not happen within the given seconds.
        return h().StepUntil(
            [&] {
                return play->gm()->isGameRunning && !c->ship()->isShipMoving && c->loaded() && c->allowFire;
            },
            seconds);
    }
    Vec2 Screen(Vec3 world) { return play->Screen(world); }
    Vec3 CannonAt() { return c->transform()->position(); }
    // Leaves the pointer pressed, so a test can go on stepping or moving it; Let ends the press.
    // The world point is turned into a screen point before the frames run, so the pointer stays
    // put on the screen even if the view moves.
    void Hold(Vec3 world, int frames) {
        eng::Input::PointerMove(Screen(world));
        eng::Input::PointerDown(Screen(world));
        for (int i = 0; i < frames; ++i) h().Step(1, kDt);
    }
    void Let(Vec3 world) {
        eng::Input::PointerUp(Screen(world));
        h().Step(1, kDt);
    }
    // A tap on the HUD's fire button with the pointer, as a player gives it.
    void TapFire() {
        auto* hud = play->world().FindObjectOfType<HUDPanelController>();
        auto* rt = dynamic_cast<eng::RectTransform*>(hud->fireButton->transform());
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the button's centre
        // whatever its size or anchoring. A frame runs between press and release so that the
        // interface sees them as two events, and two more follow for the shot to take effect.
        auto corners = rt->worldCorners();
        Vec2 at = (corners[0] + corners[2]) * 0.5f;
        eng::Input::PointerMove(at);
        eng::Input::PointerDown(at);
        h().Step(1, kDt);
        EXPECT_TRUE(Util::IsPointerOverUIObject()) << "the fire button is not under the pointer";
        eng::Input::PointerUp(at);
        h().Step(2, kDt);
    }
    // Sets the aim straight (the aiming has its own tests): `elevation` degrees above level.
    void Aim(float elevation, float force) {
        // The shown rotation and the angle used for the shot are kept apart, so both are set; 30
        // degrees of elevation becomes 300 in each.
        c->transform()->SetRotation(270 + elevation);
        c->rotationZ = 270 + elevation;
        c->forceSlider->SetValue(force);
    }
    // The force that lands a shot at `elevation` degrees on `target`, from where the muzzle is.
    float ForceFor(Vec3 target, float elevation) {
        // Solves the flight path dy = dx tan(th) - g dx² / (2 v² cos²(th)) for the speed v, then
        // turns v into a share of the greatest force through the mass. With g = 10, a target 10
        // away at the same height and an elevation of 45 degrees, v is sqrt(1000 / 10) = 10. The
        // target must lie below the straight line of fire; otherwise the root is of a negative
        // number and the force is not a number.
        Vec3 start = c->pirateSpawnTrans->position();
        float th = elevation * eng::Mathf::Deg2Rad, g = eng::Physics2D::gravity().magnitude();
        float dx = target.x - start.x, dy = target.y - start.y;
        float v = std::sqrt(g * dx * dx / (2 * std::cos(th) * std::cos(th) * (dx * std::tan(th) - dy)));
        return v * c->previewBody()->mass() / c->maxForce;
    }
    Vec3 IslandTop() {
        Vec3 at = play->gc()->GetLandingAreaTransform()->position();
        // The ray starts 20 above the landing area and is 40 long, so it also reaches 20 below it.
        // Hits on other colliders are passed over by their tag; with no tagged hit the area's own
        // position serves as the target.
        for (auto& hit : eng::Physics2D::RaycastAll({at.x, at.y + 20}, {0, -1}, 40))
            if (hit.collider && hit.collider->gameObject()->CompareTag("Iceland")) return {at.x, hit.point.y, 0};
        return at;
    }
};

TEST_F(CannonTest, TheChosenCannonTakesTheSlingshotsPlaceAndShowsTheFireButton) {
    Start();
    auto* sling = play->sling();
    EXPECT_FALSE(sling->isActiveAndEnabled()) << "the slingshot must not take input or load characters";
    ASSERT_EQ(c->slingshotArt.size(), 6u);
    for (auto& art : c->slingshotArt) EXPECT_FALSE(art->activeInHierarchy()) << art->path();
    EXPECT_EQ(c->slingshotArt[2]->path(), "Ship/Slingshot/Front");
    EXPECT_TRUE(play->world().Find("Ship/CanonCarriage")->activeInHierarchy());
    EXPECT_TRUE(play->world().FindObjectOfType<HUDPanelController>()->fireButton->activeInHierarchy());
    EXPECT_EQ(c->inputMethod, InputMethod::V1);
    EXPECT_EQ(c->trajectoryPoints.size(), 30u);
    // The crew member in the barrel left the deck, as the slingshot's pouch takes one.
    EXPECT_EQ(play->queue()->remainingChar, crew - 1);
}

TEST(CannonChoice, WithTheSlingshotChosenTheCannonAndItsButtonStayAway) {
    // No launcher is chosen here: the test rests on the slingshot being the choice that each
    // cannon test leaves behind.
    testing_support::PlayScene play;
    ASSERT_TRUE(play.RunUntilReady());
    eng::Transform* ship = play.world().Find("Ship")->transform();
    EXPECT_FALSE(ship->Find("Canon")->gameObject()->activeInHierarchy());
    EXPECT_FALSE(ship->Find("CanonCarriage")->gameObject()->activeInHierarchy());
    EXPECT_FALSE(play.world().FindObjectOfType<HUDPanelController>()->fireButton->activeInHierarchy());
    EXPECT_TRUE(play.world().Find("Ship/Slingshot/Front")->activeInHierarchy());
}

TEST_F(CannonTest, V1ShowsTheClampedAngleButAimsTheShotWithTheUnclampedOne) {
    Start();
    // Straight below and a little behind: the target is about 358 degrees, beyond 324.
    Vec3 pointer = CannonAt() + Vec3(-0.1f, -3, 0);
    Hold(pointer, 30);
    // atan2(3, 0.1) is about 88.1 degrees; less 90 that is -1.9, which wraps to 358.1. The shown
    // rotation stops at 324 and each frame's turn starts again from there, so the aim stays one
    // frame's turn beyond the limit however long the pointer is held.
    float target = CanonController::Wrap360(std::atan2(3.f, 0.1f) * eng::Mathf::Rad2Deg - 90);
    EXPECT_NEAR(c->displayedRotation(), 324, 1e-3);
    float expected = CanonController::LerpAngle(324, target, kDt * c->rotationSmoothness);
    EXPECT_NEAR(c->rotationZ, expected, 1e-2) << "one frame's turn from the shown 324 towards " << target;
    EXPECT_GT(c->rotationZ, 324);
    // The preview starts along the unclamped angle...
    Vec2 v = CanonController::getVector(c->rotationZ) * (c->maxForce * c->forceSlider->value() / c->previewBody()->mass());
    // The force works as an impulse, so the launch speed is the force divided by the mass. The
    // first dot is the point reached 0.1 seconds into that flight.
    Vec3 first = Tovarn::SlingshootController::PointAt(c->pirateSpawnTrans->position(), v,
                                                       0.1f, eng::Physics2D::gravity().magnitude());
    ASSERT_GT(c->pointsShown(), 0);
    Vec3 dot = c->trajectoryPoints[0]->transform()->position();
    EXPECT_NEAR(dot.x, first.x, 1e-3);
    EXPECT_NEAR(dot.y, first.y, 1e-3);
    EXPECT_NEAR(dot.z, 2, 1e-4);
    // ...and so does the shot.
    float shotAngle = c->rotationZ;
    Let(pointer);
    TapFire();
    ASSERT_NE(c->fired(), nullptr);
    Vec2 vel = c->fired()->body()->velocity();
    Vec2 dir = CanonController::getVector(shotAngle);
    // Both angles are taken with the same argument order, so they compare directly. The margin of
    // 0.03 radians, about 1.7 degrees, allows for gravity bending the path in the frames that have
    // already run since the tap.
    EXPECT_NEAR(std::atan2(vel.x, vel.y), std::atan2(dir.x, dir.y), 0.03) << "fired along the unclamped angle";
}

// The force slider is the slingshot's too; the put-away slingshot must not creak while the cannon aims with it.
TEST_F(CannonTest, AimingTheCannonLeavesTheSlingshotsStretchSoundQuiet) {
    Start();
    auto* sling = play->world().FindObjectOfType<Tovarn::SlingshootController>(true);
    ASSERT_NE(sling, nullptr);
    auto* stretch = sling->GetComponent<eng::AudioSource>();  // the slingshot's own stretch source
    ASSERT_NE(stretch, nullptr);
    // Stopped first, so that anything playing afterwards must have been started by the drag. The
    // check on the slider then shows that the shared control really moved, without which silence
    // would prove nothing.
    stretch->Stop();
    Hold(CannonAt() + Vec3(-2, -2, 0), 20);
    EXPECT_GT(c->forceSlider->value(), 0.1f) << "the drag did not move the slider";
    EXPECT_FALSE(stretch->isPlaying());
    Let(CannonAt() + Vec3(-2, -2, 0));
}

TEST_F(CannonTest, V1SliderFollowsThePointersDistanceOverTwoPointEight) {
    Start();
    Vec3 pointer = CannonAt() + Vec3(-3, -3, 0);  // 45 degrees up, 4.24 units away
    float goal = std::sqrt(18.f) / CanonController::kDistancePerForce;
    Hold(pointer, 1);  // the press counts from this frame
    h().Step(1, kDt);
    float after = c->forceSlider->value();
    EXPECT_NEAR(c->diffr, std::sqrt(18.f), 2e-3);
    // Each frame closes five times the frame's share of the gap.
    h().Step(1, kDt);
    EXPECT_NEAR(c->forceSlider->value(), after + (goal - after) * kDt * 5, 1e-4);
    // At a twelfth of the gap per frame, 240 more frames leave (11/12)^240 of it, less than a
    // billionth, so the slider has in effect arrived.
    h().Step(240, kDt);
    EXPECT_NEAR(c->forceSlider->value(), goal, 1e-3);
    // Equal distances left and below give 45 - 90 = -45, which wraps to 315, inside the limits, so
    // nothing is clamped here.
    EXPECT_NEAR(c->displayedRotation(), 315, 0.05);
    Let(pointer);
}

TEST_F(CannonTest, V1IgnoresAPointerAboveOrToTheRightOfTheCannon) {
    Start();
    Hold(CannonAt() + Vec3(-2, -2, 0), 120);  // a first aim, so a change would show
    Let(CannonAt() + Vec3(-2, -2, 0));
    // The three offsets are only to the right, only above, and both, so each condition is tried
    // alone as well as together. Aim, shown rotation and force are compared separately because one
    // could change without the others.
    for (Vec3 off : {Vec3(1, -2, 0), Vec3(-2, 1, 0), Vec3(1, 1, 0)}) {
        float rotation = c->displayedRotation(), aim = c->rotationZ, force = c->forceSlider->value();
        Hold(CannonAt() + off, 30);
        EXPECT_FLOAT_EQ(c->displayedRotation(), rotation) << off.x << ", " << off.y;
        EXPECT_FLOAT_EQ(c->rotationZ, aim) << off.x << ", " << off.y;
        EXPECT_FLOAT_EQ(c->forceSlider->value(), force) << off.x << ", " << off.y;
        Let(CannonAt() + off);
    }
    // Nor does a press on the interface: the cannon is moved up and right of the checkpoint
    // toggle, so only the interface keeps the press from aiming.
    auto* toggle = dynamic_cast<eng::RectTransform*>(play->world().Find("HUD/TopLeft/CheckpointToggle")->transform());
    auto corners = toggle->worldCorners();
    Vec2 onToggle = (corners[0] + corners[2]) * 0.5f;
    Vec3 behind = eng::Camera::main()->ScreenToWorldPoint({onToggle.x, onToggle.y, 0});
    c->transform()->SetPosition({behind.x + 3, behind.y + 0.5f, 0});
    float rotation = c->displayedRotation(), force = c->forceSlider->value();
    eng::Input::PointerMove(onToggle);
    eng::Input::PointerDown(onToggle);
    h().Step(30, kDt);
    EXPECT_TRUE(Util::IsPointerOverUIObject());
    EXPECT_FLOAT_EQ(c->displayedRotation(), rotation);
    EXPECT_FLOAT_EQ(c->forceSlider->value(), force);
    eng::Input::PointerUp(onToggle);
    h().Step(1, kDt);
}

TEST_F(CannonTest, V2UpwardSwipeOfHalfAUnitTurnsFiveDegreesAndRightwardUnitRaisesTheForceTargetByFive) {
    kind = LauncherKind::CannonV2;
    Start();
    ASSERT_EQ(c->inputMethod, InputMethod::V2);
    auto* swipe = c->inputV2.get();
    // The press starts above the cannon, where the first input method would ignore it: a swipe is
    // measured by its movement, not by where it lies relative to the cannon.
    Vec3 from = CannonAt() + Vec3(-4, 3, 0);
    Hold(from, 2);
    float rotation = c->displayedRotation();
    ASSERT_NEAR(rotation, 270, 1e-3);
    eng::Input::PointerMove(Screen(from + Vec3(0, 0.5f, 0)));
    h().Step(1, kDt);
    EXPECT_NEAR(swipe->touchDeltaV, 5, 1e-3);
    // Half a unit gave 5 degrees, so a whole one is worth 10. If the resting pointer's last
    // movement were applied again in these frames, the rotation would reach 280 or more.
    h().Step(2, kDt);  // held still: the turn is read in the same or the next frame, once
    EXPECT_NEAR(c->displayedRotation(), rotation + 5, 1e-3);
    EXPECT_NEAR(c->rotationZ, rotation + 5, 1e-3);

    float force = c->forceSlider->value();
    eng::Input::PointerMove(Screen(from + Vec3(1, 0.5f, 0)));
    h().Step(1, kDt);
    EXPECT_NEAR(swipe->touchDeltaH, 5, 1e-3);
    // The swipe raises the slider's target by 5, and one frame covers a sixtieth of that, so the
    // value grows by about 0.083. Applying it in both frames would double this.
    h().Step(2, kDt);
    // The slider moves a frame's share of the way to its value + 5.
    EXPECT_NEAR(c->forceSlider->value(), force + 5 * kDt, 1e-4);
    // A swipe down past the lower limit stops at 270.
    eng::Input::PointerMove(Screen(from + Vec3(1, -5, 0)));
    // The pointer has dropped 5.5 units since its last position, worth 55 degrees at 10 per unit,
    // while the barrel stood only 5 above its lower limit.
    h().Step(3, kDt);
    EXPECT_NEAR(c->displayedRotation(), 270, 1e-3);
    Let(from + Vec3(1, -5, 0));
    EXPECT_FALSE(swipe->isTouchDown);
}

TEST_F(CannonTest, SettingsHandlersSwitchTheMethodAndThePreview) {
    Start();
    // True selects the first input method and false the second; the test ends on true because the
    // drags below need the first one.
    c->OnInputChange(false);
    EXPECT_EQ(c->inputMethod, InputMethod::V2);
    c->OnInputChange(true);
    EXPECT_EQ(c->inputMethod, InputMethod::V1);
    for (bool shown : {false, true}) {
        c->OnLineToggleChange(shown);
        Hold(CannonAt() + Vec3(-2, -2, 0), 3);
        // With the line switched off the points are still laid out and counted; only their sprites
        // are disabled. A test for visibility therefore has to look at the renderer, not at the
        // count.
        ASSERT_GT(c->pointsShown(), 0);
        EXPECT_EQ(c->trajectoryPoints[0]->GetComponent<eng::SpriteRenderer>()->enabled(), shown);
        Let(CannonAt() + Vec3(-2, -2, 0));
    }
}

TEST_F(CannonTest, TheDeveloperPanelAndTheCarpetReachTheCannonThroughTheirEvents) {
    Start();
    SettingPanelControllerEvents::InputMethodEvent.Raise(false);
    EXPECT_EQ(c->inputMethod, InputMethod::V2);
    SettingPanelControllerEvents::InputMethodEvent.Raise(true);
    EXPECT_EQ(c->inputMethod, InputMethod::V1);
    SettingPanelControllerEvents::LineChangeEvent.Raise(false);
    EXPECT_FALSE(c->allowTrajectory);
    SettingPanelControllerEvents::LineChangeEvent.Raise(true);
    EXPECT_TRUE(c->allowTrajectory);

    // Firing is allowed first, so that the refusal below can only come from the event. Once the
    // pots have blocked the cannon, only their own completion may free it again.
    c->AllowFire(true);
    CarpetController::InvokePotAnimationComplete(false);
    EXPECT_FALSE(c->allowFire) << "the pots' shuffle left the cannon free";
    // A character lost on the pots is let go during their new reveal; that must not free it.
    Pirate::OnPirateDisableEvent.Raise(true);
    EXPECT_FALSE(c->allowFire) << "a character's loss freed the cannon while the pots were busy";
    CarpetController::InvokePotAnimationComplete(true);
    EXPECT_TRUE(c->allowFire);
}

TEST_F(CannonTest, TheFireButtonFiresOncePerArrivalAndNothingWhileTheShipMoves) {
    Start();
    Aim(30, 0.4f);
    // A tap refused because the ship is moving must not use up the permission: it stays true, and
    // the next tap at rest fires. The shot itself clears it, which is why the second of the two
    // taps in a row does nothing.
    c->ship()->isShipMoving = true;
    TapFire();
    EXPECT_EQ(shots, 0) << "fired while the ship moves";
    EXPECT_TRUE(c->allowFire);
    c->ship()->isShipMoving = false;
    TapFire();
    TapFire();
    EXPECT_EQ(shots, 1) << "a second tap without an arrival fired again";
    EXPECT_FALSE(c->allowFire);
    c->AllowFire(false);
    EXPECT_FALSE(c->allowFire);
}

TEST_F(CannonTest, AnArrivalFreesTheCannonExceptOnCarpetLevelsWhereThePotsDo) {
    Start();
    LandType original = play->gc()->levelDetail->landType;
    struct Case { LandType land; bool freed; };
    for (Case k : {Case{LandType::Iceland, true}, Case{LandType::RomanianPillar, true}, Case{LandType::Carpet, false}}) {
        play->gc()->levelDetail->landType = k.land;
        // Each case starts blocked, so a true afterwards must come from the arrival. On a carpet
        // level the arrival leaves the cannon blocked, since the pots may still be moving.
        c->AllowFire(false);
        c->OnShipReachDestination();
        EXPECT_EQ(c->allowFire, k.freed) << int(k.land);
        c->AllowFire(true);  // as the carpet does once its pots stop
        EXPECT_TRUE(c->allowFire);
    }
    // The level data was changed in place, so the original land type is put back.
    play->gc()->levelDetail->landType = original;
}

TEST_F(CannonTest, AShotLandsOnTheIslandCompletesTheLevelAndTheCannonResets) {
    Start();
    int completed = 0;
    testing_support::Subscription onDone(GameController::OnLevelComplete, [&] { ++completed; });
    Vec3 top = IslandTop();
    Aim(40, ForceFor(top, 40));
    TapFire();
    ASSERT_EQ(shots, 1);
    Pirate* p = c->fired();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isEnabled) << "a fired character takes part in contacts";
    // The event is counted, not just flagged, and the wait is in simulated time: it ends as soon
    // as the landing is reported or gives up after 8 seconds.
    ASSERT_TRUE(h().StepUntil([&] { return completed > 0; }, 8)) << "the shot never completed the level";
    EXPECT_TRUE(p->levelComplete);
    EXPECT_NEAR(c->displayedRotation(), c->minRotation, 1e-3);
    EXPECT_EQ(c->forceSlider->value(), 0);
    // Picked up, the crew member goes back on deck, and the next one sails in the barrel.
    ASSERT_TRUE(Ready());
    // The landed character rejoins the crew, so with the next one loaded the deck again holds 3 of
    // 4. A landing costs nobody, unlike a shot into the sea.
    EXPECT_EQ(play->queue()->remainingChar, crew - 1);
    EXPECT_EQ(play->gm()->currentLevel, 2);
}

TEST_F(CannonTest, ShotsLostToTheSeaCountAgainstTheCrewAndTheLastEndsTheGame) {
    // Of two characters one is in the barrel and one on deck. After the first loss the second is
    // loaded and the deck count is 0, yet the game goes on, because the loaded one still has its
    // shot. Only its loss reports that all are gone.
    crew = 2;
    Start();
    int lost = 0, allGone = 0;
    testing_support::Subscription onLost(GameController::OnPirateDead, [&] { ++lost; });
    testing_support::Subscription onAll(CharacterConotroller::OnAllBabyDead, [&] { ++allGone; });
    Vec3 sea = CannonAt() + Vec3(5, 0, 0);
    sea.y = -1.5f;
    Aim(30, ForceFor(sea, 30));
    TapFire();
    ASSERT_TRUE(h().StepUntil([&] { return lost == 1; }, 6)) << "a shot into the sea was not lost";
    ASSERT_TRUE(h().StepUntil([&] { return c->loaded() && c->allowFire; }, 2)) << "no next crew member after a loss";
    EXPECT_EQ(play->queue()->remainingChar, 0);
    EXPECT_EQ(allGone, 0);
    Aim(30, ForceFor(sea, 30));
    TapFire();
    ASSERT_TRUE(h().StepUntil([&] { return lost == 2; }, 6));
    ASSERT_TRUE(h().StepUntil([&] { return allGone == 1; }, 2)) << "the last loss did not end the game";
    // Two more seconds run to show that the end is final: nobody is loaded and no further shot is
    // counted.
    h().Step(120, kDt);
    EXPECT_EQ(c->loaded(), nullptr);
    EXPECT_FALSE(play->gm()->isGameRunning);
    EXPECT_EQ(shots, 2);
}

// --- Bad content -----------------------------------------------------------------------------

namespace fs = std::filesystem;
using nlohmann::json;

// Builds a content folder that differs from the source in one file. The scenes folder is created
// for real, so the altered scene can be written there without touching the source; everything else
// is a link, which avoids copying the assets.
void Mirror(const fs::path& from, const fs::path& to, const std::string& scene) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        std::string name = entry.path().filename().string();
        if (name == "scenes") {
            fs::create_directories(to / name);
            for (const auto& s : fs::directory_iterator(entry.path()))
                if (s.path().filename() == "game.json") std::ofstream(to / name / "game.json") << scene;
                else fs::create_symlink(s.path(), to / name / s.path().filename());
        } else {
            fs::create_symlink(entry.path(), to / name);
        }
    }
}

// Returns a reference into the document, so edits through it change the scene that is later
// written out. A missing list reads as null and is simply not looped over, so a renamed object
// ends in the exception and not in a test that alters nothing.
json& CannonComponent(json& doc) {
    for (auto& root : doc["objects"])
        if (root["name"] == "Ship")
            for (auto& child : root["children"])
                if (child["name"] == "Canon")
                    for (auto& comp : child["components"])
                        if (comp["type"] == "CanonController") return comp;
    throw std::runtime_error("no cannon in the play scene");
}

struct BrokenCannon {
    const char* name;
    std::function<void(json&)> edit;
    const char* field;
    const char* problem;
};
// The test library finds this by argument type and prints the case's name in place of the raw
// bytes of the struct. It has to stay in the same namespace as the struct.
void PrintTo(const BrokenCannon& b, std::ostream* os) { *os << b.name; }

class CannonContent : public ::testing::TestWithParam<BrokenCannon> {};

TEST_P(CannonContent, StopsTheLoadNamingTheCannonAndTheField) {
    const BrokenCannon& b = GetParam();
    std::ifstream in(testing_support::SourceAssets() + "/scenes/game.json");
    json doc = json::parse(in);
    b.edit(doc);
    testing_support::TempDir content;
    Mirror(testing_support::SourceAssets(), content.path(), doc.dump(2));
    testing_support::Harness h(content.str());
    // The result is not checked, since a failed load is the aim; the message and the exit code
    // decide.
    h.Load("game");
    h.Step(2);
    const std::string& message = h.world().fatalMessage();
    // The object's path is left without its closing quote, so a longer path starting the same way
    // matches too. The field's closing quote is included, so that name must match in full.
    for (std::string part : {std::string("scenes/game.json"), std::string("object 'Ship/Canon"),
                             std::string("field '") + b.field + "'", std::string(b.problem)})
        EXPECT_NE(message.find(part), std::string::npos) << part << " missing in: " << message;
    EXPECT_EQ(h.world().exitCode(), 2);
}

// The returned function keeps only the pointer, so the name must outlive it, as the string
// literals in the table do.
auto DropField(const char* field) {
    return [field](json& doc) { CannonComponent(doc).erase(field); };
}

// The cases cover three kinds of fault: a required field removed, a reference set to a template of
// the wrong kind, and a number at the edge of its range, where 0 itself must be refused.
const BrokenCannon kBrokenCannons[] = {
    {"NoMuzzle", DropField("pirateSpawnTrans"), "CanonController.pirateSpawnTrans", "is not set"},
    {"NoSwipeMeasurer", DropField("inputV2"), "CanonController.inputV2", "is not set"},
    {"NoCrew", DropField("charController"), "CanonController.charController", "is not set"},
    {"NoForceSlider", DropField("forceSlider"), "CanonController.forceSlider", "is not set"},
    {"FiresNoCharacter", [](json& doc) { CannonComponent(doc)["piratePrefab"] = {{"template", "prefabs/TrajectoryDot"}}; },
     "CanonController.piratePrefab", "must be a character template"},
    {"NoForce", [](json& doc) { CannonComponent(doc)["maxForce"] = 0; }, "CanonController.maxForce", "must be above 0"},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CannonContent, ::testing::ValuesIn(kBrokenCannons),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
