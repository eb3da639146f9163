#pragma once
// How the level flow opens the revive offer without knowing the play scene's panel switcher,
// which sits above it: the switcher registers itself here while it is enabled.
class RevivePanelPort {
public:
    virtual ~RevivePanelPort() = default;
    virtual void ActivateRewarePanel(bool status) = 0;

    static RevivePanelPort* current() { return current_; }
    static void SetCurrent(RevivePanelPort* p) { current_ = p; }

private:
    static inline RevivePanelPort* current_ = nullptr;
};
