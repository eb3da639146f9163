#pragma once
// The checkpoint toggle as a player finds it on screen. The HUD (interface folder, above this
// one) implements it, so the bot presses the toggle a player presses without including the HUD.
namespace eng {
class Toggle;
}  // namespace eng

class CheckpointToggleSource {
public:
    /// The toggle that plants a flag at the next level completion, or null.
    virtual eng::Toggle* CheckpointToggle() const = 0;

protected:
    ~CheckpointToggleSource() = default;
};
