#pragma once
// First-play hints of the play scene: where to land and how to aim in level 1, the checkpoint
// flag in level 2. Saved counters stop them after a couple of games.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tovarn {

class InstructionController : public eng::Component {
public:
    /// Level-1 hints are offered while hint counter 0 (throws made in level 1) is at most this;
    /// the level-2 hint while hint counter 1 (its showings) is.
    static constexpr int kMaxShownCount = 1;
    /// Game seconds the level-2 hint stays.
    static constexpr float kLevel2HintSeconds = 3;
    static constexpr int kLevel1Counter = 0;
    static constexpr int kLevel2Counter = 1;

    /// 0: the level-1 arrival hint, 1: the level-1 drag hint, 2: the level-2 hint.
    std::vector<eng::Ref<eng::GameObject>> inss;
    bool isLevel1Displayed = false;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetAllOff();
    void OnDestinationReach();
    void BabyDrag();
    void BabyFired(eng::Vec3 endPoint, float offset, float time);
    void DisableIns3();

private:
    static int CurrentLevel();
    void Show(size_t index);
};

}  // namespace Tovarn
