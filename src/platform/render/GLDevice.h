#pragma once
// The GL side of drawing, on OpenGL ES 2.0 (or desktop GL 2.1, whose features cover it): two
// shader programs, one streamed vertex buffer, a static index buffer of quads, and the
// state changes a run needs. Only the renderer calls it, on the thread owning the context.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Mat4.h"
#include "platform/render/Bitmap.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/TextureAtlas.h"

namespace eng {

class Texture;

class GLDevice {
public:
    GLDevice() = default;
    ~GLDevice();
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    /// Sets up in the current context; false, with `error`, when shaders fail to build.
    bool Init(std::string& error);
    void Shutdown();
    /// The context is already gone: forget its objects without GL calls.
    void Abandon();
    bool ready() const { return ready_; }
    bool isES() const { return es_; }
    bool hasStencil() const { return stencilBits_ > 0; }

    /// Resets the state this class relies on and clears the whole framebuffer to black (the
    /// bars around a letterboxed game area).
    void BeginFrame(int framebufferWidth, int framebufferHeight);
    /// Viewport and scissor, in framebuffer pixels from the lower left. A run's own scissor
    /// (DrawState::scissor) is relative to this viewport and never reaches outside it.
    void SetViewport(int x, int y, int width, int height);
    /// Clears inside the viewport: colour when `color` is given, and the stencil (the stencil
    /// only once a run of this pass meets it: most frames have no mask in view).
    void Clear(const Color* color);
    /// Draws the runs; textures first drawn are decoded and placed on atlas pages of
    /// `pageGroup` (one per kind of pass, so what one pass draws shares few pages).
    void Draw(const SpriteBatch& batch, const Mat4& viewProjection, RenderStats& stats, int pageGroup = 0);
    /// Framebuffer pixels, rows bottom up.
    Bitmap ReadPixels(int x, int y, int width, int height) const;
    /// Whether drawing `batch` would first decode, place or upload a texture (a picture new to
    /// the device or changed since it was last drawn).
    bool WouldPrepare(const SpriteBatch& batch) const;

    /// Frames begun by any device so far: a window presents only when one was begun since its
    /// last present.
    static unsigned framesBegun();
    /// Asks every renderer to draw its next frame even if unchanged (the window's contents were
    /// lost or resized, or something else drew into it).
    static void RequestRepaint();
    static unsigned repaints();

    /// An upright rectangle in a pass's coordinates, at depth z.
    struct Box {
        float x0, y0, x1, y1, z;
    };

private:
    struct Program {
        unsigned id = 0;
        int mvp = -1, texture = -1, cutoff = -1;
    };
    bool Build(Program& p, bool cutoff, std::string& error);
    /// A run as drawn: its textures may have been moved onto one atlas page.
    struct Run {
        DrawState state;
        unsigned page;  // GL name of the atlas page, 0: the state's own texture
        std::uint32_t firstVertex, vertexCount;
        bool opaque;  // every texel and vertex colour opaque so far
    };
    void Apply(const DrawState& s, unsigned page, const Mat4& viewProjection);
    void PrepareTextures(const SpriteBatch& batch, int group);
    void MapToPages(const SpriteBatch& batch);
    /// Leaves out, or cuts down, quads covered by opaque upright quads drawn later in the
    /// pass (a software GL pays for every pixel drawn, even one painted over at once).
    void CutHidden(const Mat4& viewProjection);
    void AddOccluder(Box r);
    void ApplyScissor(const ScissorRect& r);
    void ApplyBlend(bool on);

    bool ready_ = false;
    bool es_ = false;
    int stencilBits_ = 0;
    Program plain_, cutout_;
    unsigned vbo_ = 0, ibo_ = 0, white_ = 0;

    // What is bound now, so runs change only what differs.
    const Program* program_ = nullptr;
    unsigned boundTexture_ = ~0u;
    int stencil_ = -1;
    int stencilRef_ = -1;
    float cutoff_ = -2;
    int viewport_[4] = {0, 0, 0, 0};
    ScissorRect scissor_;
    bool mvpFresh_[2] = {false, false};
    bool stencilClean_ = false;  // the pass's viewport holds zeros in the stencil
    int blend_ = -1;
    std::vector<Texture*> pending_, chunk_;
    TextureAtlas atlas_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    static constexpr size_t kMaxOccluders = 32;
    std::vector<Box> occluders_;
    int hidden_ = 0, cut_ = 0;

public:
    const TextureAtlas& atlas() const { return atlas_; }
};

}  // namespace eng
