/*
 * Aims and fires the cannon on the ship's deck and keeps it loaded from the crew queue. While the
 * button is held, Update turns the barrel and moves the force slider by one of two input methods,
 * then redraws the dotted preview. Firing launches a fresh copy of piratePrefab with the same
 * angle and force as the preview, and uses up the crew member in the barrel. A shot needs both
 * loaded_ and allowFire: LoadCrewMember fills the first, while the ship's arrival, a character's
 * end and the pots' shuffle control the second.
 */
#include "launch/CanonController.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/HUDPanelControllerEvents.h"
#include "core/SettingPanelControllerEvents.h"
#include "core/Util.h"
#include "landing/CarpetController.h"
#include "landing/ShipController.h"
#include "launch/CanonControllerV2.h"
#include "launch/CharacterConotroller.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "services/SoundManager.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Slider.h"

CanonController::OnPirateFire CanonController::onPirateFire;

namespace {
// Where an unused preview dot waits, out of view.
const eng::Vec3 kParked{100, 100, 100};
// The dots stand in front of the sea and the ship.
constexpr float kDotDepth = 2;
// Flight seconds between neighbouring dots: the first stands at 0.1 s, the second at 0.2 s.
constexpr float kPreviewStep = 0.1f;
// Seconds of real time before the next crew member is in the barrel, as for the slingshot.
constexpr float kLoadDelay = 0.1f;
}  // namespace

void CanonController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("pirateSpawnTrans", pirateSpawnTrans);
    v("diamondParent", diamondParent);
    v("piratePrefab", piratePrefab);
    v("forceSlider", forceSlider);
    v("TrajectoryPointPrefeb", TrajectoryPointPrefeb);
    v("inputMethod", inputMethod);
    v("inputV2", inputV2);
    v("allowTrajectory", allowTrajectory);
    v("maxForce", maxForce);
    v("minRotation", minRotation);
    v("maxRotation", maxRotation);
    v("rotationSmoothness", rotationSmoothness);
    v("charController", charController);
    v("slingshot", slingshot);
    v("slingshotArt", slingshotArt);
    v("canonArt", canonArt);
}

// The checks run in order and stop at the first failure, so later ones can use what earlier ones
// proved, and the deck is taken only when all of them pass.
void CanonController::Awake() {
    if (!eng::RequireRefs(*this, {"pirateSpawnTrans", "diamondParent", "piratePrefab", "forceSlider",
                                  "TrajectoryPointPrefeb", "inputV2", "charController"}))
        return;
    if (!(myAnimator = eng::RequireComponent<eng::Animator>(*this))) return;
    // Start and FirePirate use these two components without checking for them.
    if (!piratePrefab->GetComponent<Pirate>() || !piratePrefab->GetComponent<eng::Rigidbody2D>()) {
        eng::LoadFailed(*this, "piratePrefab", "must be a character template (with a Pirate and a Rigidbody2D)");
        return;
    }
    if (maxForce <= 0) {
        eng::LoadFailed(*this, "maxForce", "must be above 0: it is the impulse per unit of the force slider");
        return;
    }
    // Written as a negated less-than so that equal limits and NaN are refused as well.
    if (!(minRotation < maxRotation)) {
        eng::LoadFailed(*this, "minRotation", "must be below maxRotation");
        return;
    }
    // Aiming and firing both ask this ship whether it is under way.
    shipController = gameObject()->GetComponentInParent<ShipController>();
    if (!shipController) {
        eng::LoadFailed(*this, "shipController", "the cannon must stand on the ship: put it under the object with the ShipController");
        return;
    }
    TakeTheDeck();
}

// The scene carries both launchers; the one not chosen stays out of play.
void CanonController::TakeTheDeck() {
    if (!CannonChosen()) {
        // The art objects are listed separately and switched off one by one; empty entries are
        // skipped.
        for (auto& art : canonArt)
            if (art) art->SetActive(false);
        gameObject()->SetActive(false);
        return;
    }
    // This is only the starting method, V1 for any kind but CannonV2; the settings panel can
    // change it later through OnInputChange.
    inputMethod = chosen_ == LauncherKind::CannonV2 ? InputMethod::V2 : InputMethod::V1;
    if (slingshot) slingshot->SetEnabled(false);
    for (auto& art : slingshotArt)
        if (art) art->SetActive(false);
}

void CanonController::Start() {
    trajectoryPoints.clear();
    for (int i = 0; i < kTrajectoryPoints; ++i) {
        // The dots are made once and reused: GenerateTrajectory moves them and parks the ones it
        // doesn't need.
        eng::GameObject* dot = eng::Instantiate(TrajectoryPointPrefeb.get(), diamondParent.get());
        dot->transform()->SetLocalPosition(kParked);
        if (auto* r = dot->GetComponent<eng::SpriteRenderer>()) r->SetEnabled(false);
        trajectoryPoints.emplace_back(dot);
    }
    // Its mass scales the preview as it will scale the shot.
    eng::GameObject* sample = eng::Instantiate(piratePrefab.get(), pirateSpawnTrans->position(), 0, transform());
    pirateBody = sample->GetComponent<eng::Rigidbody2D>();
    // The sample is never fired. Kinematic and inactive, it stays in the barrel only so that its
    // mass can be read.
    pirateBody->SetBodyType(eng::RigidbodyType2D::Kinematic);
    sample->SetActive(false);
    lastPoint_ = {};
    lastTime_ = 0;
    pointsComputed_ = pointsShown_ = 0;
    // Taken from the barrel as it stands, so a shot fired before any aiming leaves in the
    // direction shown.
    rotationZ = displayedRotation();
    // Firing waits for the ship's arrival or, on a carpet level, for the pots.
    allowFire = false;
}

// Each handler added here is removed in OnDisable, so a new subscription needs a line in both.
void CanonController::OnEnable() {
    HUDPanelControllerEvents::onFireButtonClick += {this, &CanonController::FirePirate};
    Pirate::OnPirateDisableEvent += {this, &CanonController::AllowFire};
    GameController::OnLevelComplete += {this, &CanonController::ResetInput};
    ShipController::DestinationReach += {this, &CanonController::OnShipReachDestination};
    ShipController::WayToDestination += {this, &CanonController::LoadNext};
    GameController::OnPirateDead += {this, &CanonController::PirateDead};
    CarpetController::PotAnimationComplete += {this, &CanonController::AllowFire};
    SettingPanelControllerEvents::InputMethodEvent += {this, &CanonController::OnInputChange};
    SettingPanelControllerEvents::LineChangeEvent += {this, &CanonController::OnLineToggleChange};
}

void CanonController::OnDisable() {
    HUDPanelControllerEvents::onFireButtonClick -= {this, &CanonController::FirePirate};
    Pirate::OnPirateDisableEvent -= {this, &CanonController::AllowFire};
    GameController::OnLevelComplete -= {this, &CanonController::ResetInput};
    ShipController::DestinationReach -= {this, &CanonController::OnShipReachDestination};
    ShipController::WayToDestination -= {this, &CanonController::LoadNext};
    GameController::OnPirateDead -= {this, &CanonController::PirateDead};
    CarpetController::PotAnimationComplete -= {this, &CanonController::AllowFire};
    SettingPanelControllerEvents::InputMethodEvent -= {this, &CanonController::OnInputChange};
    SettingPanelControllerEvents::LineChangeEvent -= {this, &CanonController::OnLineToggleChange};
}

// True selects V1, where the barrel points away from the held pointer; false selects V2, which
// adds up touch movements.
void CanonController::OnInputChange(bool isV1) { inputMethod = isV1 ? InputMethod::V1 : InputMethod::V2; }

// Dots already on screen keep their state until the next GenerateTrajectory applies the flag.
void CanonController::OnLineToggleChange(bool flag) { allowTrajectory = flag; }

void CanonController::AllowFire(bool flag) {
    // A character lost on the pots is let go while they pop up again: only their shuffle's end frees the cannon.
    if (flag && CarpetController::PotsBusy()) return;
    allowFire = flag;
}

void CanonController::OnShipReachDestination() {
    GameController* gc = GameController::Instance();
    // On a carpet level the cannon stays locked here, and AllowFire frees it through
    // PotAnimationComplete once the pots have shuffled.
    if (!gc->levelDetail || gc->levelDetail->landType != LandType::Carpet) allowFire = true;
}

void CanonController::ResetInput() {
    transform()->SetRotation(minRotation);
    // The shot and the preview follow rotationZ, not the transform, so both have to be reset. The
    // preview is rebuilt last, from the new angle and force.
    rotationZ = minRotation;
    forceSlider->SetValue(0);
    GenerateTrajectory();
}

// --- Angles --------------------------------------------------------------------------------

float CanonController::Wrap360(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 on the next line.
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which is returned as 0 to keep the
    // result below 360.
    return a >= 360 ? 0 : a;
}

float CanonController::LerpAngle(float from, float to, float t) {
    // Turns by the shorter way round. From 10 to 350 the difference is 340, which becomes -20, so
    // half way is 0 and not 180. Clamping t keeps a long frame from overshooting.
    float delta = Wrap360(to - from);
    if (delta > 180) delta -= 360;
    return Wrap360(from + delta * eng::Mathf::Clamp01(t));
}

eng::Vec2 CanonController::getVector(float angle) {
    // Angle 0 points straight up, and 270 gives a = 90 degrees, the vector (1, 0), to the right.
    float a = (360 - angle) * eng::Mathf::Deg2Rad;
    return {std::sin(a), std::cos(a)};
}

// To the nearer limit by the shorter arc: straight down (360, wrapped to 0) is nearer the upper.
float CanonController::ClampToLimits(float degrees) const {
    // The limits are compared with an angle from 0 up to 360, so they must be given in that range.
    // With limits of 270 and 350, an angle of 10 is 100 from the lower and 20 from the upper, so
    // it becomes 350.
    float a = Wrap360(degrees);
    if (a >= minRotation && a <= maxRotation) return a;
    auto arc = [](float x, float y) {
        float d = std::fabs(Wrap360(x - y));
        return std::min(d, 360 - d);
    };
    return arc(a, minRotation) <= arc(a, maxRotation) ? minRotation : maxRotation;
}

eng::GameObject* CanonController::loaded() const { return loaded_.get(); }
Pirate* CanonController::fired() const { return fired_.get(); }

// Wrapped so that it can be compared with the limits and blended by LerpAngle.
float CanonController::displayedRotation() const { return Wrap360(transform()->rotation()); }

// --- Aiming --------------------------------------------------------------------------------

void CanonController::Update() {
    // Over the interface the pointer doesn't aim, so pressing a button leaves the angle and the
    // force as they are.
    if (!GameManager::Instance()->isGameRunning || shipController->isShipMoving || Util::IsPointerOverUIObject()) return;
    if (eng::Input::GetMouseButton(0)) mouseState = MouseState::MouseDown;
    else if (eng::Input::GetMouseButtonUp(0)) mouseState = MouseState::MouseUp;
    else mouseState = MouseState::Mouse;
    // Releasing the button changes nothing: the last angle and force stay set for the fire button.
    if (mouseState != MouseState::MouseDown) return;
    if (inputMethod == InputMethod::V1) RotateCanon();
    else if (inputMethod == InputMethod::V2) RotateCanonV2();
    else return;
    GenerateTrajectory();
}

void CanonController::RotateCanon() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    mousePos = cam->ScreenToWorldPoint(eng::Input::mousePosition());
    mousePos.z = 0;
    eng::Vec3 at = transform()->position();
    if (mousePos.x > at.x || mousePos.y > at.y) return;  // aimed only from behind and below
    eng::Vec2 d{mousePos.x - at.x, mousePos.y - at.y};
    diffr = d.magnitude();
    // The barrel points away from the pointer, like a pulled sling. A pointer 3 left and 3 below
    // gives atan2(3, 3) = 45 degrees, less 90 is -45, which LerpAngle wraps to 315: up and to the
    // right.
    float target = std::atan2(-d.y, -d.x) * eng::Mathf::Rad2Deg - 90;
    float step = eng::Time::unscaledDeltaTime();
    // Starts from the angle on screen, which is held to the limits, so an excess beyond them
    // doesn't build up from frame to frame.
    rotationZ = LerpAngle(displayedRotation(), target, step * rotationSmoothness);
    // Only the picture is held to the limits; the shot follows the angle of this frame.
    transform()->SetRotation(ClampToLimits(rotationZ));
    // The pull distance sets the force: the slider eases towards diffr / kDistancePerForce instead
    // of jumping to it.
    forceSlider->SetValue(eng::Mathf::Lerp(forceSlider->value(), diffr / kDistancePerForce, step * kSliderSmoothness));
}

void CanonController::RotateCanonV2() {
    // Here the angle itself is clamped, so the shot and the picture agree, unlike in RotateCanon.
    rotationZ = std::clamp(displayedRotation() + inputV2->touchDeltaV, minRotation, maxRotation);
    transform()->SetRotation(rotationZ);
    float value = forceSlider->value();
    // Blending towards value + delta by the frame time adds delta times that time: a touchDeltaH
    // of 2 over 0.02 s adds 0.04.
    forceSlider->SetValue(eng::Mathf::Lerp(value, value + inputV2->touchDeltaH, eng::Time::unscaledDeltaTime()));
}

void CanonController::GenerateTrajectory() {
    for (auto& dot : trajectoryPoints)
        if (dot) dot->transform()->SetLocalPosition(kParked);
    float mass = pirateBody ? pirateBody->mass() : 1;
    // An impulse divided by mass is a speed, the same one FirePirate's impulse gives the body. A
    // maxForce of 20, a slider at 0.5 and a mass of 2 give 5 units per second.
    eng::Vec2 v = getVector(rotationZ) * (maxForce * forceSlider->value()) / mass;
    eng::Vec3 start = pirateSpawnTrans->position();
    float g = eng::Physics2D::gravity().magnitude();
    float g3 = eng::Physics::gravity().magnitude();
    pointsShown_ = 0;
    float t = kPreviewStep;
    for (int i = 0; i < kTrajectoryPoints; ++i, t += kPreviewStep) {
        eng::Vec3 p = Tovarn::SlingshootController::PointAt(start, v, t, g);
        // The preview ends at the last point that isn't below y = 0. If the very first point is
        // below it, lastPoint_ and lastTime_ keep their earlier values.
        if (p.y < 0) break;
        p.z = kDotDepth;
        // FirePirate hands this point and time to the crew queue and to the subscribers of
        // onPirateFire, so they are worked out even when the dots are hidden.
        lastPoint_ = p;
        lastTime_ = t;
        // Runs on over all calls since Start, while pointsShown_ counts only the current preview.
        ++pointsComputed_;
        ++pointsShown_;
        // A missing dot is skipped without ending the loop, because the later points still have to
        // update lastPoint_.
        if (size_t(i) >= trajectoryPoints.size() || !trajectoryPoints[size_t(i)]) continue;
        eng::Transform* dot = trajectoryPoints[size_t(i)]->transform();
        dot->SetPosition(p);
        if (auto* r = trajectoryPoints[size_t(i)]->GetComponent<eng::SpriteRenderer>()) r->SetEnabled(allowTrajectory);
        // Tilts the dot along the flight at time t: gravity has taken t * g3 off the upward speed,
        // so the dots level out at the top and then point down.
        dot->SetRotation(std::atan2(v.y - t * g3, v.x) * eng::Mathf::Rad2Deg);
    }
}

// --- Firing and the crew -------------------------------------------------------------------

void CanonController::FirePirate() {
    if (shipController->isShipMoving || !allowFire) return;
    // Every shot is a crew member: with none left to load there is nothing to fire.
    if (!loaded_) return;
    float f = forceSlider->value();
    // The crew member in the barrel isn't the one that flies; this copy is, and it has no parent,
    // so it doesn't move with the ship.
    eng::GameObject* copy = eng::Instantiate(piratePrefab.get(), pirateSpawnTrans->position(), 0, nullptr);
    myAnimator->SetTrigger(ANIM_FIRE);
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnCanonFire();
    Pirate* pirate = copy->GetComponent<Pirate>();
    // Enabled as the slingshot enables its character, so it lands and dies by the same rules.
    pirate->MyPrivateEnable();
    eng::Rigidbody2D* body = pirate->body();
    // An impulse moves only a dynamic, simulated body, so both are set before the force is
    // applied.
    body->SetBodyType(eng::RigidbodyType2D::Dynamic);
    body->SetSimulated(true);
    // The same direction and force as in GenerateTrajectory, so changing one without the other
    // would make the preview wrong.
    body->AddForce(getVector(rotationZ) * (f * maxForce), eng::ForceMode2D::Impulse);
    pirate->EnableFlyAnim(true);
    pirate->ResetCollider();
    fired_ = pirate;
    if (onPirateFire.HasSubscribers()) onPirateFire.Raise(lastPoint_, kFiredOffset, lastTime_);
    // The queue gives the one that lands back to the deck after the pick-up.
    charController->OnBabyFired(lastPoint_, kFiredOffset, lastTime_);
    eng::Destroy(loaded_.get());
    // With the barrel empty and allowFire off, a second press does nothing until a crew member is
    // loaded and firing is freed again.
    loaded_ = nullptr;
    allowFire = false;
}

// Loads while the ship is on its way to the stop; the arrival, not the loading, frees the cannon.
void CanonController::LoadNext() { StartCoroutine(LoadCrewMember(false), "LoadCrewMember"); }

void CanonController::PirateDead() {
    StartCoroutine(LoadCrewMember(true), "LoadCrewMember");
    eng::Debug::Log("Loading the cannon");
}

eng::Routine CanonController::LoadCrewMember(bool afterLoss) {
    co_await eng::WaitForSecondsRealtime(kLoadDelay);
    // Checked after the wait, as another load may have filled the barrel meanwhile; taking a
    // second crew member would lose the first.
    if (loaded_) co_return;
    // With nobody left the queue reports it, and the level flow ends the game.
    eng::GameObject* next = charController->GetBaby();
    if (!next) co_return;
    loaded_ = next;
    // Off the deck slot, so the queue's front slot is free for the one walking up.
    next->transform()->SetParent(pirateSpawnTrans.get(), false);
    next->transform()->SetLocalPosition({});
    // Hidden while in the barrel; it stands for the next shot and is destroyed when that shot is
    // fired.
    next->SetActive(false);
    // Called once the crew member has left its slot, so the queue can move the others up.
    charController->ResetCharactersPosition();
    // After a loss the next shot may follow at once, unless the pots are popping up or
    // shuffling again: then their shuffle's end frees it.
    if (afterLoss && !CarpetController::PotsBusy()) allowFire = true;
}
