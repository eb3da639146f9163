#pragma once
// A full-screen page of the menu. While it is the top page its back handler owns the back key;
// pushes and pops on the page stack move that subscription.
#include "platform/Component.h"

namespace UINavigationSystem {

class UIScreen : public eng::Component {
public:
    /// The back key on this page opens or closes the exit dialogue instead of closing the page.
    bool hasExitDialouge = false;

    void Visit(eng::FieldVisitor& v) override;
    /// A page that goes away never keeps the back key.
    void OnDestroy() override;

    /// The page's back handler: closes the page (or toggles the exit dialogue).
    virtual void OnBackPress();

    /// Shows or hides the page's scene object.
    void SetActive(bool status);
    /// Subscribes this page's back handler to the back key.
    void AddToEvent();
    void RemoveFromEvent();
};

}  // namespace UINavigationSystem
