#pragma once
// Pages that textures share on the GPU, so that sprites of different files sorted next to each
// other draw with one call. A texture is placed when it is first drawn, so only what a scene
// shows takes room, with a gutter of its own edge texels around it: bilinear sampling up to its
// border reads what a clamped texture of its own would. Each drawing pass (a camera, the
// interface) packs into pages of its own group, sized to what it places (a software GL pays
// for a page's every texel), so a pass's pictures share as few pages as they can. A full page
// holding pictures that are gone (labels are made anew when their text changes) is emptied
// and its living pictures placed again when next drawn. Pictures first drawn at different
// times land on different pages; a pass that draws from more pages than its pictures need has
// them copied together onto fresh pages (texel for texel, on the GPU), at most once every
// kCompactFrames of its frames, and the old pages go. One atlas per GL context; the device
// owns it and calls it on the GL thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/SpriteBatch.h"

namespace eng {

class Texture;

class TextureAtlas {
public:
    /// Texels of a texture's own edge repeated around it.
    static constexpr int kGutter = 2;
    /// The smallest page side.
    static constexpr int kMinPageSize = 256;

    /// A new context: pages of at most `maxPageSize` texels a side (0 turns the atlas off).
    void Begin(int maxPageSize);
    /// Deletes the pages (the context is current) or forgets them (it is gone).
    void End(bool contextCurrent);

    /// Whether `t` belongs on a page: clamped, filtered bilinearly, and small enough that
    /// pages do not fill with one texture each.
    bool Accepts(const Texture& t) const;
    /// The textures a pass is about to place (tallest first packs best): a page made for them
    /// is sized to hold them all.
    void BeginPlacing(const std::vector<Texture*>& textures);
    /// Places `t` (pixels decoded) on a page of pass group `group`; false when it cannot be
    /// (it then draws on its own texture).
    bool Place(Texture& t, int group);
    /// After a pass placed what `batch` draws: when its pictures lie on more pages than they
    /// need, copies them, and every other living picture of those pages, onto fresh pages of
    /// `group` and lets the old pages go; not again for this group within kCompactFrames of
    /// its passes. True when it did (bindings of textures and framebuffers were changed).
    bool Compact(const SpriteBatch& batch, int group);
    /// Passes of a group between two compactions: a page count creeping up again as new
    /// pictures come costs a copy every few seconds, never one every frame.
    static constexpr int kCompactFrames = 240;
    /// Counts compactions so far.
    int compactedCount() const { return compacted_; }
    /// Counts pages emptied so far (their living pictures must be placed again).
    int emptiedCount() const { return emptied_; }
    int pageCount() const { return int(pages_.size()); }
    /// Texels of all pages together (a software GL keeps every one in memory).
    long long pageTexels() const;
    /// GPU bytes of the pages (RGBA texels).
    long long pageBytes() const { return 4 * pageTexels(); }

private:
    // The top edge of what is placed, left to right: a segment from x, width wide, at height y.
    struct Segment {
        int x, y, width;
    };
    struct Page {
        unsigned gl = 0;
        int width = 0, height = 0;
        int group = 0;
        std::vector<Segment> skyline;
        struct Member {
            std::weak_ptr<Texture> texture;
            int x, y, w, h;  // its room on the page, gutters included
            long long area() const { return (long long)w * h; }
        };
        std::vector<Member> members;
        long long DeadArea() const;
    };
    static bool Allocate(Page& p, int w, int h, int& x, int& y);
    /// Whether every size still to place fits one empty page of `w` x `h`.
    bool AllFit(int w, int h) const;
    Page* NewPage(int group);
    Page* Find(int group, int w, int h, int& x, int& y);
    static void Empty(Page& p);
    /// The texture while it still shows from this room (a texture made again at another size,
    /// or given new pixels, has left it though it lives).
    static std::shared_ptr<Texture> Resident(const Page& p, const Page::Member& m);
    int PagesOnPaper() const;
    Page* PageOf(unsigned gl);
    void Copy(Page& p, Texture& t, int x, int y);
    void Recount();

    int maxSize_ = 0;
    std::vector<Page> pages_;
    // Sizes (with gutters) of what the current pass still has to place, for sizing a new page.
    struct Size {
        int w, h;
        const Texture* t;
    };
    std::vector<Size> pending_;
    mutable Page trial_;                // packed on paper when sizing a page
    std::vector<std::uint8_t> gutter_;  // one strip of repeated edge texels
    long long pendingArea_ = 0;
    int pendingWidest_ = 0, pendingTallest_ = 0;
    int emptied_ = 0;
    int compacted_ = 0;
    unsigned fbo_ = 0;
    bool copyFailed_ = false;  // framebuffers cannot read pages here: no compaction
    std::vector<int> sinceCompact_;  // passes of each group since its last compaction
    std::vector<unsigned> used_;     // pages a pass drew from
    struct Move {
        std::shared_ptr<Texture> texture;
        unsigned from;
        int x, y, w, h;
        bool drawn;
    };
    std::vector<Move> moves_;
};

}  // namespace eng
