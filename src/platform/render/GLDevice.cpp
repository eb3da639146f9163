#include "platform/render/GLDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/render/Texture.h"

namespace eng {

namespace {

// Written once for both GLSL ES 1.00 and GLSL 1.20: only the first lines differ.
const char* kVertex = R"(
attribute vec3 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

const char* kFragment = R"(
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

const char* kFragmentCutout = R"(
uniform sampler2D u_texture;
uniform float u_cutoff;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_uv) * v_color;
    if (c.a <= u_cutoff) discard;
    gl_FragColor = c;
}
)";

GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2 };

// Every device of GL ES 2.0 class samples 2048 texels; a page costs 16 MiB whether full or
// not (a software GL fills it), so larger ones would cost more than they save.
constexpr int kAtlasPageSize = 2048;

bool InUnitSquare(const Vertex& v) {
    constexpr float kSlack = 1e-4f;
    return v.u >= -kSlack && v.u <= 1 + kSlack && v.v >= -kSlack && v.v <= 1 + kSlack;
}

}  // namespace

namespace {
std::atomic<unsigned> g_framesBegun{0}, g_repaints{0};
}  // namespace

unsigned GLDevice::framesBegun() { return g_framesBegun.load(); }
void GLDevice::RequestRepaint() { ++g_repaints; }
unsigned GLDevice::repaints() { return g_repaints.load(); }

bool GLDevice::WouldPrepare(const SpriteBatch& batch) const {
    for (const DrawRun& run : batch.runs()) {
        const Texture* t = run.state.texture;
        if (t && (atlas_.Accepts(*t) ? !t->atlasSlot() : t->needsUpload())) return true;
    }
    return false;
}

GLDevice::~GLDevice() { Shutdown(); }

bool GLDevice::Build(Program& p, bool cutoff, std::string& error) {
    std::string head = es_ ? "#version 100\n" : "#version 120\n";
    std::string fragHead = es_ ? head + "precision mediump float;\n" : head;
    GLuint vs = Compile(GL_VERTEX_SHADER, head + kVertex, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragHead + (cutoff ? kFragmentCutout : kFragment), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glBindAttribLocation(p.id, kPosition, "a_position");
    glBindAttribLocation(p.id, kUv, "a_uv");
    glBindAttribLocation(p.id, kColor, "a_color");
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        return false;
    }
    p.mvp = glGetUniformLocation(p.id, "u_mvp");
    p.texture = glGetUniformLocation(p.id, "u_texture");
    p.cutoff = glGetUniformLocation(p.id, "u_cutoff");
    glUseProgram(p.id);
    glUniform1i(p.texture, 0);
    return true;
}

bool GLDevice::Init(std::string& error) {
    Shutdown();
#ifdef __GLIBC__
    // Pictures are decoded into large buffers that live only until they are uploaded. glibc
    // would raise its threshold for mapping such buffers on their own and then keep their
    // memory in the heap after they are freed; a fixed threshold hands it back at once.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    es_ = !epoxy_is_desktop_gl();
    if (!Build(plain_, false, error) || !Build(cutout_, true, error)) return false;

    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    std::vector<GLushort> indices(size_t(SpriteBatch::kMaxQuadsPerRun) * 6);
    for (size_t q = 0; q < size_t(SpriteBatch::kMaxQuadsPerRun); ++q) {
        auto v = GLushort(q * 4);
        GLushort quad[6] = {v, GLushort(v + 1), GLushort(v + 2), v, GLushort(v + 2), GLushort(v + 3)};
        for (size_t i = 0; i < 6; ++i) indices[q * 6 + i] = quad[i];
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(), GL_STATIC_DRAW);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glGetIntegerv(GL_STENCIL_BITS, &stencilBits_);
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Bare ES 2.0 samples repeating textures only at power-of-two sizes.
    bool npot = !es_ || epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_OES_texture_npot");
    Texture::BeginContext(maxSize, npot);
    atlas_.Begin(std::min<int>(kAtlasPageSize, maxSize));
    ready_ = true;
    return true;
}

void GLDevice::Abandon() {
    if (ready_) Texture::EndContext(false);
    atlas_.End(false);
    plain_ = {};
    cutout_ = {};
    vbo_ = ibo_ = white_ = 0;
    ready_ = false;
}

void GLDevice::Shutdown() {
    if (!ready_ && !plain_.id && !cutout_.id) return;
    if (ready_) Texture::EndContext(true);
    atlas_.End(ready_);
    for (Program* p : {&plain_, &cutout_})
        if (p->id) glDeleteProgram(p->id);
    plain_ = {};
    cutout_ = {};
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (white_) glDeleteTextures(1, &white_);
    vbo_ = ibo_ = white_ = 0;
    ready_ = false;
}

void GLDevice::BeginFrame(int framebufferWidth, int framebufferHeight) {
    ++g_framesBegun;
    Texture::CollectGarbage();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    blend_ = 1;
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // textures and colours are premultiplied
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT);
    stencilClean_ = false;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    program_ = nullptr;
    boundTexture_ = ~0u;
    stencil_ = -1;
    stencilRef_ = -1;
    cutoff_ = -2;
}

void GLDevice::SetViewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
    scissor_ = {};
}

void GLDevice::ApplyScissor(const ScissorRect& r) {
    if (r == scissor_) return;
    scissor_ = r;
    const int vx = viewport_[0], vy = viewport_[1], vw = viewport_[2], vh = viewport_[3];
    if (!r.enabled()) {
        glScissor(vx, vy, vw, vh);
        return;
    }
    // Kept inside the viewport, so a clip never paints the letterbox bars.
    int x0 = std::clamp(r.x, 0, vw), y0 = std::clamp(r.y, 0, vh);
    int x1 = std::clamp(r.x + std::max(0, r.width), 0, vw), y1 = std::clamp(r.y + std::max(0, r.height), 0, vh);
    glScissor(vx + x0, vy + y0, x1 - x0, y1 - y0);
}

void GLDevice::Clear(const Color* color) {
    stencilClean_ = false;
    if (!color) return;
    glClearColor(color->r, color->g, color->b, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT);
    stencil_ = -1;  // the colour mask was touched
}

void GLDevice::ApplyBlend(bool on) {
    if (int(on) == blend_) return;
    if (on) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    blend_ = int(on);
}

void GLDevice::Apply(const DrawState& s, unsigned page, const Mat4& viewProjection) {
    bool cut = s.stencil == StencilMode::Write || s.alphaCutoff >= 0;
    const Program* p = cut ? &cutout_ : &plain_;
    if (p != program_) {
        glUseProgram(p->id);
        program_ = p;
    }
    bool& fresh = mvpFresh_[cut ? 1 : 0];
    if (!fresh) {
        glUniformMatrix4fv(p->mvp, 1, GL_FALSE, viewProjection.m);
        fresh = true;
    }
    if (cut) {
        float c = s.alphaCutoff < 0 ? 0.f : s.alphaCutoff;
        if (c != cutoff_) {
            glUniform1f(p->cutoff, c);
            cutoff_ = c;
        }
    }
    if (s.stencil != StencilMode::None && !stencilClean_) {
        // Cleared where the pass draws, on first need; the full viewport, whatever the run's clip.
        glScissor(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        scissor_ = {};
        glStencilMask(0xFF);
        glClear(GL_STENCIL_BUFFER_BIT);
        stencilClean_ = true;
    }
    ApplyScissor(s.scissor);
    unsigned tex = page ? page : s.texture ? const_cast<Texture*>(s.texture)->glName() : white_;
    if (!tex) tex = white_;
    if (tex != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture_ = tex;
    }
    int mode = int(s.stencil);
    if (mode != stencil_ || s.stencilRef != stencilRef_) {
        switch (s.stencil) {
            case StencilMode::None:
                glDisable(GL_STENCIL_TEST);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                break;
            case StencilMode::Write:
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_ALWAYS, s.stencilRef, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                break;
            case StencilMode::Equal:
            case StencilMode::NotEqual:
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(s.stencil == StencilMode::Equal ? GL_EQUAL : GL_NOTEQUAL, s.stencilRef, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                break;
        }
        stencil_ = mode;
        stencilRef_ = s.stencilRef;
    }
}

void GLDevice::PrepareTextures(const SpriteBatch& batch, int group) {
    // Twice at most: emptying a full page sends its pictures back to be placed again.
    for (int round = 0; round < 2; ++round) {
        pending_.clear();
        for (const DrawRun& run : batch.runs()) {
            auto* t = const_cast<Texture*>(run.state.texture);
            if (!t || std::find(pending_.begin(), pending_.end(), t) != pending_.end()) continue;
            if (atlas_.Accepts(*t) ? !t->atlasSlot() : t->needsUpload()) pending_.push_back(t);
        }
        if (pending_.empty()) return;
        std::stable_sort(pending_.begin(), pending_.end(), [](Texture* a, Texture* b) { return a->height() > b->height(); });
        atlas_.BeginPlacing(pending_);
        int emptied = atlas_.emptiedCount();
        // A few at a time, each placed or uploaded (and its pixels let go) before the next are
        // decoded: the frame never holds every new picture in memory at once.
        size_t step = Texture::kDecodeThreads;
        for (size_t i = 0; i < pending_.size(); i += step) {
            chunk_.assign(pending_.begin() + std::ptrdiff_t(i), pending_.begin() + std::ptrdiff_t(std::min(pending_.size(), i + step)));
            Texture::Prepare(chunk_);
            for (Texture* t : chunk_)
                if (!atlas_.Place(*t, group) && t->needsUpload()) t->glName();
        }
        boundTexture_ = ~0u;
        if (atlas_.emptiedCount() == emptied) return;
    }
}

namespace {

// The part [lo, hi] of the way from a to b (a parameter of 0 to 1) that stays in [c0, c1].
bool Keep(float a, float b, float c0, float c1, float& lo, float& hi) {
    if (a == b) {
        lo = 0, hi = 1;
        return a >= c0 && a <= c1;
    }
    lo = (c0 - a) / (b - a), hi = (c1 - a) / (b - a);
    if (lo > hi) std::swap(lo, hi);
    lo = std::max(lo, 0.f), hi = std::min(hi, 1.f);
    return lo < hi;
}

// Cuts a quad down to the part of its texture that is not clear: what is left out would
// blend nothing onto the frame, but a software GL still pays for every pixel of it. Only
// quads whose texture coordinates run along their sides (all sprite and interface quads) are
// cut; the corners are lower left, lower right, upper right, upper left.
void TrimToContent(Vertex* q, const Rect& c) {
    constexpr float kFlat = 1e-5f;
    bool axisAligned = q[0].v == q[1].v && q[3].v == q[2].v && q[0].u == q[3].u && q[1].u == q[2].u;
    bool parallelogram = std::fabs(q[0].x + q[2].x - q[1].x - q[3].x) < kFlat &&
                         std::fabs(q[0].y + q[2].y - q[1].y - q[3].y) < kFlat && q[0].z == q[2].z &&
                         q[1].z == q[3].z && q[0].z == q[1].z;
    if (!axisAligned || !parallelogram) return;
    float s0, s1, t0, t1;
    if (!Keep(q[0].u, q[1].u, c.x, c.x + c.width, s0, s1) || !Keep(q[0].v, q[3].v, c.y, c.y + c.height, t0, t1)) {
        for (int k = 1; k < 4; ++k) q[k] = q[0];  // nothing of it shows
        return;
    }
    if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1) return;
    Vertex o = q[0];
    float ex = q[1].x - o.x, ey = q[1].y - o.y, eu = q[1].u - o.u;
    float fx = q[3].x - o.x, fy = q[3].y - o.y, fv = q[3].v - o.v;
    auto at = [&](Vertex& out, float s, float t) {
        out.x = o.x + s * ex + t * fx;
        out.y = o.y + s * ey + t * fy;
        out.u = o.u + s * eu;
        out.v = o.v + t * fv;
    };
    at(q[0], s0, t0);
    at(q[1], s1, t0);
    at(q[2], s1, t1);
    at(q[3], s0, t1);
}

// An upright rectangle of a pass's coordinates.
bool QuadBox(const Vertex* q, GLDevice::Box& b) {
    if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[3].x || q[1].x != q[2].x) return false;
    if (q[0].z != q[1].z || q[0].z != q[2].z || q[0].z != q[3].z) return false;
    b = {std::min(q[0].x, q[1].x), std::min(q[0].y, q[3].y), std::max(q[0].x, q[1].x), std::max(q[0].y, q[3].y), q[0].z};
    return b.x0 < b.x1 && b.y0 < b.y1;
}

bool Contains(const GLDevice::Box& a, const GLDevice::Box& b) {
    return a.z == b.z && a.x0 <= b.x0 && a.y0 <= b.y0 && a.x1 >= b.x1 && a.y1 >= b.y1;
}

// Moves the edges of an upright quad onto [lo, hi] along one axis (0: x, 1: y), each texture
// coordinate taken where the edge now lies: the pixels left keep the colours they had.
void CutAxis(Vertex* q, int axis, float lo, float hi) {
    // The two edges: corners 0 and 3 share x, 0 and 1 share y.
    const int a0 = 0, a1 = axis == 0 ? 3 : 1;   // one edge
    const int b0 = axis == 0 ? 1 : 3, b1 = 2;   // the other
    auto pos = [axis](const Vertex& v) { return axis == 0 ? v.x : v.y; };
    auto tex = [axis](const Vertex& v) { return axis == 0 ? v.u : v.v; };
    float pa = pos(q[a0]), pb = pos(q[b0]), ta = tex(q[a0]), tb = tex(q[b0]);
    auto place = [&](int i, int j, float p) {
        float t = ta + (p - pa) / (pb - pa) * (tb - ta);
        for (int k : {i, j}) {
            (axis == 0 ? q[k].x : q[k].y) = p;
            (axis == 0 ? q[k].u : q[k].v) = t;
        }
    };
    float na = std::clamp(pa, lo, hi), nb = std::clamp(pb, lo, hi);
    if (na != pa) place(a0, a1, na);
    if (nb != pb) place(b0, b1, nb);
}

}  // namespace

void GLDevice::AddOccluder(Box r) {
    // Neighbours that share a whole side join (a tiled sprite's tiles become one strip), so
    // a quad behind several of them is seen to be hidden.
    for (size_t i = 0; i < occluders_.size();) {
        const Box& e = occluders_[i];
        bool rows = e.z == r.z && e.y0 == r.y0 && e.y1 == r.y1 && e.x0 <= r.x1 && r.x0 <= e.x1;
        bool cols = e.z == r.z && e.x0 == r.x0 && e.x1 == r.x1 && e.y0 <= r.y1 && r.y0 <= e.y1;
        if (Contains(e, r)) return;
        if (rows || cols || Contains(r, e)) {
            r = {std::min(r.x0, e.x0), std::min(r.y0, e.y0), std::max(r.x1, e.x1), std::max(r.y1, e.y1), r.z};
            occluders_.erase(occluders_.begin() + std::ptrdiff_t(i));
            i = 0;
            continue;
        }
        ++i;
    }
    if (occluders_.size() < kMaxOccluders) occluders_.push_back(r);
}

void GLDevice::CutHidden(const Mat4& viewProjection) {
    // From the last quad back: what opaque quads drawn later cover in full need not be drawn.
    // Cuts run along the covering quad's own edges, so every pixel is drawn by the same quad
    // as before. Upright rectangles stay upright on the screen when the pass neither turns
    // nor tilts; with perspective, quads at one depth still keep their places relative to
    // each other, so only quads at the same depth are compared.
    const float* m = viewProjection.m;
    if (m[1] != 0 || m[4] != 0 || m[3] != 0 || m[7] != 0 || m[0] == 0 || m[5] == 0 || viewport_[2] <= 0 ||
        viewport_[3] <= 0)
        return;
    occluders_.clear();
    float viewZ = std::nanf(""), ww = 0;
    Box view{}, edge{};
    auto viewAt = [&](float z) {
        if (z == viewZ) return;
        viewZ = z;
        // The viewport at this depth in the pass's coordinates, a pixel wider all round.
        float w = m[11] * z + m[15], cx = m[8] * z + m[12], cy = m[9] * z + m[13];
        ww = w;
        float xa = (-w - cx) / m[0], xb = (w - cx) / m[0], ya = (-w - cy) / m[5], yb = (w - cy) / m[5];
        float px = std::fabs(xb - xa) / float(viewport_[2]), py = std::fabs(yb - ya) / float(viewport_[3]);
        edge = {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), z};
        view = {edge.x0 - px, edge.y0 - py, edge.x1 + px, edge.y1 + py, z};
    };
    for (size_t ri = runs_.size(); ri-- > 0;) {
        const Run& run = runs_[ri];
        bool occludes = run.opaque && run.state.stencil == StencilMode::None && run.state.alphaCutoff < 0 &&
                        !run.state.scissor.enabled();
        bool cuttable = run.state.stencil != StencilMode::Write;  // masks shape what comes later
        for (std::uint32_t k = run.vertexCount; k >= 4; k -= 4) {
            Vertex* q = vertices_.data() + run.firstVertex + k - 4;
            Box box;
            if (!QuadBox(q, box)) continue;
            viewAt(box.z);
            if (!(ww > 0)) continue;  // behind the eye: clipped in ways not followed here
            // Only what lies in view counts: a backdrop reaching past the screen is still
            // hidden by one that covers the screen.
            box = {std::max(box.x0, view.x0), std::max(box.y0, view.y0), std::min(box.x1, view.x1),
                   std::min(box.y1, view.y1), box.z};
            if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
            if (cuttable && !occluders_.empty()) {
                bool texAligned = q[0].v == q[1].v && q[3].v == q[2].v && q[0].u == q[3].u && q[1].u == q[2].u;
                bool oneColour = q[0].color == q[1].color && q[0].color == q[2].color && q[0].color == q[3].color;
                Box left = box;
                for (const Box& o : occluders_) {
                    if (Contains(o, left)) {
                        for (int c = 1; c < 4; ++c) q[c] = q[0];  // nothing of it shows
                        ++hidden_;
                        break;
                    }
                    if (!texAligned || !oneColour) continue;
                    bool spansX = o.x0 <= left.x0 && o.x1 >= left.x1, spansY = o.y0 <= left.y0 && o.y1 >= left.y1;
                    if (spansX && o.y0 <= left.y0 && o.y1 > left.y0) left.y0 = o.y1;
                    else if (spansX && o.y1 >= left.y1 && o.y0 < left.y1) left.y1 = o.y0;
                    else if (spansY && o.x0 <= left.x0 && o.x1 > left.x0) left.x0 = o.x1;
                    else if (spansY && o.x1 >= left.x1 && o.x0 < left.x1) left.x1 = o.x0;
                    else continue;
                    CutAxis(q, 0, left.x0, left.x1);
                    CutAxis(q, 1, left.y0, left.y1);
                    ++cut_;
                }
            }
            if (occludes) {
                // A side at the viewport's edge or past it reaches as far as any quad is
                // looked at (no pixel centre lies within half a pixel of the edge).
                if (box.x0 <= edge.x0) box.x0 = view.x0;
                if (box.y0 <= edge.y0) box.y0 = view.y0;
                if (box.x1 >= edge.x1) box.x1 = view.x1;
                if (box.y1 >= edge.y1) box.y1 = view.y1;
                AddOccluder(box);
            }
        }
    }
}

void GLDevice::MapToPages(const SpriteBatch& batch) {
    const auto& in = batch.vertices();
    vertices_.assign(in.begin(), in.end());
    runs_.clear();
    for (const DrawRun& r : batch.runs()) {
        const Texture::AtlasSlot* slot = r.state.texture ? r.state.texture->atlasSlot() : nullptr;
        Vertex* v = vertices_.data() + r.firstVertex;
        // Coordinates outside the picture would sample its neighbours on the page.
        if (slot && !std::all_of(v, v + r.vertexCount, InUnitSquare)) slot = nullptr;
        bool opaque = true;
        for (std::uint32_t k = 0; k < r.vertexCount && opaque; ++k) opaque = (v[k].color >> 24) == 255u;
        // Repeating textures and clamped edges stretched past the picture are left whole.
        const Texture* t = r.state.texture;
        if (t && t->wrapMode() == TextureWrapMode::Clamp && !(t->contentUv() == Rect{0, 0, 1, 1}))
            for (std::uint32_t k = 0; k + 4 <= r.vertexCount; k += 4)
                if (std::all_of(v + k, v + k + 4, InUnitSquare)) TrimToContent(v + k, t->contentUv());
        if (slot) {
            for (std::uint32_t k = 0; k < r.vertexCount; ++k) {
                v[k].u = slot->uv.x + v[k].u * slot->uv.width;
                v[k].v = slot->uv.y + v[k].v * slot->uv.height;
            }
        }
        // Opaque texels under an opaque colour need no blending (the same result with
        // premultiplied alpha), and a software GL then skips reading what lies beneath.
        if (r.state.texture) opaque = opaque && r.state.texture->opaque();
        unsigned page = slot ? slot->page : 0;
        if (!runs_.empty()) {
            Run& last = runs_.back();
            DrawState a = last.state, b = r.state;
            a.texture = b.texture = nullptr;
            if (page && last.page == page && a == b &&
                last.vertexCount + r.vertexCount <= std::uint32_t(SpriteBatch::kMaxQuadsPerRun) * 4) {
                last.vertexCount += r.vertexCount;
                last.opaque = last.opaque && opaque;
                continue;
            }
        }
        runs_.push_back({r.state, page, r.firstVertex, r.vertexCount, opaque});
    }
}


void GLDevice::Draw(const SpriteBatch& batch, const Mat4& viewProjection, RenderStats& stats, int pageGroup) {
    if (batch.vertices().empty()) return;
    Texture::FitToScreen(batch, viewProjection, viewport_[2], viewport_[3]);
    PrepareTextures(batch, pageGroup);
    hidden_ = cut_ = 0;
    if (atlas_.Compact(batch, pageGroup)) boundTexture_ = ~0u;
    MapToPages(batch);
    CutHidden(viewProjection);
    stats.hiddenQuads += hidden_;
    stats.cutQuads += cut_;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    mvpFresh_[0] = mvpFresh_[1] = false;
    program_ = nullptr;  // the matrix changed: set it again on first use of each program
    for (const Run& run : runs_) {
        Apply(run.state, run.page, viewProjection);
        ApplyBlend(!run.opaque);
        auto base = reinterpret_cast<const char*>(size_t(run.firstVertex) * sizeof(Vertex));
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, color));
        glDrawElements(GL_TRIANGLES, GLsizei(run.vertexCount / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
    }
    stats.batches += int(batch.runs().size());
    stats.vertices += int(batch.vertices().size());
}

Bitmap GLDevice::ReadPixels(int x, int y, int width, int height) const {
    Bitmap img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

}  // namespace eng

