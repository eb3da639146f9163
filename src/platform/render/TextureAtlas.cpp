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
    if (contextCurrent)
        for (Page& p : pages_)
            if (p.gl) glDeleteTextures(1, &p.gl);
    pages_.clear();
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
    // Shelves: the lowest one tall enough with room left on it, unless a new one fits better.
    Shelf* best = nullptr;
    for (Shelf& s : p.shelves)
        if (h <= s.height && s.x + w <= p.width && (!best || s.height < best->height)) best = &s;
    bool fresh = p.top + h <= p.height && w <= p.width;
    if (best && (!fresh || best->height * 2 <= h * 3)) {
        x = best->x, y = best->y;
        best->x += w;
        return true;
    }
    if (!fresh) return false;
    p.shelves.push_back({p.top, h, w});
    x = 0, y = p.top;
    p.top += h;
    return true;
}

TextureAtlas::Page* TextureAtlas::NewPage(int group, long long area, int widest, int tallest) {
    // Powers of two from the smallest side up, until what is left to place fits with a margin
    // for the shelves' waste.
    // A third more than the area: the shelves' waste and a little room for what the pass
    // shows later (a software GL keeps every texel of a page in memory).
    int w = kMinPageSize, h = kMinPageSize;
    auto small = [&] { return (long long)w * h * 3 < area * 4; };
    while ((w < widest || small()) && w < maxSize_) {
        if (h < w) h *= 2;
        else w *= 2;
    }
    while ((h < tallest || small()) && h < maxSize_) h *= 2;
    Page p;
    p.width = w, p.height = h, p.group = group;
    glGenTextures(1, &p.gl);
    if (!p.gl) return nullptr;
    glBindTexture(GL_TEXTURE_2D, p.gl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pages_.push_back(std::move(p));
    return &pages_.back();
}

long long TextureAtlas::Page::DeadArea() const {
    long long dead = 0;
    for (const Member& m : members)
        if (m.texture.expired()) dead += m.area;
    return dead;
}

void TextureAtlas::Empty(Page& p) {
    for (auto& m : p.members)
        if (auto t = m.texture.lock()) t->slot_ = {};  // placed again when next drawn
    p.shelves.clear();
    p.members.clear();
    p.top = 0;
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
    Page* p = NewPage(group, pendingArea_, pendingWidest_, pendingTallest_);
    return p && Allocate(*p, w, h, x, y) ? p : nullptr;
}

void TextureAtlas::Copy(Page& page, Texture& t, int x, int y) {
    // The picture with its edge texels repeated into the gutter.
    const Bitmap& src = t.pixels_;
    int w = src.width + 2 * kGutter, h = src.height + 2 * kGutter;
    std::vector<std::uint8_t> padded(size_t(w) * size_t(h) * 4);
    size_t row = size_t(w) * 4;
    for (int py = 0; py < h; ++py) {
        int sy = std::clamp(py - kGutter, 0, src.height - 1);
        std::uint8_t* d = padded.data() + size_t(py) * row;
        const std::uint8_t* s = src.at(0, sy);
        for (int g = 0; g < kGutter; ++g) {
            std::memcpy(d + size_t(g) * 4, s, 4);
            std::memcpy(d + size_t(kGutter + src.width + g) * 4, s + size_t(src.width - 1) * 4, 4);
        }
        std::memcpy(d + size_t(kGutter) * 4, s, size_t(src.width) * 4);
    }
    glBindTexture(GL_TEXTURE_2D, page.gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
    float pw = float(page.width), ph = float(page.height);
    t.PlacedOnPage(page.gl, {float(x + kGutter) / pw, float(y + kGutter) / ph, float(src.width) / pw, float(src.height) / ph});
    page.members.push_back({t.weak_from_this(), (long long)w * h});
}

void TextureAtlas::BeginPlacing(const std::vector<Texture*>& textures) {
    pendingArea_ = 0, pendingWidest_ = 0, pendingTallest_ = 0;
    for (const Texture* t : textures) {
        if (!Accepts(*t)) continue;
        pendingArea_ += (long long)(t->width_ + 2 * kGutter) * (t->height_ + 2 * kGutter);
        pendingWidest_ = std::max(pendingWidest_, t->width_ + 2 * kGutter);
        pendingTallest_ = std::max(pendingTallest_, t->height_ + 2 * kGutter);
    }
}

bool TextureAtlas::Place(Texture& t, int group) {
    if (!Accepts(t) || t.pixels_.empty() || t.pixels_.width != t.width_ || t.pixels_.height != t.height_) return false;
    int w = t.width_ + 2 * kGutter, h = t.height_ + 2 * kGutter, x = 0, y = 0;
    Page* page = Find(group, w, h, x, y);
    pendingArea_ = std::max(0ll, pendingArea_ - (long long)w * h);
    if (!page) {
        t.refusedGeneration_ = Texture::contextGeneration();
        return false;
    }
    Copy(*page, t, x, y);
    return true;
}

}  // namespace eng
