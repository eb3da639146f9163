// Each test runs in its own process; one that opened a GL context skips the leak check at exit,
// because the software GL driver's threads crash the checker there. Every other test is checked.
#include "platform/Window.h"

extern "C" int __lsan_is_turned_off() { return eng::Window::AnyOpened() ? 1 : 0; }
