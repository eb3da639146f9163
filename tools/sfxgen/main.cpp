// Writes every sound of the game as a WAV file, or checks that the committed files are what
// this program makes (so a change to a recipe is never forgotten in the assets).
//
//   sfxgen OUT_DIR            write all sounds into OUT_DIR
//   sfxgen --check DIR        exit 1 if any file in DIR differs from a fresh render
//   sfxgen --only NAME ...    restrict either mode to the named sounds
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Sounds.h"
#include "Wav.h"

namespace {

std::vector<uint8_t> Render(const sfx::SoundDef& s) {
    sfx::Buffer b = s.make(s.rate, s.variant);
    if (s.loop) {
        sfx::HighPassLoop(b, s.rate, 25);
    } else {
        sfx::HighPassInPlace(b, s.rate, 25);
        sfx::TrimTail(b, s.rate, -66);
        sfx::FadeEdges(b, s.rate, 0.002, std::min(0.03, 0.25 * double(b.size()) / s.rate));
    }
    sfx::Normalize(b, s.peakDb);
    return sfx::EncodeWav(b, s.rate);
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Usage() {
    std::fprintf(stderr, "usage: sfxgen [--check] DIR [--only NAME...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string dir;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check")) check = true;
        else if (!std::strcmp(argv[i], "--only")) {
            while (i + 1 < argc && argv[i + 1][0] != '-') only.push_back(argv[++i]);
        } else if (argv[i][0] == '-') return Usage();
        else if (dir.empty()) dir = argv[i];
        else return Usage();
    }
    if (dir.empty()) return Usage();
    std::filesystem::create_directories(dir);
    int differing = 0;
    for (const sfx::SoundDef& s : sfx::AllSounds()) {
        if (!only.empty() && std::find(only.begin(), only.end(), s.name) == only.end()) continue;
        auto path = std::filesystem::path(dir) / (s.name + ".wav");
        std::vector<uint8_t> bytes = Render(s);
        if (check) {
            if (ReadAll(path) != bytes) {
                std::fprintf(stderr, "%s differs from what sfxgen makes; run sfxgen %s\n", path.string().c_str(),
                             dir.c_str());
                ++differing;
            }
            continue;
        }
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        std::printf("%-20s %6.2f s\n", s.name.c_str(), double(bytes.size() - 44) / 2 / s.rate);
    }
    if (check) std::printf("%s\n", differing ? "sounds differ" : "sounds match their recipes");
    return differing ? 1 : 0;
}
