// The slingshot's flight preview as the player reads it: the shipped dot, drawn over each of the
// backgrounds a flight crosses, at the scale of a phone's view of the first level.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Camera.h"
#include "platform/ProjectSettings.h"
#include "platform/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "support/DrawHarness.h"
#include "support/PlayScene.h"

namespace {

nlohmann::json ShippedDot() {
    std::ifstream f(testing_support::SourceAssets() + "/prefabs/TrajectoryDot.json");
    nlohmann::json prefab = nlohmann::json::parse(f);
    for (auto& c : prefab["components"])
        if (c["type"] == "SpriteRenderer") return c;
    ADD_FAILURE() << "the dot template has no SpriteRenderer";
    return {};
}

std::string ReadText(const std::string& path) {
    std::ifstream f(path);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

float Luminance(testing_support::Rgb c) { return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / 255.f; }

testing_support::Rgb FromHex(const char* hex) {
    unsigned v = std::stoul(hex + 1, nullptr, 16);
    return {int(v >> 16), int((v >> 8) & 255), int(v & 255)};
}

class PreviewDot : public testing_support::DrawFixture {};

// The first level framed on a 720-pixel-high view is about 21 units high: 34 px a unit. A phone
// of 1080 px draws more pixels but the dot stays as small on the glass.
constexpr float kPixelsPerUnit = 34;

TEST_F(PreviewDot, StandsOutOnEveryBackgroundAFlightCrosses) {
    nlohmann::json dot = ShippedDot();
    std::string sprite = dot.value("sprite", "");
    ASSERT_FALSE(sprite.empty());
    std::string source = testing_support::SourceAssets() + "/" + sprite;
    d->content().Write(sprite, ReadText(source));
    if (std::ifstream side(source + ".json"); side) d->content().Write(sprite + ".json", ReadText(source + ".json"));

    struct Background { const char* what; const char* hex; };
    const Background backgrounds[] = {
        {"sky", "#52c4e6"},       {"high sky", "#3fa9ee"}, {"pale sky", "#d8f4ff"}, {"cloud", "#ffffff"},
        {"sea", "#27a4d9"},       {"deep sea", "#0c3c7e"}, {"hull", "#c07a3e"},     {"dark hull", "#5a3218"},
        {"palm", "#45b84a"},      {"sand", "#f2cc7c"},     {"sail", "#e8423a"},
    };
    float orthoSize = d->window()->height() / kPixelsPerUnit / 2;
    eng::Camera* cam = d->AddCamera(orthoSize);
    eng::SpriteRenderer* r = d->AddSprite("Dot", sprite, {0, 0, 0});
    ASSERT_TRUE(r->sprite) << sprite;
    eng::Vec2 size = r->sprite->size();
    EXPECT_GE(std::max(size.x, size.y) * kPixelsPerUnit, 11.f) << "a dot a player can see on a phone";
    for (const Background& b : backgrounds) {
        testing_support::Rgb bg = FromHex(b.hex);
        cam->backgroundColor = {bg.r / 255.f, bg.g / 255.f, bg.b / 255.f, 1};
        d->Frame();
        // Pixels of the dot far from the background's brightness, whatever its hue.
        int standOut = 0;
        for (int y = 0; y < d->window()->height(); ++y)
            for (int x = 0; x < d->window()->width(); ++x)
                if (std::fabs(Luminance(d->At(x, y)) - Luminance(bg)) >= 0.35f) ++standOut;
        EXPECT_GE(standOut, 36) << "over " << b.what << " " << b.hex;
    }
}

TEST(PreviewDotOrder, IsDrawnOverEverythingInThePlayScene) {
    testing_support::PlayScene play;
    ASSERT_TRUE(play.RunUntilReady());
    nlohmann::json dot = ShippedDot();
    auto& settings = play.world().settings();
    int dotLayer = settings.SortingLayerIndex(dot.value("sortingLayerName", "Default"));
    int dotOrder = dot.value("sortingOrder", 0);
    int others = 0;
    for (auto* r : play.world().FindObjectsOfType<eng::SpriteRenderer>()) {
        if (r->sprite && r->sprite.path() == dot.value("sprite", "")) continue;
        if (r->sortingLayerName() == "UI") continue;
        ++others;
        EXPECT_LT(std::pair(r->sortingLayerIndex(), r->sortingOrder), std::pair(dotLayer, dotOrder))
            << r->gameObject()->path() << " would hide the preview";
    }
    EXPECT_GT(others, 20);
}

}  // namespace
