#pragma once
// The flying carpet and its pots, played like a shell game: the pots pop up, drop back and
// swap places in ten moves while every launcher is locked; then the player may throw. A death
// on the pots pops them again and starts a new shuffle; a landing sinks the carpet.
#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Event.h"

class PotController;

class CarpetController : public eng::Component {
public:
    using CarpetEvents = eng::Event<bool>;
    using PotEvents = eng::Event<>;
    using Arrangement = std::array<int, 3>;

    /// false: the pots are busy and throwing is locked; true: the shuffle is over. Launchers
    /// subscribe to it.
    static CarpetEvents PotAnimationComplete;
    /// A character died on the pots.
    static PotEvents OnPirateLand;
    /// The pots' reveal has ended.
    static PotEvents OnAnimationComplete;

    /// Arrangements in a shuffle, and how far a moving pot may be from its slot to count there.
    static constexpr int kShuffleMoves = 10;
    static constexpr float kArrivedX = 0.055f;
    /// Height the carpet sinks to once a character has landed, and how long that takes.
    static constexpr float kSunkY = 2;
    static constexpr float kSinkSeconds = 2;
    static constexpr size_t kMaxPots = 3;
    static constexpr size_t kSlots = 3;

    std::vector<eng::Ref<PotController>> pots;
    std::vector<eng::Ref<eng::Transform>> positionsTrans;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;

    static void InvokePotAnimationComplete(bool flag);
    static void InvokeAnimationComplete();
    static void InvokeOnPirateLand();
    /// True from a `PotAnimationComplete(false)` until the `true` that ends the shuffle, while
    /// a carpet is in play: a character loaded meanwhile must wait.
    static bool PotsBusy() { return potsBusy_; }

    void ShufflePots();
    void ShuffleList();
    void PopUpSnake();
    void LevelComplete();

    const std::vector<Arrangement>& plan() const { return shufflePositions; }
    bool shuffled() const { return isShuffled; }
    static const std::array<Arrangement, 6>& predefined() { return predefinedPos; }

private:
    eng::Routine ShufflePot();
    eng::Routine StartRotation(Arrangement nextPos);
    eng::Routine Rotate(eng::Ref<eng::Transform> potTrans, eng::Vec3 position);
    eng::Routine LevelCompleteMoveDown();

    std::vector<Arrangement> shufflePositions;
    bool isShuffled = false;
    static constexpr std::array<Arrangement, 6> predefinedPos{
        {{2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {1, 0, 2}, {0, 2, 1}, {0, 1, 2}}};
    static inline bool potsBusy_ = false;
};
