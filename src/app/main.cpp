#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/Window.h"

// In sanitizer builds: a run that opened a window skips the leak check at exit, where the
// software GL driver's threads crash the checker.
extern "C" int __lsan_is_turned_off() { return eng::Window::AnyOpened() ? 1 : 0; }

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Options::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "slingahoy: %s\n%s", error.c_str(), Options::Usage().c_str());
        return 1;
    }
    if (options->help) {
        std::fputs(Options::Usage().c_str(), stdout);
        return 0;
    }
    if (options->assetsDir.empty()) options->assetsDir = FindAssetsDir(*options, argv[0]);
    return RunProgram(*options);
}
