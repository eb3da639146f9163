/*
 * Stores each raster as a fixed header followed by raw pixels, in a file named by the hash of the
 * SVG text and the size. Read accepts a file only when its header matches the request and all the
 * pixels are there; Write puts a finished file in place by renaming it. Each call copies the
 * folder name under a mutex first, so the file work itself runs without the lock.
 */
#include "platform/render/RasterCache.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <vector>

namespace eng {

namespace {

namespace fs = std::filesystem;

// Written and read as raw memory, so field order, types and the machine's byte order are the file
// format. A change here needs another kMagic.
struct Header {
    char magic[4];
    std::uint32_t width, height;
    std::uint64_t textSize, textHash;
};
// Raised whenever the rasterizing changes what a size holds: older entries are made again.
constexpr char kMagic[4] = {'S', 'A', 'R', '2'};

std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}
// Touch this only while holding FolderMutex.
std::string& Folder() {
    static std::string f;
    return f;
}

// Names the file and is checked again in the header. Two texts can share a hash, so the header
// holds the text's size as well.
std::uint64_t Hash(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

fs::path EntryPath(const std::string& folder, std::uint64_t hash, int width, int height) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(hash), width, height);
    return fs::path(folder) / name;
}

}  // namespace

void RasterCache::SetFolder(std::string folder) {
    std::lock_guard lock(FolderMutex());
    Folder() = std::move(folder);
}

std::string RasterCache::folder() {
    std::lock_guard lock(FolderMutex());
    return Folder();
}

bool RasterCache::Read(const std::string& svgText, int width, int height, Bitmap& out) {
    std::string dir = folder();
    if (dir.empty() || width <= 0 || height <= 0) return false;
    std::uint64_t hash = Hash(svgText);
    std::ifstream in(EntryPath(dir, hash, width, height), std::ios::binary);
    if (!in) return false;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, 4) != 0 ||
        h.width != std::uint32_t(width) || h.height != std::uint32_t(height) || h.textSize != svgText.size() ||
        h.textHash != hash)
        return false;
    // Filled aside and moved into `out` only once all pixels are read, so a file cut short leaves
    // `out` as it was.
    Bitmap b;
    b.width = width;
    b.height = height;
    b.rgba.resize(size_t(width) * size_t(height) * 4);
    if (!in.read(reinterpret_cast<char*>(b.rgba.data()), std::streamsize(b.rgba.size()))) return false;
    in.close();
    out = std::move(b);
    // Its time says when it was last used: Trim keeps what is still read.
    std::error_code ec;
    fs::last_write_time(EntryPath(dir, hash, width, height), fs::file_time_type::clock::now(), ec);
    return true;
}

std::uintmax_t RasterCache::Trim(std::uintmax_t maxBytes, std::chrono::hours maxAge) {
    std::string dir = folder();
    if (dir.empty()) return 0;
    struct Entry {
        fs::path path;
        fs::file_time_type used;
        std::uintmax_t bytes;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    auto now = fs::file_time_type::clock::now();
    // An error in `ec` ends the walk; one in `e` concerns a single file, which another process may
    // have removed meanwhile, and only skips that file.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        fs::file_time_type used = it->last_write_time(e);
        if (e) continue;
        std::string name = it->path().filename().string();
        if (name.find(".raster.tmp") != std::string::npos) {
            // Another run may be writing it this moment; an hour old, it was left behind.
            if (now - used > std::chrono::hours(1)) fs::remove(it->path(), e);
            continue;
        }
        // Files of other kinds in the folder are left alone and not counted.
        if (it->path().extension() != ".raster") continue;
        std::uintmax_t bytes = it->file_size(e);
        if (e) continue;
        if (now - used > maxAge) {
            fs::remove(it->path(), e);
            continue;
        }
        entries.push_back({it->path(), used, bytes});
    }
    std::uintmax_t total = 0;
    for (const Entry& e : entries) total += e.bytes;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    // Least recently used first: entries of 100, 80 and 60 MB against a limit of 192 MB lose only
    // the first, leaving 140.
    for (const Entry& e : entries) {
        if (total <= maxBytes) break;
        std::error_code r;
        // A file that could not be removed stays in the total, so the next one is tried as well.
        if (fs::remove(e.path, r)) total -= e.bytes;
    }
    return total;
}

void RasterCache::Write(const std::string& svgText, const Bitmap& pixels) {
    std::string dir = folder();
    if (dir.empty() || pixels.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::uint64_t hash = Hash(svgText);
    fs::path path = EntryPath(dir, hash, pixels.width, pixels.height);
    // Written aside and renamed, so a reader (another copy of the program too) never sees half.
    static std::atomic<unsigned> serial{0};
    fs::path temp = path;
    // The random number tells processes apart, the serial tells writes within one process apart.
    // Trim finds leftovers by the `.raster.tmp` in the name, so the suffix must keep this
    // beginning.
    temp += ".tmp" + std::to_string(std::random_device{}()) + "-" + std::to_string(serial++);
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, 4);
        h.width = std::uint32_t(pixels.width);
        h.height = std::uint32_t(pixels.height);
        h.textSize = svgText.size();
        h.textHash = hash;
        o.write(reinterpret_cast<const char*>(&h), sizeof h);
        o.write(reinterpret_cast<const char*>(pixels.rgba.data()), std::streamsize(pixels.rgba.size()));
        if (!o) {
            o.close();
            fs::remove(temp, ec);
            return;
        }
    }
    // Leaving the block has closed the stream; some platforms will not rename an open file. An
    // existing entry for the same text and size is replaced.
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    // Once a run, when it adds to the folder: a run that only reads adds nothing to bound.
    static std::once_flag trimmed;
    std::call_once(trimmed, [] { Trim(); });
}

}  // namespace eng
