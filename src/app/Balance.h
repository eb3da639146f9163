#pragma once
// The balance report: each level played many times from its own start, by the exact bot and by
// one whose hand errs as a person's does, with the win rates per level and a chart of the curve.
#include <functional>
#include <string>
#include <vector>

struct BalanceSettings {
    int tries = 10;              // plays of each level by each bot
    int firstLevel = 1, lastLevel = 36;
    int maxThrows = 6;           // a play that has not won after this many throws is lost
    float aimErrorPixels = 7;    // the human model: normal error on the release point, per axis
    float releaseErrorSeconds = 0.1f;  // and on the moment of release
    unsigned long long seed = 1;
    int width = 1280, height = 720;    // the game area the pointer must stay in
    std::string assetsDir;
    float maxSecondsPerPlay = 300;     // game seconds before a play counts as lost
};

struct LevelBalance {
    int level = 0;
    std::string kind, hazards;
    int exactPlays = 0, exactWins = 0, exactWithinThree = 0, exactThrows = 0;
    int humanPlays = 0, humanWins = 0, humanThrows = 0, humanThrowsToWin = 0;

    double exactWinRate() const { return exactPlays ? double(exactWins) / exactPlays : 0; }
    double exactWithinThreeRate() const { return exactPlays ? double(exactWithinThree) / exactPlays : 0; }
    double exactPerThrow() const { return exactThrows ? double(exactWins) / exactThrows : 0; }
    double humanPerThrow() const { return humanThrows ? double(humanWins) / humanThrows : 0; }
    /// Mean throws of the human model's won plays; 0 when none was won.
    double humanMeanThrowsToWin() const { return humanWins ? double(humanThrowsToWin) / humanWins : 0; }
};

/// One play of `level` from its start; returns whether it was won and sets the throws made.
bool PlayBalanceLevel(const BalanceSettings& s, int level, bool human, unsigned long long seed, int& throws,
                      std::string* kind = nullptr, std::string* hazards = nullptr);
/// Plays every level of the range; `progress` sees each level as it is done.
std::vector<LevelBalance> RunBalance(const BalanceSettings& s,
                                     const std::function<void(const LevelBalance&)>& progress = {});
/// The printed table: a header line, then one line per level.
std::string BalanceHeader(const BalanceSettings& s);
std::string BalanceLine(const LevelBalance& l);
/// The curve as an SVG chart: level on x, win rate per throw on y, one line per bot.
std::string BalanceSvg(const std::vector<LevelBalance>& levels, const BalanceSettings& s);

/// A run's model and counts as JSON, so that runs over parts of the campaign can be joined.
/// Each play's seed depends only on the base seed, the level and the play's index, so joined
/// parts count exactly what one run over all their levels would.
std::string BalanceJson(const std::vector<LevelBalance>& levels, const BalanceSettings& s);
/// Reads what BalanceJson wrote; on bad content returns false and names the file and the field.
bool ReadBalanceJson(const std::string& path, BalanceSettings& s, std::vector<LevelBalance>& levels,
                     std::string& error);
/// Joins the runs in `paths` (same model, seed and plays; no level twice) into one, by level.
bool MergeBalance(const std::vector<std::string>& paths, BalanceSettings& s, std::vector<LevelBalance>& levels,
                  std::string& error);
