/*
 * Plays levels with a PlayerBot in a headless world, counts wins and throws, and turns the counts
 * into a printed table, an SVG chart or JSON. RunBalance calls PlayBalanceLevel twice per try,
 * once exact and once with the human errors, and sums the results into one LevelBalance per level.
 * Each play gets its own save folder, world and bot, so no progress carries over. The JSON side
 * works from two field tables shared by writing, reading and joining, and MergeBalance hands back
 * the same settings and levels that the report functions take.
 */
#include "app/Balance.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/GameTypes.h"
#include "app/PlayerBot.h"
#include "core/GameController.h"
#include "core/Level.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/World.h"

namespace {

// There is no default case, so a compiler that checks switches over enums can point out a LandType
// left without a name. A value outside the cases ends at "?".
std::string KindName(LandType t) {
    switch (t) {
        case LandType::Iceland: return "island";
        case LandType::RomanianPillar: return "pillar";
        case LandType::EnemyShip: return "enemy ship";
        case LandType::Carpet: return "carpet";
    }
    return "?";
}

// Lists the hazards in a fixed order: a shark and one jump shark give "shark+jump shark". Fire
// counts on an enemy ship alone, and birds hide attack birds, so those two never appear together.
// With no hazard the result is "-", which keeps the table column filled.
std::string HazardNames(const Level& l) {
    std::vector<std::string> h;
    if (l.landType == LandType::EnemyShip && l.allowFire) h.push_back("cannons");
    if (l.allowShark) h.push_back("shark");
    if (l.allowJumpShark) h.push_back(l.jumpSharkCount > 1 ? "2 jump sharks" : "jump shark");
    if (l.allowOctopus) h.push_back("octopus");
    if (l.allowBird) h.push_back("birds");
    else if (l.allowAttackBird) h.push_back("attack birds");
    std::string out;
    for (auto& s : h) out += (out.empty() ? "" : "+") + s;
    return out.empty() ? "-" : out;
}

// A save folder of its own for each play, gone when the play ends.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path();
        // create_directory returns false when the name is already taken, so the loop draws new
        // numbers until it has made a folder itself. Other failures throw and end the loop.
        for (;;) {
            path = base / ("slingahoy-balance-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path)) break;
        }
    }
    ~ScratchDir() {
        // The error_code overload reports a file system error without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

bool PlayBalanceLevel(const BalanceSettings& s, int level, bool human, unsigned long long seed, int& throws,
                      std::string* kind, std::string* hazards) {
    throws = 0;
    // Declared before the world and so destroyed after it: the folder is removed once the world
    // using the store inside it is gone.
    ScratchDir dir;
    std::string store = (dir.path / "progress.db").string();
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    eng::Debug::SetEchoToStderr(false);  // a play's own lines would drown the report
    struct EchoAgain {
        ~EchoAgain() { eng::Debug::SetEchoToStderr(true); }
    } echoAgain;
    eng::Screen::SetSize(s.width, s.height);
    eng::Screen::SetOffset(0, 0);
    eng::World world;
    world.SetHeadless(true);
    world.SetAssetsRoot(s.assetsDir);
    {
        // Right at the level, with every character on the deck: throws run out by the cap.
        auto kv = eng::KeyValueStore::Open(store);
        // The checkpoint is one below the level to play: level 12 is stored as 11, level 1 as 0.
        kv->SetInt("LevelCheckPoint", level - 1);
        for (int id = 1; id < 8; ++id) kv->SetInt("CharacterPurchased" + std::to_string(id), 1);
        // Flushed because the world gets a store of its own, opened on the same path below.
        kv->Flush();
    }
    world.SetStore(eng::KeyValueStore::Open(store));
    // Seeded before the first scene loads, so that random draws made from the world while loading
    // also follow this play's seed.
    world.random().Seed(seed);
    if (!world.scenes().LoadFirstScene("game")) {
        std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
        return false;
    }
    eng::GameObject* go = world.CreateGameObject("PlayerBot");
    world.DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->untilLevel = level;
    // The exact bot keeps PlayerBot's own error values.
    if (human) {
        bot->aimErrorPixels = s.aimErrorPixels;
        bot->releaseErrorSeconds = s.releaseErrorSeconds;
    }
    // A fixed step ties the play to game time and not to the speed of the machine. The default
    // limit of 300 s comes to about 18000 frames.
    const float dt = 1.f / 60.f;
    bool won = false;
    bool described = false;
    for (int frame = 0; frame < int(s.maxSecondsPerPlay / dt); ++frame) {
        world.Frame(dt);
        // The level detail may not exist in the first frames, so it is looked for until found. A
        // play that ends earlier leaves kind and hazards as the caller passed them.
        if (!described && (kind || hazards)) {
            GameController* gc = GameController::Instance();
            if (gc && gc->levelDetail) {
                if (kind) *kind = KindName(gc->levelDetail->landType);
                if (hazards) *hazards = HazardNames(*gc->levelDetail);
                described = true;
            }
        }
        // Tested before the limits, so a win in the frame that reaches a limit still counts.
        if (bot->targetCompleted()) {
            won = true;
            break;
        }
        // The throw past the cap is not made: the play is lost with the cap's throws.
        if (bot->throws() > s.maxThrows || world.quitRequested() || !world.fatalMessage().empty()) break;
    }
    // With a cap of 6 the loop stops when the bot's count reaches 7, and the play is charged 6.
    throws = std::min(bot->throws(), s.maxThrows);
    if (!world.fatalMessage().empty()) std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
    return won;
}

std::vector<LevelBalance> RunBalance(const BalanceSettings& s, const std::function<void(const LevelBalance&)>& progress) {
    std::vector<LevelBalance> out;
    for (int n = s.firstLevel; n <= s.lastLevel; ++n) {
        LevelBalance l;
        l.level = n;
        for (int i = 0; i < s.tries; ++i) {
            // Base seed 1, level 2, try 3 gives 100003 + 2018 + 3 = 102024. Changing a factor
            // would make new counts differ from saved runs, and the model fields compared on
            // joining would not show it.
            unsigned long long seed = s.seed * 100003ULL + unsigned(n) * 1009ULL + unsigned(i);
            int throws = 0;
            // The first try alone asks for kind and hazards, as they describe the level and not
            // the play.
            bool won = PlayBalanceLevel(s, n, false, seed, throws, i == 0 ? &l.kind : nullptr,
                                        i == 0 ? &l.hazards : nullptr);
            ++l.exactPlays;
            l.exactThrows += throws;
            if (won) ++l.exactWins;
            if (won && throws <= 3) ++l.exactWithinThree;
            // The offset gives the human model another seed than the exact bot had in the same
            // try: 102024 becomes 109943.
            won = PlayBalanceLevel(s, n, true, seed + 7919ULL, throws);
            ++l.humanPlays;
            // Throws of lost plays count here too. A win in 2 throws and a loss with 6 give
            // humanThrows 8 and humanThrowsToWin 2: a rate of 1 in 8 per throw, but a mean of 2
            // throws to win.
            l.humanThrows += throws;
            if (won) {
                ++l.humanWins;
                l.humanThrowsToWin += throws;
            }
        }
        if (progress) progress(l);
        out.push_back(l);
    }
    return out;
}

// The column widths have to match BalanceLine. A percent column is %10s here against %9.0f there,
// because the line adds the percent sign itself.
std::string BalanceHeader(const BalanceSettings& s) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "balance: %d plays per level and bot at %dx%d, at most %d throws a play; human model: normal "
                  "error of %.1f px (per axis, at 720 px high) on the release point and %.2f s on the release "
                  "moment\n%5s  %-10s  %-40s  %10s  %10s  %12s  %12s\n",
                  s.tries, s.width, s.height, s.maxThrows, s.aimErrorPixels, s.releaseErrorSeconds, "level", "kind",
                  "hazards", "exact won", "exact <=3", "human/throw", "human throws");
    return buf;
}

std::string BalanceLine(const LevelBalance& l) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%5d  %-10s  %-40s  %9.0f%%  %9.0f%%  %11.0f%%  %12.2f\n", l.level, l.kind.c_str(),
                  l.hazards.c_str(), 100 * l.exactWinRate(), 100 * l.exactWithinThreeRate(), 100 * l.humanPerThrow(),
                  l.humanMeanThrowsToWin());
    return buf;
}

// Expects the levels in ascending order, as RunBalance and MergeBalance deliver them, since the
// first and last entries set the x range. With no levels it still draws the grid, axes and legend.
std::string BalanceSvg(const std::vector<LevelBalance>& levels, const BalanceSettings& s) {
    const int W = 800, H = 400, left = 60, right = 20, top = 40, bottom = 50;
    const double pw = W - left - right, ph = H - top - bottom;
    int first = levels.empty() ? 1 : levels.front().level, last = levels.empty() ? 1 : levels.back().level;
    // The plot is 720 by 310 px. For levels 1 to 36, level 1 lands at x 60 and level 36 at 780; a
    // single level goes to the middle, 420, which avoids a division by zero.
    auto X = [&](int level) { return left + (last > first ? (level - first) * pw / (last - first) : pw / 2); };
    // SVG y grows downward, so the rate is turned over: 1 gives 40, 0.5 gives 195 and 0 gives 350.
    auto Y = [&](double rate) { return top + (1 - std::clamp(rate, 0.0, 1.0)) * ph; };
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(1);
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
      << ' ' << H << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    o << "  <rect width=\"" << W << "\" height=\"" << H << "\" fill=\"white\"/>\n";
    o << "  <text x=\"" << W / 2 << "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">Win rate per throw, "
      << s.tries << " plays per level</text>\n";
    for (int p = 0; p <= 100; p += 20) {
        o << "  <line x1=\"" << left << "\" y1=\"" << Y(p / 100.0) << "\" x2=\"" << W - right << "\" y2=\""
          << Y(p / 100.0) << "\" stroke=\"#ddd\"/>\n";
        o << "  <text x=\"" << left - 6 << "\" y=\"" << Y(p / 100.0) + 4 << "\" text-anchor=\"end\">" << p
          << "%</text>\n";
    }
    for (const auto& l : levels)
        if (l.level == first || l.level == last || l.level % 5 == 0)
            o << "  <text x=\"" << X(l.level) << "\" y=\"" << H - bottom + 18 << "\" text-anchor=\"middle\">"
              << l.level << "</text>\n";
    o << "  <text x=\"" << left + pw / 2 << "\" y=\"" << H - 12 << "\" text-anchor=\"middle\">level</text>\n";
    o << "  <line x1=\"" << left << "\" y1=\"" << top + ph << "\" x2=\"" << W - right << "\" y2=\"" << top + ph
      << "\" stroke=\"black\"/>\n";
    o << "  <line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left << "\" y2=\"" << top + ph
      << "\" stroke=\"black\"/>\n";
    struct Series {
        const char* name;
        const char* colour;
        double (LevelBalance::*rate)() const;
    };
    // The order matters: the row index picks the polyline's class, "exact" for row 0 and "human"
    // for the next, and the height of the legend entry.
    const Series series[] = {{"exact bot", "#1f5fbf", &LevelBalance::exactPerThrow},
                             {"human model", "#d0541c", &LevelBalance::humanPerThrow}};
    int row = 0;
    for (const Series& sr : series) {
        o << "  <polyline class=\"" << (row == 0 ? "exact" : "human") << "\" fill=\"none\" stroke=\"" << sr.colour
          << "\" stroke-width=\"2\" points=\"";
        for (size_t i = 0; i < levels.size(); ++i)
            o << (i ? " " : "") << X(levels[i].level) << ',' << Y((levels[i].*sr.rate)());
        o << "\"/>\n";
        double ly = top + 14 + row * 16;
        o << "  <line x1=\"" << W - right - 130 << "\" y1=\"" << ly << "\" x2=\"" << W - right - 110 << "\" y2=\""
          << ly << "\" stroke=\"" << sr.colour << "\" stroke-width=\"2\"/>\n";
        o << "  <text x=\"" << W - right - 104 << "\" y=\"" << ly + 4 << "\">" << sr.name << "</text>\n";
        ++row;
    }
    o << "</svg>\n";
    return o.str();
}

namespace {

using nlohmann::json;

// The settings two runs must share for their counts to be joined.
struct ModelField {
    const char* key;
    json (*get)(const BalanceSettings&);
    void (*set)(BalanceSettings&, const json&);
};

// BalanceJson, ReadBalanceJson and MergeBalance walk this table, so a setting added here is
// written, required on reading and compared on joining. The level range is left out because the
// parts to be joined differ in it. Each get must yield a number, as the reader refuses other
// types.
const ModelField kModel[] = {
    {"tries", [](const BalanceSettings& s) { return json(s.tries); },
     [](BalanceSettings& s, const json& j) { s.tries = j.get<int>(); }},
    {"maxThrows", [](const BalanceSettings& s) { return json(s.maxThrows); },
     [](BalanceSettings& s, const json& j) { s.maxThrows = j.get<int>(); }},
    {"aimErrorPixels", [](const BalanceSettings& s) { return json(s.aimErrorPixels); },
     [](BalanceSettings& s, const json& j) { s.aimErrorPixels = j.get<float>(); }},
    {"releaseErrorSeconds", [](const BalanceSettings& s) { return json(s.releaseErrorSeconds); },
     [](BalanceSettings& s, const json& j) { s.releaseErrorSeconds = j.get<float>(); }},
    {"seed", [](const BalanceSettings& s) { return json(s.seed); },
     [](BalanceSettings& s, const json& j) { s.seed = j.get<unsigned long long>(); }},
    {"width", [](const BalanceSettings& s) { return json(s.width); },
     [](BalanceSettings& s, const json& j) { s.width = j.get<int>(); }},
    {"height", [](const BalanceSettings& s) { return json(s.height); },
     [](BalanceSettings& s, const json& j) { s.height = j.get<int>(); }},
    {"maxSecondsPerPlay", [](const BalanceSettings& s) { return json(s.maxSecondsPerPlay); },
     [](BalanceSettings& s, const json& j) { s.maxSecondsPerPlay = j.get<float>(); }},
};

struct CountField {
    const char* key;
    int LevelBalance::*field;
};

// Rates are not stored, since LevelBalance derives them from these counts.
const CountField kCounts[] = {
    {"exactPlays", &LevelBalance::exactPlays}, {"exactWins", &LevelBalance::exactWins},
    {"exactWithinThree", &LevelBalance::exactWithinThree}, {"exactThrows", &LevelBalance::exactThrows},
    {"humanPlays", &LevelBalance::humanPlays}, {"humanWins", &LevelBalance::humanWins},
    {"humanThrows", &LevelBalance::humanThrows}, {"humanThrowsToWin", &LevelBalance::humanThrowsToWin},
};

}  // namespace

std::string BalanceJson(const std::vector<LevelBalance>& levels, const BalanceSettings& s) {
    json model = json::object();
    for (const ModelField& f : kModel) model[f.key] = f.get(s);
    // Each inner brace is a pair led by a string, so the library builds an object here and not an
    // array.
    json out = {{"balance", model}, {"levels", json::array()}};
    for (const LevelBalance& l : levels) {
        json j = {{"level", l.level}, {"kind", l.kind}, {"hazards", l.hazards}};
        for (const CountField& c : kCounts) j[c.key] = l.*c.field;
        out["levels"].push_back(j);
    }
    return out.dump(2) + "\n";
}

bool ReadBalanceJson(const std::string& path, BalanceSettings& s, std::vector<LevelBalance>& levels,
                     std::string& error) {
    levels.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the balance run " + path;
        return false;
    }
    // The last argument turns exceptions off: a syntax error gives a discarded value, which is
    // tested below.
    json j = json::parse(in, nullptr, false);
    auto fail = [&](const std::string& field, const std::string& why) {
        error = path + ": " + (field.empty() ? "" : "the field \"" + field + "\" ") + why;
        return false;
    };
    if (j.is_discarded() || !j.is_object()) return fail("", "is not a JSON object");
    if (!j.contains("balance") || !j["balance"].is_object()) return fail("balance", "is missing or not an object");
    for (const ModelField& f : kModel) {
        const json& m = j["balance"];
        if (!m.contains(f.key) || !m[f.key].is_number()) return fail(std::string("balance.") + f.key, "is missing or not a number");
        // Settings are stored one by one, so a failure further on leaves s partly changed.
        // MergeBalance passes a copy and is not affected.
        f.set(s, m[f.key]);
    }
    if (s.tries < 1) return fail("balance.tries", "must be at least 1");
    if (!j.contains("levels") || !j["levels"].is_array()) return fail("levels", "is missing or not a list");
    for (size_t i = 0; i < j["levels"].size(); ++i) {
        const json& e = j["levels"][i];
        std::string at = "levels[" + std::to_string(i) + "]";
        if (!e.is_object()) return fail(at, "is not an object");
        LevelBalance l;
        // contains comes first because e is const, and the const operator[] must not be given an
        // absent key.
        if (!e.contains("level") || !e["level"].is_number_integer()) return fail(at + ".level", "is missing or not a whole number");
        l.level = e["level"].get<int>();
        if (l.level < 1 || l.level > 36) return fail(at + ".level", "must be a level from 1 to 36");
        for (const char* key : {"kind", "hazards"}) {
            if (!e.contains(key) || !e[key].is_string()) return fail(at + "." + key, "is missing or not a text");
        }
        l.kind = e["kind"].get<std::string>();
        l.hazards = e["hazards"].get<std::string>();
        // Read as long long for the range check, so a number too large for an int is refused
        // before the conversion. The upper bound fits in an int.
        for (const CountField& c : kCounts) {
            if (!e.contains(c.key) || !e[c.key].is_number_integer() || e[c.key].get<long long>() < 0 ||
                e[c.key].get<long long>() > 100000000)
                return fail(at + "." + c.key, "is missing or not a count");
            l.*c.field = e[c.key].get<int>();
        }
        if (l.exactPlays != s.tries || l.humanPlays != s.tries)
            return fail(at + ".exactPlays", "and humanPlays must equal balance.tries");
        // Wins within three are part of the wins, wins part of the plays, and a human win takes at
        // least one throw: 4 human wins on 3 human throws are refused.
        if (l.exactWins > l.exactPlays || l.exactWithinThree > l.exactWins || l.humanWins > l.humanPlays ||
            l.humanWins > l.humanThrows || l.humanThrowsToWin > l.humanThrows)
            return fail(at, "has counts that cannot come from a run");
        levels.push_back(l);
    }
    return true;
}

bool MergeBalance(const std::vector<std::string>& paths, BalanceSettings& s, std::vector<LevelBalance>& levels,
                  std::string& error) {
    levels.clear();
    if (paths.empty()) {
        error = "no balance runs to join";
        return false;
    }
    // Keyed by level, which sorts the result whatever the order of the paths. The path is kept to
    // name the other run when a level comes twice.
    std::map<int, std::pair<LevelBalance, std::string>> byLevel;
    json first;
    std::string firstPath;
    for (const std::string& path : paths) {
        // Starts as a copy, so fields the JSON does not hold, such as assetsDir, keep the caller's
        // values.
        BalanceSettings part = s;
        std::vector<LevelBalance> got;
        if (!ReadBalanceJson(path, part, got, error)) return false;
        json model = json::object();
        for (const ModelField& f : kModel) model[f.key] = f.get(part);
        if (firstPath.empty()) {
            first = model;
            firstPath = path;
            s = part;
        } else {
            for (const ModelField& f : kModel)
                if (model[f.key] != first[f.key]) {
                    error = path + ": the field \"balance." + std::string(f.key) + "\" is " + model[f.key].dump() +
                            " where " + firstPath + " has " + first[f.key].dump() + ": the runs cannot be joined";
                    return false;
                }
        }
        for (const LevelBalance& l : got) {
            // emplace leaves an existing entry alone and returns it, so the message names the path
            // that brought the level first. A level listed twice in one file is caught here too.
            auto [it, fresh] = byLevel.emplace(l.level, std::make_pair(l, path));
            if (!fresh) {
                error = path + ": level " + std::to_string(l.level) + " was played in " + it->second.second + " too";
                return false;
            }
        }
    }
    for (auto& [n, entry] : byLevel) levels.push_back(entry.first);
    // The range runs from the lowest to the highest level and may have gaps: parts 1 to 10 and 20
    // to 30 give 1 and 30.
    s.firstLevel = levels.empty() ? s.firstLevel : levels.front().level;
    s.lastLevel = levels.empty() ? s.lastLevel : levels.back().level;
    return true;
}
