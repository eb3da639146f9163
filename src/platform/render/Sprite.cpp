/*
 * Builds sprites from a texture region, either one the program supplies or a picture file with its
 * optional JSON sidecar. Loading reads and checks the sidecar first, then loads the texture,
 * checks the border against its size and hands everything to Create(), which works out the texture
 * coordinates. Where a sidecar sets no raster scale, a default shared by the whole process is
 * used.
 */
#include "platform/render/Sprite.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/FieldJson.h"
#include "platform/Resources.h"
#include "platform/render/ImageFile.h"
#include "platform/ui/SurfaceTexture.h"

namespace eng {

namespace {

float g_rasterScale = 2;

// What a sidecar may say; every key is optional.
struct SpriteSidecar {
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
    std::vector<float> border;
    // 0 stands for not set and makes LoadFile() use the default scale.
    float rasterScale = 0;
    void Visit(FieldVisitor& v) {
        v("pixelsPerUnit", pixelsPerUnit);
        v("pivot", pivot);
        v("border", border);
        v("rasterScale", rasterScale);
    }
};

void CheckSidecar(const SpriteSidecar& s, const std::string& file) {
    // Written as a negated test so that NaN is refused too.
    if (!(s.pixelsPerUnit > 0)) throw LoadError(file, "", "pixelsPerUnit", "must be above 0");
    for (float p : {s.pivot.x, s.pivot.y})
        if (p < 0 || p > 1) throw LoadError(file, "", "pivot", "each part must be 0 to 1 (from the lower left)");
    if (!s.border.empty() && s.border.size() != 4)
        throw LoadError(file, "", "border", "expected 4 numbers: left, bottom, right, top in px");
    for (float b : s.border)
        if (b < 0) throw LoadError(file, "", "border", "must not be negative");
    if (s.rasterScale != 0 && !(s.rasterScale > 0 && s.rasterScale <= 8))
        throw LoadError(file, "", "rasterScale", "must be above 0 and at most 8");
}

}  // namespace

void Sprite::SetDefaultRasterScale(float scale) {
    // A value out of range is ignored and the old default stays; the range is the one sidecars
    // have.
    if (scale > 0 && scale <= 8) g_rasterScale = scale;
}
float Sprite::defaultRasterScale() { return g_rasterScale; }

int Sprite::width() const { return int(std::lround(rect_.width)); }
int Sprite::height() const { return int(std::lround(rect_.height)); }

Rect Sprite::localBounds() const {
    Vec2 s = size();
    // A pivot of 0.5, 0.5 on a 2 x 1 sprite gives -1, -0.5, 2, 1.
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
                                       SpriteBorder border) {
    std::shared_ptr<Sprite> s(new Sprite());
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // Kept above 0 because size() divides by it.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->border_ = border;
    // A 32 x 64 rect at x 32 in a 128 x 64 source gives u 0.25 and width 0.25. Without a usable
    // texture size the whole 0 to 1 range stays.
    if (s->texture_ && s->texture_->sourceWidth() > 0 && s->texture_->sourceHeight() > 0) {
        float w = s->texture_->sourceWidth(), h = s->texture_->sourceHeight();
        s->uv_ = {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
    }
    return s;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& fullPath, const std::string& assetPath,
                                         std::string& error) {
    SpriteSidecar meta;
    std::string sidecar = assetPath + ".json";
    try {
        std::error_code ec;
        // With an error code exists() reports no failure by throwing; a failed check counts as no
        // sidecar.
        if (std::filesystem::exists(fullPath + ".json", ec)) {
            Json j = ReadJsonFile(fullPath + ".json", sidecar);
            JsonReadContext ctx;
            ctx.file = sidecar;
            ctx.allowRefs = false;
            ReadFields(MakeField(meta), j, ctx, "");
            CheckSidecar(meta, sidecar);
        }
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
    float scale = meta.rasterScale > 0 ? meta.rasterScale : g_rasterScale;
    auto texture = Texture::Load(fullPath, assetPath, scale, TextureWrapMode::Clamp, error);
    if (!texture) return nullptr;
    Rect rect{0, 0, texture->sourceWidth(), texture->sourceHeight()};
    SpriteBorder border;
    if (meta.border.size() == 4) border = {meta.border[0], meta.border[1], meta.border[2], meta.border[3]};
    // The picture's size is known only after loading. Borders of 60 and 40 px just fit a 100 px
    // width and leave no centre; 60 and 50 are refused.
    if (border.left + border.right > rect.width || border.bottom + border.top > rect.height) {
        error = LoadError(sidecar, "", "border",
                          "left + right must fit the width and bottom + top the height (" +
                              std::to_string(int(rect.width)) + " x " + std::to_string(int(rect.height)) + " px)")
                    .what();
        return nullptr;
    }
    auto sprite = Create(texture, rect, meta.pivot, meta.pixelsPerUnit, border);
    sprite->name_ = assetPath;
    return sprite;
}

void Sprite::RegisterLoader() {
    Resources::RegisterLoader<Sprite>(&Sprite::LoadFile);
    // The sprite is asked for by type id, so the result is cast to that same type before going to
    // its base. A null result stays null through both casts.
    Resources::RegisterLoader<TextureSource>(
        [](const std::string& fullPath, const std::string& assetPath, std::string& error) -> std::shared_ptr<TextureSource> {
            // Through the Sprite cache, so an image and a sprite renderer naming one file share it.
            if (ImageFile::KindOf(assetPath) != ImageFile::Kind::Unsupported)
                return std::static_pointer_cast<TextureSource>(
                    std::static_pointer_cast<Sprite>(Resources::LoadAsset(typeid(Sprite), assetPath, error)));
            // Interface pictures in other formats SDL_image reads keep working as plain surfaces.
            return SurfaceTexture::Load(fullPath, assetPath, error);
        });
}

}  // namespace eng
