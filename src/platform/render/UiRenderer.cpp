#include "platform/render/UiRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextureSource.h"

namespace eng {

namespace {
// Every live interface renderer hears of every destroyed source: sources are not tied to a world.
struct Listeners {
    std::mutex mutex;
    std::vector<UiRenderer*> all;
};
// Never destroyed: sources held by other static caches are destroyed at exit, after any
// ordinary static here would be gone, and they still call the hook.
Listeners& L() {
    static Listeners* l = new Listeners;
    return *l;
}
std::string OwnerName(const Graphic* g) { return g ? g->gameObject()->path() : std::string("?"); }
}  // namespace

UiRenderer::UiRenderer(World& world, Renderer& renderer) : world_(world), renderer_(renderer) {
    copies_.reserve(64);
    released_.reserve(64);
    releasing_.reserve(64);
    {
        std::lock_guard lock(L().mutex);
        L().all.push_back(this);
    }
    // Installed again by each new renderer, in case other code replaced the one hook meanwhile.
    TextureSource::SetReleaseHook(&UiRenderer::OnRelease);
    pass_ = renderer_.AddScreenPass([this] { Submit(); }, Renderer::kInterfacePassOrder);
}

UiRenderer::~UiRenderer() {
    renderer_.RemoveScreenPass(pass_);
    std::lock_guard lock(L().mutex);
    std::erase(L().all, this);
}

void UiRenderer::OnRelease(std::uint64_t id) {
    std::lock_guard lock(L().mutex);
    for (UiRenderer* r : L().all) {
        std::lock_guard own(r->releasedMutex_);
        r->released_.push_back(id);
    }
}

void UiRenderer::DropReleased() {
    {
        std::lock_guard own(releasedMutex_);
        if (released_.empty()) return;
        std::swap(released_, releasing_);
    }
    // Dropping a copy queues its GL name; the device deletes it at the start of a frame.
    for (std::uint64_t id : releasing_) copies_.erase(id);
    releasing_.clear();
}

bool UiRenderer::TextureFor(const TextureSource& source, const Graphic* owner, const Texture*& out) {
    if (const SDL_Surface* pixels = source.surface()) {
        auto it = copies_.find(source.textureId());
        if (it == copies_.end()) {
            std::string error;
            // Only read: SDL's conversion routines take a mutable pointer.
            std::shared_ptr<Texture> made = Texture::FromSurface(const_cast<SDL_Surface*>(pixels), error);
            if (!made) Debug::LogError(Format("the picture of '{0}' cannot be uploaded: {1}", OwnerName(owner), error));
            else ++uploads_;
            // A failed copy is remembered too, so it is reported once and not tried every frame.
            it = copies_.emplace(source.textureId(), std::move(made)).first;
        }
        out = it->second.get();
        return out != nullptr;
    }
    if (const auto* sprite = dynamic_cast<const Sprite*>(&source)) {
        out = sprite->texture().get();
        return out != nullptr;
    }
    if (!reportedUnknown_)
        Debug::LogError(Format("the picture of '{0}' is neither a sprite nor held in memory; it is not drawn",
                               OwnerName(owner)));
    reportedUnknown_ = true;
    return false;
}

void UiRenderer::Submit() {
    DropReleased();
    submitted_ = 0;
    CanvasSystem* canvases = world_.findService<CanvasSystem>();
    if (!canvases) return;
    for (const UiQuad& q : canvases->drawList().quads()) {
        ScreenQuad s;
        const Texture* texture = nullptr;
        if (q.texture && !TextureFor(*q.texture, q.graphic, texture)) continue;
        // The list goes lower left, upper left, upper right, lower right; the renderer goes
        // round the other way.
        s.corners[0] = q.corners[0];
        s.corners[1] = q.corners[3];
        s.corners[2] = q.corners[2];
        s.corners[3] = q.corners[1];
        // Graphics map their rectangle straight onto a texture area, so the lower left and upper
        // right corners say it all; v is measured downwards in the list and upwards here.
        s.uv = {q.uvs[0].x, 1 - q.uvs[0].y, q.uvs[2].x - q.uvs[0].x, q.uvs[0].y - q.uvs[2].y};
        s.color = q.color;
        s.texture = texture;
        s.clipped = q.clipped;
        s.clip = q.clip;
        renderer_.SubmitQuad(s);
        ++submitted_;
    }
}

}  // namespace eng
