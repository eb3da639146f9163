// The baseline the start-up and frame figures are measured against: an SDL2 window with a GL ES 2
// context (desktop GL 2.1 when ES is refused, as the game's window does), one cleared frame
// swapped, then exit. With --frames N it keeps swapping N frames at --fps (default 60), so the
// CPU of an idle capped frame can be compared too. --stats FILE writes the figures the game's
// --stats writes that a bare window has too, measured the same way (frame times, the longest
// frame, time to the first presented frame, peak resident memory).
//
//   barewindow [--size WxH] [--frames N] [--fps F] [--stats FILE]
#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point programStart = Clock::now();

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Nearest-rank percentiles in milliseconds, as the game writes them.
void WriteMillis(FILE* out, const char* name, std::vector<double> s) {
    std::sort(s.begin(), s.end());
    auto at = [&](double p) {
        if (s.empty()) return 0.0;
        size_t rank = std::clamp<size_t>(size_t(std::ceil(p / 100 * double(s.size()))), 1, s.size());
        return std::round(s[rank - 1] * 1e6) / 1e3;
    };
    std::fprintf(out, "  \"%s\": {\"p50\": %g, \"p95\": %g, \"p99\": %g, \"max\": %g},\n", name, at(50), at(95), at(99),
                 at(100));
}
}  // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720, frames = 1;
    double fps = 60;
    const char* statsFile = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--fps")) fps = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--stats")) statsFile = argv[i + 1];
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "barewindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (window && !context) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        context = SDL_GL_CreateContext(window);
    }
    if (!context) {
        std::fprintf(stderr, "barewindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    Uint64 period = fps > 0 ? Uint64(double(SDL_GetPerformanceFrequency()) / fps) : 0;
    Uint64 next = SDL_GetPerformanceCounter();
    std::vector<double> work, whole;
    double firstFrame = -1;
    Clock::time_point frameStart = Clock::now();
    for (int f = 0; f < frames; ++f) {
        Clock::time_point start = Clock::now();
        if (f > 0) whole.push_back(Seconds(frameStart, start));
        frameStart = start;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        work.push_back(Seconds(frameStart, Clock::now()));
        if (firstFrame < 0) firstFrame = Seconds(programStart, Clock::now());
        next += period;
        Uint64 now = SDL_GetPerformanceCounter();
        if (period && next > now) SDL_Delay(Uint32((next - now) * 1000 / SDL_GetPerformanceFrequency()));
    }
    whole.push_back(Seconds(frameStart, Clock::now()));
    glFinish();
    if (statsFile) {
        FILE* out = std::fopen(statsFile, "w");
        if (!out) {
            std::fprintf(stderr, "barewindow: cannot write the statistics file %s (--stats)\n", statsFile);
            return 1;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(out, "{\n  \"frames\": %zu,\n", whole.size());
        WriteMillis(out, "workMs", work);
        WriteMillis(out, "frameMs", whole);
        std::fprintf(out, "  \"drawCallsPerFrame\": {\"median\": 0, \"max\": 0},\n");
        std::fprintf(out, "  \"peakResidentBytes\": %lld,\n", static_cast<long long>(usage.ru_maxrss) * 1024);
        std::fprintf(out, "  \"firstFrameSeconds\": %g\n}\n", std::round(firstFrame * 1e4) / 1e4);
        std::fclose(out);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
