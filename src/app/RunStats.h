#pragma once
// The figures of one run, written as JSON at its end (--stats): how long frames took, how much
// they drew, what the textures and the process held.
#include <string>
#include <vector>

class RunStats {
public:
    /// `workSeconds` is the frame's own work (update and drawing); `frameSeconds` adds
    /// presenting and pacing, from one frame's start to the next.
    void AddFrame(double workSeconds, double frameSeconds, int drawCalls);
    /// The first frame was drawn and presented (or, headless, run) now.
    void FirstFrameDone();
    /// Writes the summary; false (with `error`) when the file cannot be written.
    bool Write(const std::string& path, bool headless, std::string& error) const;

    static double SecondsSinceStart();

private:
    std::vector<double> work_, frame_;
    std::vector<int> drawCalls_;
    double firstFrame_ = -1;
};
