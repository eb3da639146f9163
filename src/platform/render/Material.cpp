/*
 * Reads a material's JSON into a plain MaterialFile, checks it, loads the texture it names and
 * then copies the remaining values into a new Material. A LoadError on the way ends as a null
 * result with its message in `error`. RegisterLoader hands LoadFile to Resources as the loader for
 * this type.
 */
#include "platform/render/Material.h"

#include "platform/FieldJson.h"
#include "platform/Resources.h"
#include "platform/render/Sprite.h"

namespace eng {

template <>
struct EnumNames<TextureWrapMode> {
    static const EnumTable* table() {
        static const EnumTable t{{{"Clamp", 0}, {"Repeat", 1}}};
        return &t;
    }
};

namespace {
struct MaterialFile {
    std::string texture;
    Color color = Color::white();
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    float rasterScale = 0;
    void Visit(FieldVisitor& v) {
        v("texture", texture);
        v("color", color);
        v("wrap", wrap);
        v("mainTextureOffset", mainTextureOffset);
        v("mainTextureScale", mainTextureScale);
        v("rasterScale", rasterScale);
    }
};
}  // namespace

std::shared_ptr<Material> Material::Create(std::shared_ptr<Texture> texture) {
    auto m = std::make_shared<Material>();
    m->mainTexture = std::move(texture);
    return m;
}

std::shared_ptr<Material> Material::LoadFile(const std::string& fullPath, const std::string& assetPath,
                                             std::string& error) {
    MaterialFile f;
    try {
        Json j = ReadJsonFile(fullPath, assetPath);
        JsonReadContext ctx;
        ctx.file = assetPath;
        ctx.allowRefs = false;
        ReadFields(MakeField(f), j, ctx, "");
        // Zero leaves the scale to Sprite's default. The negated form also turns away a NaN, which
        // fails both comparisons inside it.
        if (f.rasterScale != 0 && !(f.rasterScale > 0 && f.rasterScale <= 8))
            throw LoadError(assetPath, "", "rasterScale", "must be above 0 and at most 8");
        auto m = Create();
        // An empty name is valid and leaves mainTexture null; a name that cannot be loaded fails
        // the whole material.
        if (!f.texture.empty()) {
            std::string problem;
            float scale = f.rasterScale > 0 ? f.rasterScale : Sprite::defaultRasterScale();
            m->mainTexture = Texture::Load(Resources::FullPath(f.texture), f.texture, scale, f.wrap, problem);
            if (!m->mainTexture) throw LoadError(assetPath, "", "texture", problem);
        }
        m->color = f.color;
        m->mainTextureOffset = f.mainTextureOffset;
        m->mainTextureScale = f.mainTextureScale;
        // Set only here, so a material made directly by Create has an empty name.
        m->name_ = assetPath;
        return m;
    } catch (const LoadError& e) {
        // Other exception types pass through to the caller.
        error = e.what();
        return nullptr;
    }
}

void Material::RegisterLoader() { Resources::RegisterLoader<Material>(&Material::LoadFile); }

}  // namespace eng
