#pragma once
// A run written down so that it can play itself again: the settings that shape it (the seed,
// the first scene, the bot), the save it started from, each frame's step, and every input event
// with the frame it belongs to. One JSON object a line, written as the run goes, so a run that
// crashes still leaves its recording up to the last frame.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"

struct Recording {
    static constexpr int kVersion = 1;

    unsigned long long seed = 0;
    std::string scene;
    bool autoplay = false;
    float autoplayMiss = 0;
    int untilLevel = 0;
    int width = 1280, height = 720;
    float aspect = 0;
    std::string ads;
    std::string remote;
    std::string launcher = "slingshot";  // what stands on the deck: the shots differ
    std::map<std::string, long long> save;  // the store's values at the start
    std::vector<float> steps;               // one per frame
    std::vector<eng::InputEvent> events;    // in the order they were fed
    // frame -> sender -> work items other threads handed over that ran at the frame's start
    std::map<long long, std::map<std::string, size_t>> posts;

    /// Reads a recording; on failure returns nullopt and says which line and field were wrong.
    static std::optional<Recording> Read(const std::string& path, std::string& error);
};

/// Writes a recording line by line.
class Recorder {
public:
    /// Opens `path` afresh and writes the header; false (with `error`) when it cannot.
    bool Open(const std::string& path, const Recording& header, std::string& error);
    void Step(float dt);
    void Event(const eng::InputEvent& e);
    void Posts(long long frame, const std::string& source, size_t count);
    /// Pushes what was written so far to the file (once a frame, so a crash loses little).
    void EndFrame();
    ~Recorder();

private:
    void Line(const std::string& text);
    std::FILE* file_ = nullptr;
};
