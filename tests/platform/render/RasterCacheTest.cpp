// Rasters kept between runs: read back only for the same document text and size, never half
// written, and a sprite whose file changed is rasterized afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Resources.h"
#include "platform/render/RasterCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/DrawHarness.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::SquareSvg;
using testing_support::TempDir;

namespace {

struct CacheFolder {
    TempDir dir;
    CacheFolder() { RasterCache::SetFolder(dir.str() + "/rasters"); }
    ~CacheFolder() { RasterCache::SetFolder(""); }
};

Bitmap Pattern(int w, int h) {
    Bitmap b{w, h, {}};
    for (int i = 0; i < w * h; ++i) b.rgba.insert(b.rgba.end(), {std::uint8_t(i), std::uint8_t(i * 7), 9, 200});
    return b;
}

TEST(RasterCache, ReadsBackOnlyWhatWasWrittenForTheSameTextAndSize) {
    CacheFolder cache;
    const std::string text = SquareSvg(10, "#ff0000");
    Bitmap written = Pattern(20, 12);
    RasterCache::Write(text, written);
    Bitmap read;
    ASSERT_TRUE(RasterCache::Read(text, 20, 12, read));
    EXPECT_EQ(read.width, 20);
    EXPECT_EQ(read.height, 12);
    EXPECT_EQ(read.rgba, written.rgba);
    struct Miss {
        const char* why;
        std::string text;
        int w, h;
    };
    for (const Miss& m : {Miss{"another text", SquareSvg(10, "#00ff00"), 20, 12}, Miss{"another size", text, 40, 24},
                          Miss{"one byte more", text + " ", 20, 12}}) {
        Bitmap none;
        EXPECT_FALSE(RasterCache::Read(m.text, m.w, m.h, none)) << m.why;
        EXPECT_TRUE(none.empty()) << m.why;
    }
}

TEST(RasterCache, CutShortEntryIsAMissAndNoFolderTurnsItOff) {
    CacheFolder cache;
    const std::string text = SquareSvg(10, "#ff0000");
    RasterCache::Write(text, Pattern(20, 12));
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(cache.dir.path() / "rasters")) {
        ++entries;
        std::filesystem::resize_file(e.path(), std::filesystem::file_size(e.path()) - 5);
    }
    ASSERT_EQ(entries, 1) << "one entry, nothing left aside";
    Bitmap read;
    EXPECT_FALSE(RasterCache::Read(text, 20, 12, read));
    RasterCache::SetFolder("");
    RasterCache::Write(text, Pattern(20, 12));
    EXPECT_FALSE(RasterCache::Read(text, 20, 12, read));
}

// Drawn in one window, then in a new one (a new GL context reads the file again) after the
// file changed: the new picture shows, not the kept raster of the old one.
TEST(RasterCache, SpriteWhoseFileChangedIsRasterizedAgain) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    CacheFolder cache;
    testing_support::TempDir content;
    content.Write("sprites/s.svg", SquareSvg(100, "#ff0000"));
    std::shared_ptr<Sprite> kept;
    for (const testing_support::Rgb expected : {testing_support::Rgb{255, 0, 0}, testing_support::Rgb{0, 255, 0}}) {
        testing_support::DrawHarness d;
        ASSERT_NE(d.window(), nullptr) << d.openError();
        d.world().SetAssetsRoot(content.str());
        d.AddCamera();
        SpriteRenderer* sr = d.AddSprite("S", "", {0, 0, 0});
        if (!kept) kept = Resources::Load<Sprite>("sprites/s.svg");
        ASSERT_TRUE(kept);
        sr->sprite = Asset<Sprite>("sprites/s.svg", kept);
        d.Frame();
        EXPECT_TRUE(testing_support::Near(d.At(100, 100), expected)) << d.At(100, 100);
        content.Write("sprites/s.svg", SquareSvg(100, "#00ff00"));
    }
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(cache.dir.path() / "rasters")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2) << "one raster for each version of the file";
}

// The folder stays bounded: entries unused for long go, then the least recently used while
// the whole is too large; reading an entry counts as using it; half-written leftovers go.
TEST(RasterCache, TrimDropsTheLongUnusedThenTheLeastRecentlyUsed) {
    namespace fs = std::filesystem;
    using std::chrono::hours;
    CacheFolder cache;
    fs::path dir = cache.dir.path() / "rasters";
    struct Entry {
        const char* name;
        int hoursAgo;
        bool read;  // read back just before the trim
        bool kept;
    };
    const Entry entries[] = {
        {"old but read again", 24 * 90, true, true},
        {"unused for 90 days", 24 * 90, false, false},
        {"used 3 hours ago", 3, false, true},
        {"used 5 hours ago", 5, false, false},  // the oldest left when the size is over
        {"used 4 hours ago", 4, false, true},
    };
    auto now = fs::file_time_type::clock::now();
    std::uintmax_t entryBytes = 0;
    for (const Entry& e : entries) {
        RasterCache::Write(SquareSvg(10, "#ff0000") + e.name, Pattern(32, 32));
        for (auto& f : fs::directory_iterator(dir))
            if (f.path().extension() == ".raster" && fs::last_write_time(f.path()) > now - hours(1)) {
                fs::last_write_time(f.path(), now - hours(e.hoursAgo));
                entryBytes = fs::file_size(f.path());
            }
    }
    fs::path leftover = dir / "0000000000000000-32x32.raster.tmp42-0";
    { std::ofstream(leftover) << "half"; }
    fs::last_write_time(leftover, now - hours(2));
    fs::path writing = dir / "0000000000000000-32x32.raster.tmp43-0";
    { std::ofstream(writing) << "being written"; }
    for (const Entry& e : entries)
        if (e.read) {
            Bitmap b;
            ASSERT_TRUE(RasterCache::Read(SquareSvg(10, "#ff0000") + e.name, 32, 32, b)) << e.name;
        }
    // Room for three entries, kept for 30 days.
    std::uintmax_t left = RasterCache::Trim(entryBytes * 3, hours(24 * 30));
    EXPECT_EQ(left, entryBytes * 3);
    for (const Entry& e : entries) {
        Bitmap b;
        EXPECT_EQ(RasterCache::Read(SquareSvg(10, "#ff0000") + e.name, 32, 32, b), e.kept) << e.name;
    }
    EXPECT_FALSE(fs::exists(leftover)) << "a write left behind two hours ago";
    EXPECT_TRUE(fs::exists(writing)) << "a write that may still be going on";
}

}  // namespace
