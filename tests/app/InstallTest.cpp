// The installed program: `cmake --install` into a scratch prefix lays out the program, its
// content, the desktop entry, the icon and the fonts' licence, and the program started through
// the PATH from elsewhere plays from the installed content.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Harness.h"

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

int Shell(const std::string& cmd) {
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Install, APrefixHoldsEverythingAndTheProgramPlaysFromIt) {
    TempDir dir;
    fs::path prefix = dir.path() / "prefix";
    fs::path build = fs::path(SLINGAHOY_PROGRAM).parent_path();
    std::string out = (dir.path() / "install.txt").string();
    ASSERT_EQ(Shell("cmake --install \"" + build.string() + "\" --prefix \"" + prefix.string() + "\" >\"" + out + "\" 2>&1"), 0)
        << Slurp(out);
    for (const char* file : {"bin/slingahoy", "share/slingahoy/assets/scenes/game.json",
                             "share/slingahoy/assets/Levels/Level36.json", "share/slingahoy/assets/fonts/OFL.txt",
                             "share/slingahoy/assets/fonts/NotoSans-Regular.ttf", "share/applications/slingahoy.desktop",
                             "share/icons/hicolor/scalable/apps/slingahoy.svg", "share/doc/slingahoy/fonts-OFL.txt"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    std::string entry = Slurp(prefix / "share/applications/slingahoy.desktop");
    EXPECT_NE(entry.find("Exec=slingahoy"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=slingahoy"), std::string::npos) << entry;

    // Found through the PATH, started from another folder: only its own path leads to the content.
    std::string err = (dir.path() / "err.txt").string();
    std::string play = "cd / && env PATH=\"" + (prefix / "bin").string() + ":$PATH\" slingahoy --headless --frames 30 --data-dir \"" +
                       (dir.path() / "data").string() + "\" 2>\"" + err + "\" >/dev/null";
    ASSERT_EQ(Shell(play), 0) << Slurp(err);
    // The installed content is the one read: without its menu scene the start fails, naming it.
    fs::remove(prefix / "share/slingahoy/assets/scenes/Main.json");
    EXPECT_EQ(Shell(play), 2) << Slurp(err);
    EXPECT_NE(Slurp(err).find("Main"), std::string::npos) << Slurp(err);
}

}  // namespace
