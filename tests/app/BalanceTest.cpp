/*
 * Tests the balance runs, the options that start them and the count files that join them. The
 * first tests play a few real levels with an exact bot and a bot that errs like a human, and
 * compare counts with rates, text lines and the chart. The later ones write count files into a
 * temporary directory and read them back, whole or damaged. Small supplies the settings, and
 * ExpectSameCounts compares one level's results field by field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/Balance.h"
#include "app/Options.h"
#include "support/Harness.h"

namespace {

// The aim and release errors are left at their defaults, so a test that depends on them sets them
// itself.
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
    // The callback gets each level as it is reported; the order in seen must be that of the
    // levels, 4 and then 5.
    auto levels = RunBalance(s, [&](const LevelBalance& l) { seen.push_back(l.level); });
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(seen, (std::vector<int>{4, 5}));
    EXPECT_EQ(levels[0].kind, "pillar");
    EXPECT_NE(levels[1].hazards, "-") << "level 5 meets the first hazard";
    for (const LevelBalance& l : levels) {
        EXPECT_EQ(l.exactPlays, 2);
        EXPECT_EQ(l.humanPlays, 2);
        // Wins within three throws are a part of all wins, so they can't outnumber them.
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
        // Rounds to the nearest whole percent as the line is expected to: a rate of 0.375 gives
        // 37.5 + 0.5 = 38, so "38%" must appear.
        rate << int(100 * l.humanPerThrow() + 0.5) << '%';
        EXPECT_NE(line.find(rate.str()), std::string::npos) << line << " lacks " << rate.str();
    }
    std::string header = BalanceHeader(s);
    // Small sets no aim error, so this also pins the default at 7 pixels.
    EXPECT_NE(header.find("7.0 px"), std::string::npos) << "the human model is stated: " << header;
    std::string svg = BalanceSvg(levels, s);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // Well formed as far as a chart goes: every element opened is closed or self-closed.
    std::regex open("<([a-z]+)[ >]"), close("</([a-z]+)>"), self("<[a-z]+ [^>]*/>");
    auto count = [&](const std::regex& r) {
        return std::distance(std::sregex_iterator(svg.begin(), svg.end(), r), std::sregex_iterator());
    };
    // The opening pattern also matches self-closing tags, hence the sum. A <g> with its </g>
    // counts one on each side, and so does a lone <line x="1"/>.
    EXPECT_EQ(count(open), count(close) + count(self));
    std::regex poly("<polyline class=\"(exact|human)\"[^>]*points=\"([^\"]*)\"");
    int polylines = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), poly); it != std::sregex_iterator(); ++it) {
        ++polylines;
        std::string pts = (*it)[2];
        // Each point is written "x,y" with one comma, so two levels give two commas.
        EXPECT_EQ(std::count(pts.begin(), pts.end(), ','), 2) << "a point per level: " << pts;
    }
    EXPECT_EQ(polylines, 2);
}

// The human model's error is really applied: a large one loses throws where none loses none.
TEST(BalanceReport, ALargeAimErrorLosesMoreThanNone) {
    // One level with one try per call; the loop below gets its variety from four seeds instead.
    BalanceSettings s = Small(2, 2, 1);
    int exactThrows = 0, exactWins = 0, wildThrows = 0, wildWins = 0;
    s.aimErrorPixels = 60;
    // With no release error, any extra throws come from the aim alone.
    s.releaseErrorSeconds = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        int t = 0;
        exactWins += PlayBalanceLevel(s, 2, false, seed, t);
        exactThrows += t;
        // The third argument picks the bot: false plays exactly, true applies the errors set
        // above. Both get the same seed.
        wildWins += PlayBalanceLevel(s, 2, true, seed, t);
        wildThrows += t;
    }
    EXPECT_EQ(exactWins, 4);
    EXPECT_EQ(exactThrows, 4) << "the exact bot wins level 2 at its first throw";
    // Four wins in four throws is the least possible, so the erring bot must need at least five
    // over the same seeds.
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
    // Each case pairs bad arguments with the option the error has to name. They cover a count of
    // zero, a word for a number, a reversed range, levels on either side of the allowed ones,
    // options missing their value and a merge list that names no file.
    const Bad bad[] = {{{"--tries", "0"}, "--tries"}, {{"--tries", "x"}, "--tries"},
                       {{"--levels", "5-2"}, "--levels"}, {{"--levels", "0-3"}, "--levels"},
                       {{"--levels", "37"}, "--levels"}, {{"--balance-svg"}, "--balance-svg"},
                       {{"--balance-json"}, "--balance-json"}, {{"--balance-merge", ","}, "--balance-merge"}};
    for (const Bad& b : bad) {
        // Cleared so that the message of the case before can't satisfy this one.
        error.clear();
        EXPECT_FALSE(Options::Parse(b.args, error)) << b.args[0];
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

// Binary mode keeps the line ends as given. The stream is a temporary that closes at the end of
// its statement, so the text is written out before the path is returned.
std::string WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

// The object's own address is part of the name, so two directories alive at once in one process
// never share a path.
struct TempDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("balance-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Uses EXPECT throughout, so one run shows all the fields that differ and not just the first.
void ExpectSameCounts(const LevelBalance& a, const LevelBalance& b) {
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.hazards, b.hazards);
    EXPECT_EQ(a.exactPlays, b.exactPlays);
    EXPECT_EQ(a.exactWins, b.exactWins);
    EXPECT_EQ(a.exactWithinThree, b.exactWithinThree);
    EXPECT_EQ(a.exactThrows, b.exactThrows);
    EXPECT_EQ(a.humanPlays, b.humanPlays);
    EXPECT_EQ(a.humanWins, b.humanWins);
    EXPECT_EQ(a.humanThrows, b.humanThrows);
    EXPECT_EQ(a.humanThrowsToWin, b.humanThrowsToWin);
}

// Runs over parts of the levels, joined, count exactly what one run over all of them does: the
// seeds of a play do not depend on which levels the run was given.
TEST(BalanceReport, PartsJoinedCountWhatOneRunCounts) {
    TempDir dir;
    BalanceSettings s = Small(5, 6, 2);
    s.aimErrorPixels = 25;  // misses happen, so the human counts differ from play to play
    auto whole = RunBalance(s);
    ASSERT_EQ(whole.size(), 2u);
    std::vector<std::string> parts;
    for (int n : {6, 5}) {  // given out of order: the join sorts by level
        BalanceSettings p = s;
        // Each part differs from the whole run in its levels alone; tries and error sizes stay
        // equal, as joining requires.
        p.firstLevel = p.lastLevel = n;
        parts.push_back(WriteFile(dir.path / ("part" + std::to_string(n) + ".json"), BalanceJson(RunBalance(p), p)));
    }
    BalanceSettings joined;
    std::vector<LevelBalance> levels;
    std::string error;
    ASSERT_TRUE(MergeBalance(parts, joined, levels, error)) << error;
    ASSERT_EQ(levels.size(), 2u);
    for (size_t i = 0; i < 2; ++i) ExpectSameCounts(levels[i], whole[i]);
    EXPECT_EQ(joined.tries, 2);
    EXPECT_EQ(joined.aimErrorPixels, 25);
    // Neither part covers 5 to 6 by itself, so the joined range has to be worked out from both
    // files.
    EXPECT_EQ(joined.firstLevel, 5);
    EXPECT_EQ(joined.lastLevel, 6);
    EXPECT_EQ(BalanceHeader(joined), BalanceHeader(s));
}

// A count file that is damaged, or runs that cannot be joined, give an error naming the file
// and the field, and no levels.
TEST(BalanceReport, JoiningRefusesBadOrMismatchedRuns) {
    TempDir dir;
    BalanceSettings s = Small(1, 1, 3);
    LevelBalance l;
    l.level = 1;
    l.kind = "island";
    l.hazards = "-";
    // The counts agree with each other and with the three tries, so each edit below breaks one
    // rule at a time.
    l.exactPlays = l.humanPlays = 3;
    l.exactWins = l.exactWithinThree = l.exactThrows = 3;
    l.humanWins = 2;
    l.humanThrows = l.humanThrowsToWin = 5;
    const std::string good = BalanceJson({l}, s);
    std::string okPath = WriteFile(dir.path / "ok.json", good);
    {
        // The unedited file must read back first; otherwise the refusals below could come from the
        // base record and not from the edits.
        BalanceSettings back;
        std::vector<LevelBalance> levels;
        std::string error;
        ASSERT_TRUE(ReadBalanceJson(okPath, back, levels, error)) << error;
        ASSERT_EQ(levels.size(), 1u);
        ExpectSameCounts(levels[0], l);
    }
    // Replaces the first match in the good text. A piece that isn't found fails the test here, so
    // a changed file format can't quietly turn a case into an unedited copy.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    // The run with another aim error plays level 2, so that a level played twice can't be the
    // reason for its refusal.
    BalanceSettings other = s;
    other.aimErrorPixels = 9;
    LevelBalance two = l;
    two.level = 2;
    struct Case {
        const char* name;
        std::string text;  // empty: a file that does not exist
        const char* says;
    };
    // The quotes around a field's name matter in the edits: "humanThrows" with its closing quote
    // does not match humanThrowsToWin. That case leaves 1 throw against 2 wins, which no real run
    // can give.
    const Case cases[] = {
        {"missing", "", "cannot read"},
        {"not json", "{ plays", "not a JSON object"},
        {"no model", edited("\"balance\"", "\"model\""), "\"balance\""},
        {"tries a text", edited("\"tries\": 3", "\"tries\": \"3\""), "\"balance.tries\""},
        {"no tries", edited("\"tries\": 3", "\"plays\": 3"), "\"balance.tries\""},
        {"level out of range", edited("\"level\": 1", "\"level\": 40"), "\"levels[0].level\""},
        {"count negative", edited("\"humanWins\": 2", "\"humanWins\": -2"), "\"levels[0].humanWins\""},
        {"count a text", edited("\"exactThrows\": 3", "\"exactThrows\": \"x\""), "\"levels[0].exactThrows\""},
        {"plays unlike tries", edited("\"humanPlays\": 3", "\"humanPlays\": 4"), "levels[0].exactPlays"},
        {"more wins than throws", edited("\"humanThrows\": 5", "\"humanThrows\": 1"), "levels[0]"},
        {"other model", BalanceJson({two}, other), "\"balance.aimErrorPixels\""},
        {"level twice", good, "level 1 was played in"},
    };
    for (const Case& c : cases) {
        std::string bad = (dir.path / (std::string(c.name) + ".json")).string();
        // The case with an empty text writes nothing, so its path leads to no file.
        if (!c.text.empty()) WriteFile(bad, c.text);
        BalanceSettings joined;
        std::vector<LevelBalance> levels;
        std::string error;
        // The good file already holds level 1, so nearly any second file would be refused as a
        // repeat. The checks on the error text below prove that the intended rule was the one that
        // refused it.
        EXPECT_FALSE(MergeBalance({okPath, bad}, joined, levels, error)) << c.name;
        // The first file is readable on its own, yet none of its levels may remain after a failed
        // join.
        EXPECT_TRUE(levels.empty()) << c.name;
        EXPECT_NE(error.find(bad), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
