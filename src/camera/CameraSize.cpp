/*
 * Sorts the screen's width over height into named bands, from which isIpad picks out the three
 * squarest.
 */
#include "camera/CameraSize.h"

#include "platform/Screen.h"

float CameraSize::ScreenAspect() { return float(eng::Screen::width()) / float(eng::Screen::height()); }

const char* CameraSize::AspectClass(float a) {
    // The bands leave gaps: 1.3 lies between 5:4 and 4:3 and gives null, which isIpad takes as not
    // a tablet.
    if (a >= ASPECT_5_4 && a < 1.26f) return "5:4";
    if (a >= ASPECT_4_3 && a < 1.4f) return "4:3";
    if (a >= ASPECT_3_2 && a < 1.58f) return "3:2";
    if (a >= ASPECT_16_10 && a < 1.7f) return "16 :10";
    if (a >= ASPECT_16_9 && a < 1.8f) return "16:9";
    return nullptr;
}

bool CameraSize::isIpad() {
    const char* c = AspectClass(ScreenAspect());
    if (!c) return false;
    // A string_view compares the text; comparing the pointers would not.
    std::string_view s(c);
    return s == "5:4" || s == "4:3" || s == "3:2";
}

void CameraSize::SetOrthoGraphicSize() {
    float a = ScreenAspect();
    eng::Debug::Log(eng::Format("Current Aspect Ration{0}", a));
    if (const char* c = AspectClass(a)) eng::Debug::Log(c);
}
