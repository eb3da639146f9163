#pragma once
// Birds crossing in front of the camera: the controller under the camera sends out waves and
// replaces each bird that finishes its flight pattern; a bird flies one pattern and goes. All
// bird timing is on real time.
#include <memory>
#include <vector>

#include "core/Enums.h"
#include "core/Level.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {
class SpriteRenderer;
}

class BirdController;

class Bird : public eng::Component {
public:
    using BirdEvent = eng::Event<>;
    /// Raised by each bird that finishes its pattern.
    static BirdEvent OnBirdMovementComplete;

    eng::SpriteRenderer* myRenderer = nullptr;
    float leftSideXPos = 0;
    float rightSideXPos = 0;
    MovementType currentType = MovementType::InOut;
    MovementStage currentStage = MovementStage::One;
    float birdWidth = 0;
    float startPosX = 0;
    float flyHeight = 0;
    std::shared_ptr<Level> levelDetails;
    float xOffset = -5;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Init();
    void SetBird(float posX);
    void StartTurn(MovementType moveType, bool spawnRight);
    void Move(eng::Vec3 destination, float time);
    void OnMoveComplete(eng::Vec3 destPos);
    void TurnComplete();

    /// Local x where the leg in flight ends, and real-time seconds it has left.
    float legTargetX() const { return legTarget_.x; }
    float legSecondsLeft() const;
    /// Where the bird will be (local to the controller) `realSeconds` from now, following its
    /// pattern; false when it will have finished by then.
    bool PredictLocal(float realSeconds, eng::Vec3& out) const;

private:
    /// Where the leg after the one ending at `x` ends, or false when the pattern finishes there.
    bool NextLeg(float x, MovementStage stage, float& next) const;
    eng::Vec3 legTarget_{};
    eng::Vec3 legDestination_{};  // the leg's end as given to Move
    double legEndsAt_ = 0;
    int tween_ = 0;
    friend class BirdController;
    // The controller that flies it again when its pattern ends (none: it goes).
    eng::Ref<BirdController> home_;
    const eng::GameObject* template_ = nullptr;
    int ownChildren_ = 0;  // more means it carries someone off, who goes with it
};

/// The attack-bird template's kind: it flies exactly as a bird does.
class AttackBird : public Bird {
public:
    bool attackMode = false;
    eng::Ref<eng::GameObject> pirate;
    void Visit(eng::FieldVisitor& v) override;
};

class BirdController : public eng::Component {
public:
    eng::Ref<eng::GameObject> birdPrefab;
    eng::Ref<eng::GameObject> attackBirdPrefab;
    float spawnWait = 0;
    eng::Ref<eng::GameObject> currentPirate;
    bool spawnRight = false;
    MovementType currentType = MovementType::InOut;
    int spawnCount = 0;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;

    void StartSpawnBird();
    void OnMovementComplete();
    void SetPirate(eng::GameObject* pirate);
    void ResetPirate(bool flag);
    void Distroy();

    /// Birds spawned by this controller since it was made.
    int birdsSpawned() const { return birdsSpawned_; }

private:
    friend class Bird;
    /// One spawn sequence: draws the pattern anew when due, then, `spawnWait` later, sends out
    /// `count` birds.
    void SpawnBird(int count);
    /// Runs every waiting spawn sequence in one routine: a routine for each would allocate
    /// whenever a bird finishes in play.
    eng::Routine SpawnWaiting();
    void KeepSpawning();
    struct Waiting {
        double dueAt;
        long long frame;  // the frame it began in; it ends in a later one
        int count;
    };
    std::vector<Waiting> waiting_;
    bool spawning_ = false;
    void PutAway(Bird* bird);
    eng::GameObject* TakeBird(const eng::Ref<eng::GameObject>& tmpl);
    std::vector<eng::Ref<eng::GameObject>> resting_;
    void DrawType();
    void BirdTouched(eng::GameObject* other);
    std::shared_ptr<Level> level_;
    int birdsSpawned_ = 0;
};
