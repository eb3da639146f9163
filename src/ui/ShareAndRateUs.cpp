#include "ui/ShareAndRateUs.h"

#include "platform/Application.h"
#include "platform/Debug.h"

void ShareAndRateUs::Share() {
    eng::Debug::Log("Share");
    eng::Application::ShareText("");
}

void ShareAndRateUs::RateUs() {
    eng::Debug::Log("Rate Us");
    eng::Application::OpenURL("");
}
