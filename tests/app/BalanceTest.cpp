#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/Balance.h"
#include "app/Options.h"
#include "support/Harness.h"

namespace {

BalanceSettings Small(int first, int last, int tries) {
    BalanceSettings s;
    s.tries = tries;
    s.firstLevel = first;
    s.lastLevel = last;
    s.assetsDir = testing_support::SourceAssets();
    return s;
}

// A small run: one line per level with its kind, hazards and rates, each rate consistent with
// the counts behind it, and a chart with one line per bot through every level played.
TEST(BalanceReport, ASmallRunReportsEveryLevelAndDrawsBothCurves) {
    BalanceSettings s = Small(4, 5, 2);
    std::vector<int> seen;
    auto levels = RunBalance(s, [&](const LevelBalance& l) { seen.push_back(l.level); });
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(seen, (std::vector<int>{4, 5}));
    EXPECT_EQ(levels[0].kind, "pillar");
    EXPECT_NE(levels[1].hazards, "-") << "level 5 meets the first hazard";
    for (const LevelBalance& l : levels) {
        EXPECT_EQ(l.exactPlays, 2);
        EXPECT_EQ(l.humanPlays, 2);
        EXPECT_LE(l.exactWithinThree, l.exactWins);
        EXPECT_GE(l.exactThrows, l.exactWins) << "a win takes a throw";
        EXPECT_GE(l.humanThrows, l.humanWins);
        EXPECT_GE(l.humanThrowsToWin, l.humanWins);
        EXPECT_GE(l.humanPerThrow(), 0.0);
        EXPECT_LE(l.humanPerThrow(), 1.0);
        EXPECT_EQ(l.exactWins, 2) << "the exact bot wins level " << l.level;
        std::string line = BalanceLine(l);
        EXPECT_NE(line.find(l.kind), std::string::npos) << line;
        EXPECT_NE(line.find(l.hazards), std::string::npos) << line;
        std::ostringstream rate;
        rate << int(100 * l.humanPerThrow() + 0.5) << '%';
        EXPECT_NE(line.find(rate.str()), std::string::npos) << line << " lacks " << rate.str();
    }
    std::string header = BalanceHeader(s);
    EXPECT_NE(header.find("7.0 px"), std::string::npos) << "the human model is stated: " << header;
    std::string svg = BalanceSvg(levels, s);
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // Well formed as far as a chart goes: every element opened is closed or self-closed.
    std::regex open("<([a-z]+)[ >]"), close("</([a-z]+)>"), self("<[a-z]+ [^>]*/>");
    auto count = [&](const std::regex& r) {
        return std::distance(std::sregex_iterator(svg.begin(), svg.end(), r), std::sregex_iterator());
    };
    EXPECT_EQ(count(open), count(close) + count(self));
    std::regex poly("<polyline class=\"(exact|human)\"[^>]*points=\"([^\"]*)\"");
    int polylines = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), poly); it != std::sregex_iterator(); ++it) {
        ++polylines;
        std::string pts = (*it)[2];
        EXPECT_EQ(std::count(pts.begin(), pts.end(), ','), 2) << "a point per level: " << pts;
    }
    EXPECT_EQ(polylines, 2);
}

// The human model's error is really applied: a large one loses throws where none loses none.
TEST(BalanceReport, ALargeAimErrorLosesMoreThanNone) {
    BalanceSettings s = Small(2, 2, 1);
    int exactThrows = 0, exactWins = 0, wildThrows = 0, wildWins = 0;
    s.aimErrorPixels = 60;
    s.releaseErrorSeconds = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        int t = 0;
        exactWins += PlayBalanceLevel(s, 2, false, seed, t);
        exactThrows += t;
        wildWins += PlayBalanceLevel(s, 2, true, seed, t);
        wildThrows += t;
    }
    EXPECT_EQ(exactWins, 4);
    EXPECT_EQ(exactThrows, 4) << "the exact bot wins level 2 at its first throw";
    EXPECT_GT(wildThrows, exactThrows) << "a 60 px error must cost throws";
}

TEST(BalanceReport, OptionsParseTheRunAndRefuseBadValues) {
    std::string error;
    auto o = Options::Parse({"--headless", "--balance", "--tries", "3", "--levels", "2-5", "--balance-svg", "c.svg"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->balance);
    EXPECT_EQ(o->tries, 3);
    EXPECT_EQ(o->firstLevel, 2);
    EXPECT_EQ(o->lastLevel, 5);
    EXPECT_EQ(o->balanceSvg, "c.svg");
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    const Bad bad[] = {{{"--tries", "0"}, "--tries"}, {{"--tries", "x"}, "--tries"},
                       {{"--levels", "5-2"}, "--levels"}, {{"--levels", "0-3"}, "--levels"},
                       {{"--levels", "37"}, "--levels"}, {{"--balance-svg"}, "--balance-svg"}};
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_FALSE(Options::Parse(b.args, error)) << b.args[0];
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

}  // namespace
