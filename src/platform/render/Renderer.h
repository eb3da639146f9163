#pragma once
// The world's drawing, one per world (`world.service<Renderer>()`), run in FramePhase::Render.
// Each frame it clears the whole window to black (the bars around a letterboxed game area),
// then draws every enabled camera of the world in increasing depth into its part of the game
// area: clear as the camera says, sprite masks into the stencil, then the renderers the
// camera's culling mask lets through, sorted (see Drawable) and batched. Last comes the
// screen-space pass for the interface. A headless world draws nothing and makes no GL call.
// The frame is built whole before any drawing; when it is the same as the one last drawn
// (every pass's quads, states and textures) nothing is drawn and stats().reused says so, and
// the window does not present it again (see GLDevice::framesBegun()). Reading pixels after
// such a frame draws it first. A window that was exposed or resized asks for a repaint.
//
// Interface drawing (screen space):
//   - Pixels are the game screen's (Screen::width() x Screen::height()), origin lower left,
//     the same space Input reports the pointer in.
//   - SubmitQuad() queues one quad for this frame; queued quads are drawn after every camera,
//     in the order submitted, and the queue is emptied. Submit from Update/LateUpdate, from a
//     FramePhase::Render hook ordered before kHookOrder, or from a screen pass.
//   - AddScreenPass() registers a callback run at the start of the screen-space pass every
//     frame (lowest order first); it submits its quads there, after all game code ran.
//   - Textures: any Texture; a text label from SDL_ttf becomes one with
//     Texture::FromSurface(surface, error) and is updated with Texture::SetPixels(). A quad
//     holds a plain pointer: keep the texture alive until the frame is drawn.
//   - Clipping: a quad with `clipped` is drawn only inside its `clip` rectangle (a GL scissor,
//     so quads sharing a clip and a texture still draw in one call).
//   - The interface: the frame's draw list of the world's canvases is submitted by a screen
//     pass at kInterfacePassOrder (see UiRenderer); passes ordered below it draw under the
//     interface, passes above it over it.
//   - Stencil: the screen pass starts with a cleared stencil. A quad with StencilMode::Write
//     writes its stencilRef where its texture is opaque (alpha above alphaCutoff) and draws
//     no colour; later quads with Equal or NotEqual are clipped to it. Write 0 over the same
//     area to take a mask away again.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Mat4.h"
#include "platform/Math.h"
#include "platform/World.h"
#include "platform/render/Bitmap.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SpriteBatch.h"

namespace eng {

class Camera;
class Drawable;
class GLDevice;
class Texture;
class UiRenderer;

/// One quad of the screen-space pass.
struct ScreenQuad {
    /// Screen pixels: lower left, lower right, upper right, upper left (any shape: rotated
    /// widgets pass their turned corners).
    Vec2 corners[4];
    /// Texture coordinates of the lower left corner and the size (0 to 1, origin lower left).
    Rect uv{0, 0, 1, 1};
    /// Straight alpha; multiplies the texture.
    Color color = Color::white();
    /// Null: plain colour.
    const Texture* texture = nullptr;
    StencilMode stencil = StencilMode::None;
    std::uint8_t stencilRef = 1;
    /// For Write (and to cut out see-through texels in other modes); below 0: none.
    float alphaCutoff = -1;
    /// Drawn only inside `clip` (screen pixels, origin lower left, rounded to whole pixels).
    bool clipped = false;
    Rect clip;

    /// An upright rectangle (`rect` in screen pixels, origin lower left).
    static ScreenQuad FromRect(Rect rect, Color color = Color::white(), const Texture* texture = nullptr,
                               Rect uv = {0, 0, 1, 1});
};

class Renderer : public WorldService {
public:
    /// The order of the renderer's FramePhase::Render hook.
    static constexpr int kHookOrder = 0;
    /// The screen pass that draws the interface.
    static constexpr int kInterfacePassOrder = 0;

    explicit Renderer(World& world);
    ~Renderer() override;

    /// Draws the frame (the world calls it through the hook).
    void Render();
    /// Counts of the last frame.
    const RenderStats& stats() const { return stats_; }
    /// What draws the interface (its GPU copies of text, for tests and benchmarks).
    UiRenderer& uiRenderer() { return *ui_; }
    /// Atlas pages alive on the GPU and their bytes: textures besides Texture's own uploads.
    int atlasPageCount() const;
    long long atlasPageBytes() const;
    /// True while GL drawing works (a window's context is current and shaders built).
    bool drawing() const;
    /// The next frame is drawn even if it is the same as the last one.
    void Repaint();

    // ---- screen space, for the interface ----
    void SubmitQuad(const ScreenQuad& quad);
    /// Returns an id for RemoveScreenPass.
    int AddScreenPass(std::function<void()> pass, int order = 0);
    void RemoveScreenPass(int id);

    // ---- reading back (tests, screenshots) ----
    /// Framebuffer pixels of the last frame, origin lower left (before it is presented).
    Bitmap ReadPixels(int x, int y, int width, int height) const;
    /// The whole drawable area of the window.
    Bitmap ReadFramebuffer() const;
    /// Size of the drawable area drawn into last.
    int framebufferWidth() const { return framebufferW_; }
    int framebufferHeight() const { return framebufferH_; }

    /// What `camera` would draw this frame, as runs of quads, built without any GL call: the
    /// culling, sorting and batching of a frame (tests and benchmarks use it headless).
    /// `stats` (optional) gets the drawables, masks and culled counts added.
    void BuildCameraBatch(Camera& camera, SpriteBatch& out, RenderStats* stats = nullptr);

    // ---- for Drawable ----
    void Add(Drawable* d);
    void Remove(Drawable* d);
    size_t drawableCount() const { return drawables_.size(); }

private:
    struct Item {
        Drawable* drawable;
        int layer;
        int order;
        float depth;
        std::uint32_t serial;
    };
    /// One pass of a frame as built, before any GL call.
    struct PassRecord {
        int viewport[4] = {0, 0, 0, 0};
        bool clearColor = false;
        Color color;
        Mat4 viewProjection;
        int pageGroup = 0;
        SpriteBatch batch;
    };
    /// What decides the frame besides its passes.
    struct FrameHead {
        int width = 0, height = 0, offsetX = 0, offsetY = 0;
        unsigned repaints = 0;
        bool operator==(const FrameHead&) const = default;
    };
    bool EnsureDevice();
    void RecordCamera(Camera& camera, size_t& n);
    void RecordScreenPass(size_t& n);
    PassRecord& NextPass(size_t& n);
    static bool SamePass(const PassRecord& a, const PassRecord& b);
    void DrawShown(RenderStats& stats) const;

    World& world_;
    int hook_ = 0;
    std::unique_ptr<GLDevice> device_;
    void* context_ = nullptr;
    bool reportedFailure_ = false;
    std::vector<Drawable*> drawables_;
    std::uint32_t nextSerial_ = 1;
    std::vector<Camera*> cameras_;
    std::vector<Item> items_;
    std::vector<Drawable*> masks_;
    std::vector<PassRecord> frame_, shown_;  // the frame being built, the one last drawn
    size_t shownCount_ = 0;
    FrameHead shownHead_;
    bool shownValid_ = false;
    mutable bool backBufferStale_ = false;
    std::vector<ScreenQuad> quads_;
    struct Pass {
        int id;
        int order;
        std::function<void()> fn;
    };
    std::vector<Pass> passes_;
    int nextPassId_ = 1;
    RenderStats stats_;
    int framebufferW_ = 0, framebufferH_ = 0;
    std::unique_ptr<UiRenderer> ui_;
};

}  // namespace eng
