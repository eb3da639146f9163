#pragma once
// The share and rate buttons: the system's share sheet (on a desktop, the clipboard) and the
// store page, which has no address yet, so nothing opens.
#include <string>

#include "platform/Component.h"

class ShareAndRateUs : public eng::Component {
public:
    void Share();
    void RateUs();
};
