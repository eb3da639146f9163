#pragma once
// The program's command line.
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool offscreen = false;         // draw with SDL's offscreen video driver (screenshots without a display)
    bool help = false;
    long long frames = -1;          // quit after this many frames (-1: run until asked to quit)
    float dt = 0;                   // fixed frame step; 0: headless 1/60, window: measured
    std::string scene;              // first scene; empty: the default
    std::string assetsDir;          // empty: the content shipped with the program
    std::string dataDir;            // empty: the per-user data folder
    std::string logFile;
    unsigned long long seed = 0;
    bool seedGiven = false;
    int width = 1280, height = 720;
    float aspect = 0;               // game area width / height inside the window; 0: the whole window
    std::string aspectText;         // as given, e.g. "4:3"
    std::string screenshot;         // PNG written after the last frame (window mode)
    float fpsCap = -1;              // frames per second at most in a window; -1: the display's refresh rate, 0: no cap
    float rasterScale = 0;          // SVG raster scale; 0: the engine's default
    bool autoplay = false;          // a bot plays through the real input path
    float autoplayMiss = 0;         // fraction of the bot's throws aimed into the sea
    int untilLevel = 0;
    bool balance = false;           // play each level many times with two bots and report the win rates
    int tries = 10;                 // plays per level and bot in the balance report
    std::string balanceSvg = "balance.svg";  // where the balance report draws its curve
    int firstLevel = 1, lastLevel = 36;      // the levels the balance report plays
    float aimError = -1, releaseError = -1;  // the human model's errors; below 0: the report's own
    std::string balanceJson;        // where the balance report also writes its counts; empty: nowhere
    std::vector<std::string> balanceMerge;   // balance runs to join into one report instead of playing
    bool developer = false;         // the play scene opens with its developer panel
    std::string launcher = "slingshot";  // slingshot, cannon-v1 or cannon-v2 on the ship's deck
    std::string ads;                // the test advertisement network's settings for this run
    bool syncSaves = false;         // every save waits for its disk sync on the main thread
    std::string statsFile;          // JSON summary of the run written at exit
    std::string recordFile;         // what the run needs to play itself again
    std::string replayFile;         // a recording to play back
    std::string remote;             // address of the remote settings; empty: the content's remote/ folder             // quit with 0 once this level is completed (3 if the game ends first)

    /// Parses argv; on a bad option returns nullopt and sets `error`.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};
