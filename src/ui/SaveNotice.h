#pragma once
// A small notice in the HUD that tells the player once when progress is not reaching the disk
// (a read-only save, a full disk, a refused write, another copy of the game on the same save)
// and fades away. While a save is outstanding it also asks for it to be tried again now and then.
#include <string>

#include "platform/Component.h"
#include "platform/KeyValueStore.h"

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng

class SaveNotice : public eng::Component {
public:
    eng::Ref<eng::CanvasGroup> group;
    eng::Ref<eng::Text> message;
    /// Real seconds the notice stays fully visible.
    float showSeconds = 8;
    /// Real seconds between two tries of a save that failed.
    float retrySeconds = 5;

    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The words shown for each status; empty where nothing needs saying. Every text of the
    /// notice is here, so a translation has one place to go.
    static std::string MessageFor(eng::SaveState status);
    bool showing() const { return shownFor_ >= 0; }

private:
    void OnSaveStatusChange();

    static constexpr float kFadeSeconds = 0.5f;
    float shownFor_ = -1;
    float sinceRetry_ = 0;
};
