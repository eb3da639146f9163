#pragma once
// Lays the background tiles of the current level range along the voyage: the strip grows
// ahead of the view and is trimmed behind it as the controller's trigger (which travels with
// the view) meets each tile's spawn and destroy colliders. When the ship sets off for a level
// of another range the screen fades out, the strip is rebuilt and the screen fades in.
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {
class Camera;
class Image;
}  // namespace eng

class BackgroundController : public eng::Component {
public:
    using BackgroundChange = eng::Event<int>;

    int currentBG = 0;
    /// One entry per set: x the first level, y the last, both inclusive.
    std::vector<eng::Vec2> bgChangeLevel;
    std::vector<eng::Ref<eng::GameObject>> backgroundPrefab;
    eng::Ref<eng::GameObject> BGs;
    eng::Ref<eng::GameObject> moonObj;
    eng::Color trans{0, 0, 0, 0};
    eng::Color fade{0, 0, 0, 1};
    eng::Ref<eng::Camera> mCamera;
    std::vector<eng::Color> backgroundColor;
    eng::Ref<eng::Image> fadeImage;
    float xPos = 0;
    bool isLevelComplete = false;
    int currentLevel = 0;

    /// Raised with the set index whenever the background is (re)built.
    static inline BackgroundChange OnBackgroundChange;

    /// Tiles stand this far apart; each tile's art spans it.
    static constexpr float kTileWidth = 163.84f;
    /// Seconds of each half of a fade, on unscaled time.
    static constexpr float kLerpTime = 2;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;

    int GetCurrentBG() const;
    void RegenBG();
    void SpawnBackground();
    void NotifyBGChange();
    void CheckForBackgroundChange();
    void LevelComplete();
    void ChangeBackground();
    /// A fade is under way.
    bool fading() const { return fading_; }

private:
    void Init();
    eng::Routine ChangeBG();
    static bool InRange(eng::Vec2 range, int level);

    bool fading_ = false;
};
