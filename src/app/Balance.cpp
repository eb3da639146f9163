#include "app/Balance.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

std::string KindName(LandType t) {
    switch (t) {
        case LandType::Iceland: return "island";
        case LandType::RomanianPillar: return "pillar";
        case LandType::EnemyShip: return "enemy ship";
        case LandType::Carpet: return "carpet";
    }
    return "?";
}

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
        for (;;) {
            path = base / ("slingahoy-balance-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path)) break;
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

bool PlayBalanceLevel(const BalanceSettings& s, int level, bool human, unsigned long long seed, int& throws,
                      std::string* kind, std::string* hazards) {
    throws = 0;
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
        kv->SetInt("LevelCheckPoint", level - 1);
        for (int id = 1; id < 8; ++id) kv->SetInt("CharacterPurchased" + std::to_string(id), 1);
        kv->Flush();
    }
    world.SetStore(eng::KeyValueStore::Open(store));
    world.random().Seed(seed);
    if (!world.scenes().LoadFirstScene("game")) {
        std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
        return false;
    }
    eng::GameObject* go = world.CreateGameObject("PlayerBot");
    world.DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->untilLevel = level;
    if (human) {
        bot->aimErrorPixels = s.aimErrorPixels;
        bot->releaseErrorSeconds = s.releaseErrorSeconds;
    }
    const float dt = 1.f / 60.f;
    bool won = false;
    bool described = false;
    for (int frame = 0; frame < int(s.maxSecondsPerPlay / dt); ++frame) {
        world.Frame(dt);
        if (!described && (kind || hazards)) {
            GameController* gc = GameController::Instance();
            if (gc && gc->levelDetail) {
                if (kind) *kind = KindName(gc->levelDetail->landType);
                if (hazards) *hazards = HazardNames(*gc->levelDetail);
                described = true;
            }
        }
        if (bot->targetCompleted()) {
            won = true;
            break;
        }
        // The throw past the cap is not made: the play is lost with the cap's throws.
        if (bot->throws() > s.maxThrows || world.quitRequested() || !world.fatalMessage().empty()) break;
    }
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
            unsigned long long seed = s.seed * 100003ULL + unsigned(n) * 1009ULL + unsigned(i);
            int throws = 0;
            bool won = PlayBalanceLevel(s, n, false, seed, throws, i == 0 ? &l.kind : nullptr,
                                        i == 0 ? &l.hazards : nullptr);
            ++l.exactPlays;
            l.exactThrows += throws;
            if (won) ++l.exactWins;
            if (won && throws <= 3) ++l.exactWithinThree;
            won = PlayBalanceLevel(s, n, true, seed + 7919ULL, throws);
            ++l.humanPlays;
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

std::string BalanceHeader(const BalanceSettings& s) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "balance: %d plays per level and bot at %dx%d, at most %d throws a play; human model: normal "
                  "error of %.1f px (per axis, at 720 px high) on the release point and %.2f s on the release "
                  "moment\n%5s  %-10s  %-28s  %10s  %10s  %12s  %12s\n",
                  s.tries, s.width, s.height, s.maxThrows, s.aimErrorPixels, s.releaseErrorSeconds, "level", "kind",
                  "hazards", "exact won", "exact <=3", "human/throw", "human throws");
    return buf;
}

std::string BalanceLine(const LevelBalance& l) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%5d  %-10s  %-28s  %9.0f%%  %9.0f%%  %11.0f%%  %12.2f\n", l.level, l.kind.c_str(),
                  l.hazards.c_str(), 100 * l.exactWinRate(), 100 * l.exactWithinThreeRate(), 100 * l.humanPerThrow(),
                  l.humanMeanThrowsToWin());
    return buf;
}

std::string BalanceSvg(const std::vector<LevelBalance>& levels, const BalanceSettings& s) {
    const int W = 800, H = 400, left = 60, right = 20, top = 40, bottom = 50;
    const double pw = W - left - right, ph = H - top - bottom;
    int first = levels.empty() ? 1 : levels.front().level, last = levels.empty() ? 1 : levels.back().level;
    auto X = [&](int level) { return left + (last > first ? (level - first) * pw / (last - first) : pw / 2); };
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
