#pragma once
// Draws the world's interface. Every frame, in the renderer's screen pass (after every camera,
// so the interface covers the scene), the canvas system's draw list is submitted quad by quad
// in its order: corners as they are, texture coordinates turned from the list's top-left
// origin to the renderer's lower-left one, mask rectangles as scissor clips.
//
// Textures: a Sprite samples its own texture. A source that keeps its pixels in memory (text
// surfaces, pictures read as plain surfaces) gets one GPU copy per textureId(), made the first
// time it is drawn; sources never change their pixels, so the copy is never made again, and
// it is let go when the source is destroyed (TextureSource's release hook).
//
// A headless world never runs the screen pass: nothing is uploaded, while the canvas system
// still builds its list. The renderer owns this object; there is one per world.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace eng {

class Graphic;
class Renderer;
class Texture;
class TextureSource;
class World;

class UiRenderer {
public:
    UiRenderer(World& world, Renderer& renderer);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// GPU copies of in-memory pictures held now.
    size_t copies() const { return copies_.size(); }
    /// Copies made so far; a label whose text stays the same is uploaded once.
    long long uploads() const { return uploads_; }
    /// Interface quads submitted in the last drawn frame.
    int quadsSubmitted() const { return submitted_; }

private:
    void Submit();
    /// The texture to sample for `source`; false when the quad cannot be drawn.
    bool TextureFor(const TextureSource& source, const Graphic* owner, const Texture*& out);
    void DropReleased();
    static void OnRelease(std::uint64_t textureId);

    World& world_;
    Renderer& renderer_;
    int pass_ = 0;
    std::unordered_map<std::uint64_t, std::shared_ptr<Texture>> copies_;
    long long uploads_ = 0;
    int submitted_ = 0;
    bool reportedUnknown_ = false;
    // Ids of destroyed sources, from whatever thread dropped them; taken on the main thread.
    std::mutex releasedMutex_;
    std::vector<std::uint64_t> released_, releasing_;
};

}  // namespace eng
