#pragma once
// The cannon on the ship's deck, the launcher that can stand in for the slingshot: the player
// aims it by dragging behind and below it (V1) or by swiping (V2), reads the force on the HUD's
// slider and fires with the HUD's fire button. Each shot takes the next crew member off the
// deck, as the slingshot does, and fires it as a fresh character that lands and dies by the
// same rules as a thrown one.
#include <vector>

#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace eng {
class Animator;
class Rigidbody2D;
class Slider;
}  // namespace eng
namespace Tovarn {
class SlingshootController;
}
class ShipController;
class CharacterConotroller;
class CanonControllerV2;
class Pirate;

/// Which launcher the play scene puts on the deck.
enum class LauncherKind { Slingshot, CannonV1, CannonV2 };

class CanonController : public eng::Component {
public:
    using OnPirateFire = eng::Event<eng::Vec3, float, float>;
    static OnPirateFire onPirateFire;

    static constexpr const char* ANIM_FIRE = "Fire";
    /// Preview dots of the cannon.
    static constexpr int kTrajectoryPoints = 30;
    /// `V1`: the slider follows the pointer's distance from the cannon divided by this.
    static constexpr float kDistancePerForce = 2.8f;
    /// `V1`: the slider's approach rate, per second of real time.
    static constexpr float kSliderSmoothness = 5;
    /// The offset announced with the preview's end point at a shot.
    static constexpr float kFiredOffset = -1.5f;

    /// The launcher of every play scene loaded from now on (the settings panel's choice of
    /// method changes a cannon in play through `OnInputChange`).
    static void Choose(LauncherKind kind) { chosen_ = kind; }
    static LauncherKind Chosen() { return chosen_; }
    static bool CannonChosen() { return chosen_ != LauncherKind::Slingshot; }

    eng::Vec3 mousePos{};
    float diffr = 0;
    eng::Ref<eng::Transform> pirateSpawnTrans;
    eng::Ref<eng::Transform> diamondParent;
    eng::Ref<eng::GameObject> piratePrefab;
    eng::Ref<eng::Slider> forceSlider;
    eng::Ref<eng::GameObject> TrajectoryPointPrefeb;
    InputMethod inputMethod = InputMethod::V1;
    eng::Ref<CanonControllerV2> inputV2;
    bool allowTrajectory = true;
    float maxForce = 12;
    float rotationZ = 270;
    float minRotation = 270, maxRotation = 324;
    float rotationSmoothness = 20;
    bool allowFire = false;
    MouseState mouseState = MouseState::Mouse;
    std::vector<eng::Ref<eng::GameObject>> trajectoryPoints;
    /// The crew on deck: each shot takes the next one (set in the scene).
    eng::Ref<CharacterConotroller> charController;
    /// The slingshot this cannon replaces when chosen, and the objects that draw it.
    eng::Ref<Tovarn::SlingshootController> slingshot;
    std::vector<eng::Ref<eng::GameObject>> slingshotArt;
    /// The cannon's own pieces that do not turn with it (its carriage).
    std::vector<eng::Ref<eng::GameObject>> canonArt;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void FirePirate();
    void OnInputChange(bool isV1);
    void OnLineToggleChange(bool flag);
    void ResetInput();
    void AllowFire(bool flag);
    void OnShipReachDestination();

    /// The aim direction of an angle in the cannon's convention (270 right, 360 up).
    static eng::Vec2 getVector(float angle);
    /// The shorter-arc interpolation of angles in degrees, the result in [0, 360).
    static float LerpAngle(float from, float to, float t);
    /// An angle in degrees brought into [0, 360).
    static float Wrap360(float degrees);

    /// `degrees` held to [`minRotation`, `maxRotation`] along the circle.
    float ClampToLimits(float degrees) const;
    /// The cannon's displayed rotation, in [0, 360).
    float displayedRotation() const;
    ShipController* ship() const { return shipController; }
    eng::Rigidbody2D* previewBody() const { return pirateBody; }
    /// The crew member waiting in the barrel; null while none is loaded.
    eng::GameObject* loaded() const;
    /// The character of the latest shot; null before the first or once it is gone.
    Pirate* fired() const;
    eng::Vec3 lastPoint() const { return lastPoint_; }
    float lastTime() const { return lastTime_; }
    int pointsShown() const { return pointsShown_; }

private:
    void TakeTheDeck();
    void RotateCanon();
    void RotateCanonV2();
    void GenerateTrajectory();
    void LoadNext();
    void PirateDead();
    eng::Routine LoadCrewMember(bool afterLoss);

    static inline LauncherKind chosen_ = LauncherKind::Slingshot;

    eng::Animator* myAnimator = nullptr;
    eng::Rigidbody2D* pirateBody = nullptr;
    ShipController* shipController = nullptr;
    eng::Ref<eng::GameObject> loaded_;
    eng::Ref<Pirate> fired_;
    eng::Vec3 lastPoint_{};
    float lastTime_ = 0;
    int pointsComputed_ = 0;
    int pointsShown_ = 0;
};
