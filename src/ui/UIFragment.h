#pragma once
// An overlay over a page, such as the exit dialogue. While it is open its back handler owns the
// back key instead of the page's.
#include "platform/Component.h"

namespace UINavigationSystem {

class UIFragment : public eng::Component {
public:
    /// An overlay that goes away never keeps the back key.
    void OnDestroy() override;

    /// Closes the overlay through the page stack (no click sound).
    virtual void OnBackPress();

    /// Shows or hides the overlay's scene object; nothing when the object is gone.
    void SetActive(bool status);
    void AddToEvent();
    void RemoveFromEvent();
};

}  // namespace UINavigationSystem
