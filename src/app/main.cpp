#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"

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
