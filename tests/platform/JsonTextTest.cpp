/*
 * Checks the refusals of the JSON reader: repeated keys, which it reports with the path of the
 * object holding them, and nesting beyond a fixed depth. ErrorOf turns the thrown LoadError into
 * text, so a table of inputs can be compared with expected messages. The last test follows a
 * refused file into ProjectSettings, which then uses its defaults.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FieldJson.h"
#include "platform/ProjectSettings.h"
#include "support/Harness.h"

using eng::LoadError;
using eng::ParseJsonText;

namespace {

std::string ErrorOf(const std::string& text) {
    try {
        ParseJsonText(text, "x.json");
    } catch (const LoadError& e) {
        return e.what();
    }
    // Empty text means the input parsed.
    return "";
}

struct KeyCase {
    const char* text;
    const char* error;  // empty: parses
};

TEST(JsonText, ARepeatedKeyIsRefusedWhereverItSits) {
    const KeyCase cases[] = {
        {R"({"a": 1, "b": 2, "a": 3})", "x.json: duplicate key \"a\" in the top-level object"},
        {R"({"list": [{"k": 1}, {"k": 2, "j": 0, "k": 3}]})", "x.json: duplicate key \"k\" in list[1]"},
        {R"({"o": {"p": {"q": [[0], [1, {"r": 1, "r": 1}]]}}})", "x.json: duplicate key \"r\" in o.p.q[1][1]"},
        // The same key in sibling or nested objects is no repeat.
        {R"({"list": [{"k": 1}, {"k": 2}], "k": {"k": {"k": 0}}})", ""},
        {R"({"": 1, " ": 2})", ""},
    };
    for (const KeyCase& c : cases) {
        std::string e = ErrorOf(c.text);
        // rfind with position 0 matches only at the start, so the message may go on after the
        // expected part.
        if (!*c.error) EXPECT_EQ(e, "") << c.text;
        else EXPECT_EQ(e.rfind(c.error, 0), 0u) << c.text << "\n" << e;
    }
}

TEST(JsonText, NestingPastTheLimitIsRefusedWithoutWalkingIt) {
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The limit itself is still accepted; one level more is refused. The messages below spell out
    // 512, so they must change together with kMaxJsonDepth.
    EXPECT_EQ(ErrorOf(nested(eng::kMaxJsonDepth)), "");
    std::string past = ErrorOf(nested(eng::kMaxJsonDepth + 1));
    EXPECT_EQ(past.rfind("x.json: values nested more than 512 deep at [0][0][0][0][0][0]...[0]", 0), 0u) << past;
    EXPECT_NE(ErrorOf(nested(200000)).find("nested more than 512 deep"), std::string::npos);
    EXPECT_NE(ErrorOf(std::string(200000, '[')).find("nested more than 512 deep"), std::string::npos)
        << "unclosed text is refused by depth before it ends";
}

TEST(JsonText, ProjectSettingsWithARepeatedKeyFallBackToTheDefaults) {
    testing_support::TempDir content;
    content.Write("settings/project.json", R"({"tags": ["Pirate"], "tags": ["Water"]})");
    eng::LogCapture log;
    eng::ProjectSettings settings;
    EXPECT_FALSE(settings.Load(content.str()));
    EXPECT_TRUE(log.Contains("settings/project.json: duplicate key \"tags\" in the top-level object"));
    EXPECT_TRUE(log.Contains("; using the default tags and layers"));
    // Neither of the two repeated lists may win: not the first, not the last.
    EXPECT_FALSE(settings.HasTag("Pirate"));
    EXPECT_FALSE(settings.HasTag("Water"));
}

}  // namespace
