#pragma once
// The share and rate buttons: the system's share sheet (on a desktop, the clipboard) and the
// store page, which has no address yet, so nothing opens.
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

class MainmenuPanelController;
namespace eng {
class Text;
}

class ShareAndRateUs : public eng::Component {
public:
    /// Leads the shared text.
    std::string gameName;
    /// The menu whose page address follows the name.
    eng::Ref<MainmenuPanelController> menu;
    /// Shown for a moment once the text was handed over.
    eng::Ref<eng::GameObject> sharedNotice;
    /// The notice's label, which repeats what was shared.
    eng::Ref<eng::Text> sharedText;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;

    /// The name and the page address, as they are shared.
    std::string ShareMessage() const;
    void Share();
    void RateUs();
};
