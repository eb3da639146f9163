#include "platform/render/TextureAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/render/Texture.h"

namespace eng {

void TextureAtlas::Begin(int maxPageSize) {
    pages_.clear();
    maxSize_ = std::max(0, maxPageSize);
}

void TextureAtlas::End(bool contextCurrent) {
    if (contextCurrent) {
        for (Page& p : pages_)
            if (p.gl) glDeleteTextures(1, &p.gl);
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
    }
    pages_.clear();
    fbo_ = 0;
    copyFailed_ = false;
    sinceCompact_.clear();
    maxSize_ = 0;
}

bool TextureAtlas::Accepts(const Texture& t) const {
    if (maxSize_ < kMinPageSize || t.wrap_ != TextureWrapMode::Clamp || t.filter_ != FilterMode::Bilinear) return false;
    unsigned now = Texture::contextGeneration();
    if (t.failedGeneration_ == now || t.refusedGeneration_ == now) return false;
    long long w = t.width_ + 2 * kGutter, h = t.height_ + 2 * kGutter, page = maxSize_;
    // A quarter of the largest page at most: larger pictures would leave pages mostly empty.
    return w <= page && h <= page && w * h <= page * page / 4;
}

bool TextureAtlas::Allocate(Page& p, int w, int h, int& x, int& y) {
    // Skyline, bottom left: where the picture's top ends lowest, then leftmost.
    if (w > p.width || h > p.height) return false;
    if (p.skyline.empty()) p.skyline.push_back({0, 0, p.width});
    size_t best = p.skyline.size();
    int bestTop = 0, bestY = 0;
    for (size_t i = 0; i < p.skyline.size(); ++i) {
        int sx = p.skyline[i].x;
        if (sx + w > p.width) break;
        int base = 0;
        for (size_t j = i; j < p.skyline.size() && p.skyline[j].x < sx + w; ++j) base = std::max(base, p.skyline[j].y);
        if (base + h > p.height) continue;
        if (best == p.skyline.size() || base + h < bestTop) best = i, bestTop = base + h, bestY = base;
    }
    if (best == p.skyline.size()) return false;
    x = p.skyline[best].x, y = bestY;
    // The new top replaces the segments it covers; one it covers in part keeps the rest.
    int right = x + w;
    size_t j = best;
    while (j < p.skyline.size() && p.skyline[j].x + p.skyline[j].width <= right) ++j;
    if (j < p.skyline.size() && p.skyline[j].x < right) {
        p.skyline[j].width -= right - p.skyline[j].x;
        p.skyline[j].x = right;
    }
    p.skyline.erase(p.skyline.begin() + std::ptrdiff_t(best), p.skyline.begin() + std::ptrdiff_t(j));
    p.skyline.insert(p.skyline.begin() + std::ptrdiff_t(best), Segment{x, y + h, w});
    for (size_t k = 0; k + 1 < p.skyline.size();)
        if (p.skyline[k].y == p.skyline[k + 1].y) {
            p.skyline[k].width += p.skyline[k + 1].width;
            p.skyline.erase(p.skyline.begin() + std::ptrdiff_t(k + 1));
        } else {
            ++k;
        }
    return true;
}

bool TextureAtlas::AllFit(int w, int h) const {
    trial_.width = w, trial_.height = h;
    trial_.skyline.clear();
    int x, y;
    for (const Size& s : pending_)
        if (!Allocate(trial_, s.w, s.h, x, y)) return false;
    return true;
}

TextureAtlas::Page* TextureAtlas::NewPage(int group) {
    // The smallest page that holds what the pass still has to place, with a third more than
    // its area for what the pass shows later (a software GL keeps every texel of a page in
    // memory): widths in powers of two, heights in steps of 64 (clamped pages need no power
    // of two).
    constexpr int kStep = 64;
    auto up = [](long long v) { return int((v + kStep - 1) / kStep * kStep); };
    int bestW = 0, bestH = 0;
    int w = kMinPageSize;
    while (w < pendingWidest_ && w < maxSize_) w *= 2;
    for (; w <= maxSize_; w *= 2) {
        int h = std::clamp(std::max(up(pendingArea_ * 4 / 3 / w + 1), up(pendingTallest_)), kStep, maxSize_);
        while (h < maxSize_ && !AllFit(w, h)) h = std::min(maxSize_, h + kStep);
        if (!AllFit(w, h)) continue;
        if (!bestW || (long long)w * h < (long long)bestW * bestH) bestW = w, bestH = h;
    }
    if (!bestW) bestW = bestH = maxSize_;  // more than a page holds: the fullest page there can be
    Page p;
    p.width = bestW, p.height = bestH, p.group = group;
    glGenTextures(1, &p.gl);
    if (!p.gl) return nullptr;
    glBindTexture(GL_TEXTURE_2D, p.gl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pages_.push_back(std::move(p));
    return &pages_.back();
}

long long TextureAtlas::pageTexels() const {
    long long n = 0;
    for (const Page& p : pages_) n += (long long)p.width * p.height;
    return n;
}

std::shared_ptr<Texture> TextureAtlas::Resident(const Page& p, const Page::Member& m) {
    std::shared_ptr<Texture> t = m.texture.lock();
    if (!t || t->slot_.page != p.gl || t->slotGeneration_ != Texture::contextGeneration()) return nullptr;
    float pw = float(p.width), ph = float(p.height);
    Rect uv{float(m.x + kGutter) / pw, float(m.y + kGutter) / ph, float(m.w - 2 * kGutter) / pw, float(m.h - 2 * kGutter) / ph};
    return t->slot_.uv == uv ? t : nullptr;
}

long long TextureAtlas::Page::DeadArea() const {
    long long dead = 0;
    for (const Member& m : members)
        if (!Resident(*this, m)) dead += m.area();
    return dead;
}

void TextureAtlas::Empty(Page& p) {
    for (auto& m : p.members)
        if (auto t = Resident(p, m)) t->slot_ = {};  // placed again when next drawn
    p.skyline.clear();
    p.members.clear();
}

TextureAtlas::Page* TextureAtlas::Find(int group, int w, int h, int& x, int& y) {
    for (Page& p : pages_)
        if (p.group == group && Allocate(p, w, h, x, y)) return &p;
    for (Page& p : pages_) {
        // Emptied when a good part of it is gone: the living are decoded and placed again.
        if (p.group != group || p.DeadArea() * 3 < (long long)p.width * p.height) continue;
        Empty(p);
        ++emptied_;
        if (Allocate(p, w, h, x, y)) return &p;
    }
    Page* p = NewPage(group);
    return p && Allocate(*p, w, h, x, y) ? p : nullptr;
}

void TextureAtlas::Copy(Page& page, Texture& t, int x, int y) {
    // The picture straight from its pixels, then its edge texels repeated into the gutter in
    // four strips: no padded copy of the whole picture is made.
    const Bitmap& src = t.pixels_;
    int sw = src.width, sh = src.height, g = kGutter;
    glBindTexture(GL_TEXTURE_2D, page.gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x + g, y + g, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, src.rgba.data());
    gutter_.resize(size_t(std::max(g * (sh + 2 * g), g * sw)) * 4);
    for (int side = 0; side < 2; ++side) {  // left and right, corners included
        int sx = side ? sw - 1 : 0;
        for (int py = 0; py < sh + 2 * g; ++py) {
            const std::uint8_t* texel = src.at(sx, std::clamp(py - g, 0, sh - 1));
            for (int k = 0; k < g; ++k) std::memcpy(gutter_.data() + (size_t(py) * size_t(g) + size_t(k)) * 4, texel, 4);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, side ? x + g + sw : x, y, g, sh + 2 * g, GL_RGBA, GL_UNSIGNED_BYTE, gutter_.data());
    }
    for (int side = 0; side < 2; ++side) {  // bottom and top
        const std::uint8_t* row = src.at(0, side ? sh - 1 : 0);
        for (int k = 0; k < g; ++k) std::memcpy(gutter_.data() + size_t(k) * size_t(sw) * 4, row, size_t(sw) * 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x + g, side ? y + g + sh : y, sw, g, GL_RGBA, GL_UNSIGNED_BYTE, gutter_.data());
    }
    float pw = float(page.width), ph = float(page.height);
    t.PlacedOnPage(page.gl, {float(x + g) / pw, float(y + g) / ph, float(sw) / pw, float(sh) / ph});
    page.members.push_back({t.weak_from_this(), x, y, sw + 2 * g, sh + 2 * g});
}

void TextureAtlas::BeginPlacing(const std::vector<Texture*>& textures) {
    // Pages whose every picture is gone (a scene changed, or each was made again elsewhere)
    // are let go before new ones are made.
    std::erase_if(pages_, [](Page& p) {
        bool gone = !p.members.empty() && std::none_of(p.members.begin(), p.members.end(),
                                                       [&](const Page::Member& m) { return Resident(p, m) != nullptr; });
        if (gone) glDeleteTextures(1, &p.gl);
        return gone;
    });
    pending_.clear();
    for (const Texture* t : textures)
        if (Accepts(*t)) pending_.push_back({t->width_ + 2 * kGutter, t->height_ + 2 * kGutter, t});
    Recount();
}

void TextureAtlas::Recount() {
    pendingArea_ = 0, pendingWidest_ = 0, pendingTallest_ = 0;
    for (const Size& s : pending_) {
        pendingArea_ += (long long)s.w * s.h;
        pendingWidest_ = std::max(pendingWidest_, s.w);
        pendingTallest_ = std::max(pendingTallest_, s.h);
    }
}

bool TextureAtlas::Place(Texture& t, int group) {
    if (!Accepts(t) || t.pixels_.empty() || t.pixels_.width != t.width_ || t.pixels_.height != t.height_) return false;
    int w = t.width_ + 2 * kGutter, h = t.height_ + 2 * kGutter, x = 0, y = 0;
    Page* page = Find(group, w, h, x, y);
    // Placed or refused, it is no longer waiting.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const Size& s) { return s.t == &t; }), pending_.end());
    Recount();
    if (!page) {
        t.refusedGeneration_ = Texture::contextGeneration();
        return false;
    }
    Copy(*page, t, x, y);
    return true;
}

TextureAtlas::Page* TextureAtlas::PageOf(unsigned gl) {
    for (Page& p : pages_)
        if (p.gl == gl) return &p;
    return nullptr;
}

int TextureAtlas::PagesOnPaper() const {
    // Full pages, filled in turn: how few the pending sizes could share.
    std::vector<Page> paper;
    int x, y;
    for (const Size& s : pending_) {
        bool placed = false;
        for (Page& p : paper)
            if ((placed = Allocate(p, s.w, s.h, x, y))) break;
        if (placed) continue;
        paper.push_back({});
        paper.back().width = paper.back().height = maxSize_;
        if (!Allocate(paper.back(), s.w, s.h, x, y)) return int(paper.size()) + 1;
    }
    return int(paper.size());
}

bool TextureAtlas::Compact(const SpriteBatch& batch, int group) {
    if (group < 0 || maxSize_ < kMinPageSize || copyFailed_) return false;
    if (size_t(group) >= sinceCompact_.size()) sinceCompact_.resize(size_t(group) + 1, kCompactFrames);
    int& since = sinceCompact_[size_t(group)];
    if (since < kCompactFrames) {
        ++since;
        return false;
    }
    used_.clear();
    pending_.clear();
    for (const DrawRun& r : batch.runs()) {
        const Texture* t = r.state.texture;
        const Texture::AtlasSlot* slot = t ? t->atlasSlot() : nullptr;
        if (!slot) continue;
        if (std::find(used_.begin(), used_.end(), slot->page) == used_.end()) used_.push_back(slot->page);
        if (std::none_of(pending_.begin(), pending_.end(), [&](const Size& s) { return s.t == t; }))
            pending_.push_back({t->width_ + 2 * kGutter, t->height_ + 2 * kGutter, t});
    }
    if (used_.size() < 2) return false;
    // Weighed once per interval, whatever the outcome: a pass that truly needs two pages is
    // not packed on paper every frame.
    since = 0;
    auto taller = [](const auto& a, const auto& b) { return a.h > b.h; };
    std::stable_sort(pending_.begin(), pending_.end(), taller);
    if (PagesOnPaper() >= int(used_.size())) {
        pending_.clear();
        return false;
    }
    // What the pass drew goes first, so it packs tightest; the other pictures of those pages
    // follow, so the old pages hold nothing and go at once.
    moves_.clear();
    for (unsigned gl : used_) {
        Page* p = PageOf(gl);
        if (!p) continue;
        for (const Page::Member& m : p->members)
            if (auto t = Resident(*p, m)) {
                bool drawn = std::any_of(pending_.begin(), pending_.end(), [&](const Size& s) { return s.t == t.get(); });
                moves_.push_back({std::move(t), gl, m.x, m.y, m.w, m.h, drawn});
            }
    }
    std::stable_sort(moves_.begin(), moves_.end(), [](const Move& a, const Move& b) {
        return a.drawn != b.drawn ? a.drawn : a.h > b.h;
    });
    pending_.clear();
    for (const Move& m : moves_) pending_.push_back({m.w, m.h, m.texture.get()});
    Recount();
    struct Target {
        size_t page;
        int x, y;
    };
    std::vector<Target> to;
    to.reserve(moves_.size());
    size_t firstNew = pages_.size();
    auto undo = [&] {
        for (size_t i = firstNew; i < pages_.size(); ++i) glDeleteTextures(1, &pages_[i].gl);
        pages_.resize(firstNew);
        pending_.clear();
        moves_.clear();
        return false;
    };
    for (const Move& m : moves_) {
        Target t{pages_.size(), 0, 0};
        for (size_t i = firstNew; i < pages_.size() && t.page == pages_.size(); ++i)
            if (Allocate(pages_[i], m.w, m.h, t.x, t.y)) t.page = i;
        if (t.page == pages_.size()) {
            Page* fresh = NewPage(group);
            if (!fresh || !Allocate(*fresh, m.w, m.h, t.x, t.y)) return undo();
            t.page = pages_.size() - 1;
        }
        to.push_back(t);
        pending_.erase(pending_.begin());
        Recount();
    }
    // Texel for texel from each old page, read through a framebuffer: the pictures' pixels
    // are no longer in memory, and the copy keeps exactly what was drawn before.
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    bool ok = fbo_ != 0;
    for (unsigned gl : used_) {
        if (!ok) break;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            ok = false;
            break;
        }
        for (size_t i = 0; i < moves_.size(); ++i) {
            const Move& m = moves_[i];
            if (m.from != gl) continue;
            glBindTexture(GL_TEXTURE_2D, pages_[to[i].page].gl);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, to[i].x, to[i].y, m.x, m.y, m.w, m.h);
        }
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
    if (!ok) {
        copyFailed_ = true;
        return undo();
    }
    for (size_t i = 0; i < moves_.size(); ++i) {
        const Move& m = moves_[i];
        Page& page = pages_[to[i].page];
        float pw = float(page.width), ph = float(page.height);
        m.texture->slot_.page = page.gl;
        m.texture->slot_.uv = {float(to[i].x + kGutter) / pw, float(to[i].y + kGutter) / ph,
                               float(m.w - 2 * kGutter) / pw, float(m.h - 2 * kGutter) / ph};
        page.members.push_back({m.texture, to[i].x, to[i].y, m.w, m.h});
    }
    std::erase_if(pages_, [&](Page& p) {
        bool old = std::find(used_.begin(), used_.end(), p.gl) != used_.end();
        if (old) glDeleteTextures(1, &p.gl);
        return old;
    });
    moves_.clear();
    ++compacted_;
    return true;
}

}  // namespace eng
