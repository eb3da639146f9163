/*
 * Once a frame, in the world's Render phase, turns cameras, drawables and screen-space quads into
 * a list of pass records for the GL device. Camera passes come first and the screen-space pass
 * last, so its quads lie over the game. The new list grows in `frame_` and is compared with
 * `shown_`, the list of the frame before; the two then swap roles. Drawables stay registered from
 * Add to Remove, while quads given to SubmitQuad are used up by the next Render and must be
 * submitted again for each frame.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/render/Drawable.h"
#include "platform/render/GLDevice.h"
#include "platform/render/Texture.h"
#include "platform/render/UiRenderer.h"

namespace eng {

namespace {
constexpr int kInterfacePageGroup = 0;  // cameras count from 1
// Whole pixels of a clip rectangle. One that is not a number lets nothing through; huge
// values are held where integers still reach past any screen.
ScissorRect PixelScissor(const Rect& r) {
    // Edges are rounded, not the size, so rectangles that share an edge still meet: x 10.4 with
    // width 10.2 gives edges 10 and 21, hence a width of 11.
    float edges[4] = {r.x, r.y, r.x + r.width, r.y + r.height};
    int px[4];
    for (int i = 0; i < 4; ++i) {
        if (std::isnan(edges[i])) return {0, 0, 0, 0};
        px[i] = int(std::lround(std::clamp(edges[i], -1e6f, 1e6f)));
    }
    return {px[0], px[1], std::max(0, px[2] - px[0]), std::max(0, px[3] - px[1])};
}
}  // namespace

// Corners run counterclockwise from the lower left. RecordScreenPass lays out the texture
// coordinates in the same order, so the two must change together.
ScreenQuad ScreenQuad::FromRect(Rect r, Color color, const Texture* texture, Rect uv) {
    ScreenQuad q;
    q.corners[0] = {r.x, r.y};
    q.corners[1] = {r.x + r.width, r.y};
    q.corners[2] = {r.x + r.width, r.y + r.height};
    q.corners[3] = {r.x, r.y + r.height};
    q.color = color;
    q.texture = texture;
    q.uv = uv;
    return q;
}

Renderer::Renderer(World& world) : world_(world) {
    hook_ = world_.AddHook(FramePhase::Render, [this] { Render(); }, kHookOrder);
    drawables_.reserve(1024);
    items_.reserve(1024);
    masks_.reserve(16);
    cameras_.reserve(8);
    quads_.reserve(256);
    ui_ = std::make_unique<UiRenderer>(world_, *this);
}

Renderer::~Renderer() {
    // The hook captures `this`, so it goes before anything it uses is torn down.
    world_.RemoveHook(hook_);
    ui_.reset();  // its textures must be let go while their context can still free them
    if (!device_) return;
    // GL deletes names in whichever context is current, so objects are freed only when that is the
    // context they were made in; otherwise they are just forgotten.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext() == context_) device_->Shutdown();
    else device_->Abandon();
}

bool Renderer::drawing() const { return device_ && device_->ready(); }
int Renderer::atlasPageCount() const { return device_ ? device_->atlas().pageCount() : 0; }
long long Renderer::atlasPageBytes() const { return device_ ? device_->atlas().pageBytes() : 0; }

// `slot_` is the drawable's index in the list, or negative when it is not in one; adding twice
// does nothing. Each Add gives a new serial, so a drawable removed and added again is drawn after
// its equals.
void Renderer::Add(Drawable* d) {
    if (d->slot_ >= 0) return;
    d->slot_ = int(drawables_.size());
    d->serial_ = nextSerial_++;
    drawables_.push_back(d);
}

// Fills the gap with the last entry, so removal takes constant time: with A, B, C in the list,
// removing A puts C in slot 0. The check against the list ignores a drawable that this renderer
// does not hold.
void Renderer::Remove(Drawable* d) {
    if (d->slot_ < 0 || size_t(d->slot_) >= drawables_.size() || drawables_[size_t(d->slot_)] != d) return;
    // Order in the list does not matter: drawing sorts by a key that ends in the serial.
    Drawable* last = drawables_.back();
    drawables_[size_t(d->slot_)] = last;
    last->slot_ = d->slot_;
    drawables_.pop_back();
    // Set last, because when `d` is itself the final entry the lines above have just written its
    // slot.
    d->slot_ = -1;
}

void Renderer::SubmitQuad(const ScreenQuad& quad) { quads_.push_back(quad); }

int Renderer::AddScreenPass(std::function<void()> pass, int order) {
    int id = nextPassId_++;
    passes_.push_back({id, order, std::move(pass)});
    // The stable sort keeps passes of equal order in the order they were added.
    std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void Renderer::RemoveScreenPass(int id) {
    std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

bool Renderer::EnsureDevice() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    void* context = SDL_GL_GetCurrentContext();
    if (!context) return false;
    // A device whose Init failed is kept with its context, so later frames return here instead of
    // trying again.
    if (device_ && context == context_) return device_->ready();
    if (device_) device_->Abandon();  // another context: what the old one held is out of reach
    device_ = std::make_unique<GLDevice>();
    context_ = context;
    // What the earlier context showed says nothing about this one, so the next frame must be drawn
    // even if its passes are equal.
    shownValid_ = false;
    std::string error;
    if (!device_->Init(error)) {
        if (!reportedFailure_) Debug::LogError("drawing is off: " + error);
        reportedFailure_ = true;
        return false;
    }
    if (!device_->hasStencil()) Debug::Log("the GL context has no stencil buffer: sprite masks hide nothing");
    return true;
}

void Renderer::Render() {
    stats_ = {};
    if (world_.headless() || !EnsureDevice()) {
        // Quads submitted while nothing can be drawn are dropped, or they would pile up and all
        // appear in the first frame drawn.
        quads_.clear();
        return;
    }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window) SDL_GL_GetDrawableSize(window, &framebufferW_, &framebufferH_);
    else framebufferW_ = Screen::offsetX() + Screen::width(), framebufferH_ = Screen::offsetY() + Screen::height();
    // The whole frame is built first and drawn only when it differs from the one on screen:
    // a menu standing still costs no drawing at all.
    size_t n = 0;
    Camera::GetAllCameras(cameras_);
    for (Camera* c : cameras_)
        if (&c->gameObject()->world() == &world_) RecordCamera(*c, n);
    RecordScreenPass(n);
    FrameHead head{framebufferW_, framebufferH_, Screen::offsetX(), Screen::offsetY(), GLDevice::repaints()};
    bool same = shownValid_ && head == shownHead_ && n == shownCount_;
    // Equal passes are not enough: the device is also asked whether it has work to prepare for the
    // batch, and if so the frame is drawn. The loop stops at the first difference.
    for (size_t i = 0; same && i < n; ++i) same = SamePass(frame_[i], shown_[i]) && !device_->WouldPrepare(frame_[i].batch);
    // Done even for an equal frame, since both lists then hold the same passes. Swapping keeps the
    // memory of both; records beyond the count are leftovers and must not be read.
    std::swap(frame_, shown_);
    shownCount_ = n;
    shownHead_ = head;
    if (same) {
        stats_.reused = true;
        backBufferStale_ = true;  // the last present may have left the back buffer undefined
        return;
    }
    DrawShown(stats_);
    shownValid_ = true;
}

void Renderer::RecordCamera(Camera& camera, size_t& n) {
    float W = float(Screen::width()), H = float(Screen::height());
    float rx0 = std::clamp(camera.rect.x, 0.f, 1.f), ry0 = std::clamp(camera.rect.y, 0.f, 1.f);
    float rx1 = std::clamp(camera.rect.x + camera.rect.width, 0.f, 1.f);
    float ry1 = std::clamp(camera.rect.y + camera.rect.height, 0.f, 1.f);
    // Both edges are rounded and the size is their difference, so split screens neither overlap
    // nor leave a gap: 101 px halved gives 0 to 51 and 51 to 101.
    int vx = int(std::lround(rx0 * W)), vy = int(std::lround(ry0 * H));
    int vw = int(std::lround(rx1 * W)) - vx, vh = int(std::lround(ry1 * H)) - vy;
    // Left before NextPass, so a camera with no area takes up no record and is not counted.
    if (vw <= 0 || vh <= 0) return;
    ++stats_.cameras;
    PassRecord& p = NextPass(n);
    p.viewport[0] = Screen::offsetX() + vx, p.viewport[1] = Screen::offsetY() + vy, p.viewport[2] = vw, p.viewport[3] = vh;
    // A camera clearing only depth still lets go of the masks of an earlier one.
    p.clearColor = camera.clearFlags == CameraClearFlags::SolidColor;
    p.color = p.clearColor ? camera.backgroundColor : Color{};
    BuildCameraBatch(camera, p.batch, &stats_);
    p.viewProjection = camera.viewProjection();
    p.pageGroup = stats_.cameras;  // pages per camera, in drawing order
}

void Renderer::RecordScreenPass(size_t& n) {
    // The callbacks run before the test for emptiness, so quads they submit belong to this same
    // frame.
    for (size_t i = 0; i < passes_.size(); ++i) passes_[i].fn();
    if (quads_.empty()) return;
    int W = Screen::width(), H = Screen::height();
    PassRecord& p = NextPass(n);
    p.viewport[0] = Screen::offsetX(), p.viewport[1] = Screen::offsetY(), p.viewport[2] = W, p.viewport[3] = H;
    p.clearColor = false;
    p.color = {};
    SpriteBatch& batch = p.batch;
    batch.Clear();
    for (const ScreenQuad& q : quads_) {
        DrawState s{q.texture, q.stencil, q.stencilRef, q.alphaCutoff, {}};
        if (q.clipped) s.scissor = PixelScissor(q.clip);
        Vertex* v = batch.AddQuads(s, 1);
        // Quads keep the order they were submitted in; there is no sorting here, so later ones lie
        // on top.
        std::uint32_t c = SpriteBatch::Pack(q.color);
        float u[4] = {q.uv.x, q.uv.x + q.uv.width, q.uv.x + q.uv.width, q.uv.x};
        float t[4] = {q.uv.y, q.uv.y, q.uv.y + q.uv.height, q.uv.y + q.uv.height};
        for (int k = 0; k < 4; ++k) v[k] = {q.corners[k].x, q.corners[k].y, 0, u[k], t[k], c};
    }
    stats_.screenQuads = int(quads_.size());
    // One unit is one pixel, with the origin at the lower left of the game area.
    p.viewProjection = Mat4::Ortho(0, float(W), 0, float(H), -1, 1);
    p.pageGroup = kInterfacePageGroup;
    quads_.clear();
}

// Hands out records that still hold an earlier frame's values, so the caller must set every field,
// or a leftover would be compared and drawn. The reference holds only until the next call, which
// may move the list.
Renderer::PassRecord& Renderer::NextPass(size_t& n) {
    if (frame_.size() <= n) frame_.resize(n + 1);
    return frame_[n++];
}

// Compares bytes rather than numbers. Zero and minus zero then count as different, which costs one
// needless redraw, while a NaN with the same bits counts as equal and does not force a redraw
// every frame.
bool Renderer::SamePass(const PassRecord& a, const PassRecord& b) {
    if (std::memcmp(a.viewport, b.viewport, sizeof a.viewport) != 0 || a.clearColor != b.clearColor ||
        a.pageGroup != b.pageGroup || std::memcmp(a.viewProjection.m, b.viewProjection.m, sizeof a.viewProjection.m) != 0)
        return false;
    // Without a clear the colour is not used, so it does not count.
    if (a.clearColor && std::memcmp(&a.color, &b.color, sizeof a.color) != 0) return false;
    const auto &va = a.batch.vertices(), &vb = b.batch.vertices();
    const auto &ra = a.batch.runs(), &rb = b.batch.runs();
    if (va.size() != vb.size() || ra.size() != rb.size()) return false;
    if (!va.empty() && std::memcmp(va.data(), vb.data(), va.size() * sizeof(Vertex)) != 0) return false;
    for (size_t i = 0; i < ra.size(); ++i)
        if (!(ra[i].state == rb[i].state) || ra[i].firstVertex != rb[i].firstVertex || ra[i].vertexCount != rb[i].vertexCount)
            return false;
    return true;
}

// Draws from `shown_` alone and changes no pass, so ReadPixels can call it again for the same
// frame.
void Renderer::DrawShown(RenderStats& stats) const {
    device_->BeginFrame(framebufferW_, framebufferH_);
    for (size_t i = 0; i < shownCount_; ++i) {
        const PassRecord& p = shown_[i];
        device_->SetViewport(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
        device_->Clear(p.clearColor ? &p.color : nullptr);
        device_->Draw(p.batch, p.viewProjection, stats, p.pageGroup);
    }
    backBufferStale_ = false;
}

// Draws nothing itself: the next Render finds no valid frame to compare with and draws in full.
void Renderer::Repaint() { shownValid_ = false; }

// Gathers what this camera sees into `out`: tests for content, layer and view, then masks, then
// the rest sorted. `items_` and `masks_` are scratch lists shared by all calls, so this must not
// run inside itself.
void Renderer::BuildCameraBatch(Camera& camera, SpriteBatch& out, RenderStats* stats) {
    Transform* ct = camera.transform();
    Vec3 eye = ct->position();
    Bounds view{};
    if (camera.orthographic) {
        float hh = camera.orthographicSize, hw = hh * camera.aspect();
        float a = ct->rotation() * Mathf::Deg2Rad, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        // The upright box around the turned view. Half sizes 10 x 5 turned by 90 degrees become 5
        // x 10; at angles between, the box is larger than the view, so some things outside it are
        // drawn too.
        float ex = c * hw + s * hh, ey = s * hw + c * hh;
        view = {{eye.x - ex, eye.y - ey, 0}, {eye.x + ex, eye.y + ey, 0}};
    }

    items_.clear();
    masks_.clear();
    int culled = 0;
    for (Drawable* d : drawables_) {
        if (!d->HasContent()) continue;
        int layer = d->gameObject()->layer();
        // The range test comes first because shifting by 32 or more is undefined. A mask of 5 lets
        // layers 0 and 2 through.
        if (layer < 0 || layer > 31 || !((unsigned(camera.cullingMask) >> unsigned(layer)) & 1u)) continue;
        Bounds b = d->bounds();
        // The view looks along positive z. In perspective only what ends at or behind the eye is
        // left out; the sides are not tested.
        if (camera.orthographic ? !b.Overlaps2D(view) : b.max.z <= eye.z) {
            ++culled;
            continue;
        }
        if (d->isMask()) {
            masks_.push_back(d);
            continue;
        }
        Vec3 centre = b.center();
        float depth = camera.orthographic ? centre.z - eye.z : Vec3::Distance(centre, eye);
        items_.push_back({d, d->sortingLayerIndex(), d->sortingOrder, depth, d->serial_});
    }
    // The serial settles ties, so the order is the same from frame to frame although std::sort is
    // not stable. Without it equal drawables could swap and flicker.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;  // farther first
        return a.serial < b.serial;
    });

    out.Clear();
    DrawContext ctx{&camera};
    // Masks go in ahead of all the sorted drawables, so they are in the stencil before anything
    // that tests against it.
    for (Drawable* m : masks_) m->Draw(out, ctx);
    for (const Item& it : items_) it.drawable->Draw(out, ctx);
    if (stats) {
        stats->masks += int(masks_.size());
        stats->drawables += int(items_.size());
        stats->culled += culled;
    }
}

Bitmap Renderer::ReadPixels(int x, int y, int width, int height) const {
    if (!drawing()) return {};
    if (backBufferStale_ && shownValid_) {
        // The frame was not drawn again since it was presented: draw it for the reading.
        RenderStats unused;
        // Counted into a throwaway, so reading pixels does not change the frame's statistics.
        DrawShown(unused);
    }
    return device_->ReadPixels(x, y, width, height);
}

// The size is the one measured by the last Render that reached a device.
Bitmap Renderer::ReadFramebuffer() const { return ReadPixels(0, 0, framebufferW_, framebufferH_); }

}  // namespace eng
