#pragma once
// The figures of one run, written as JSON at its end (--stats): how long frames took, how much
// they drew and allocated, what the textures and the process held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class RunStats {
public:
    /// What unsettles the frames after it: they build and load rather than play (in order of
    /// weight: a frame with several reasons is named by the first).
    enum class Unsettler : std::uint8_t { None, RunStart, SceneLoad, LevelStart, LevelSetUp };
    /// A frame is steady once this much game time has passed since the last unsettled frame.
    static constexpr double kSettleSeconds = 2.0;

    RunStats();
    /// `workSeconds` is the frame's own work (update and drawing); `frameSeconds` adds
    /// presenting and pacing, from one frame's start to the next; `stepSeconds` is the time the
    /// frame advanced the game by. The heap allocations since the last call are the frame's.
    void AddFrame(double workSeconds, double frameSeconds, int drawCalls, double stepSeconds);
    /// The frame running now (the one the next AddFrame adds) loads a scene (which ends the level
    /// in play) or sets up a level.
    void Unsettle(Unsettler why);
    /// Level `level` starts in the frame running now: this and later frames are its, for the
    /// figures of each level.
    void LevelStarted(int level);
    /// The first frame was drawn and presented (or, headless, run) now.
    void FirstFrameDone();
    /// Atlas pages alive at the end: GL textures the sprites share, counted with `textures`.
    void SetAtlasPages(int pages, long long bytes);

    nlohmann::json Summary(bool headless) const;
    /// Writes the summary; false (with `error`) when the file cannot be written.
    bool Write(const std::string& path, bool headless, std::string& error) const;

    static double SecondsSinceStart();

private:
    struct Frame {
        float work, whole;
        int drawCalls;
        std::uint32_t allocations;
        Unsettler unsettled;
        bool steady;
        std::int16_t level;
    };
    std::vector<Frame> frames_;
    std::size_t allocationsMark_;
    Unsettler pending_ = Unsettler::RunStart;
    double sinceUnsettled_ = 0;
    int level_ = 0;
    bool levelStartedNow_ = false;
    double firstFrame_ = -1;
    int atlasPages_ = 0;
    long long atlasBytes_ = 0;
};
