/*
 * Feeds argument lists to Options::Parse and checks which launcher comes back, or that the refusal
 * names the option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

TEST(LauncherOption, ChoosesTheLauncherAndRefusesOthers) {
    // The launcher is compared only when ok is true.
    struct Case { std::vector<std::string> args; bool ok; std::string launcher; };
    const Case cases[] = {
        {{}, true, "slingshot"},
        {{"--launcher", "cannon-v1"}, true, "cannon-v1"},
        {{"--launcher", "cannon-v2"}, true, "cannon-v2"},
        {{"--launcher", "slingshot"}, true, "slingshot"},
        {{"--launcher", "cannon"}, false, ""},
        {{"--launcher"}, false, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = Options::Parse(c.args, error);
        // The guard matters because back() on an empty vector is undefined, and the first case has
        // no arguments.
        ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args.back()) << ": " << error;
        if (c.ok) EXPECT_EQ(o->launcher, c.launcher);
        else EXPECT_NE(error.find("--launcher"), std::string::npos) << error;
    }
    EXPECT_NE(Options::Usage().find("\n  --launcher KIND "), std::string::npos);
}

}  // namespace
