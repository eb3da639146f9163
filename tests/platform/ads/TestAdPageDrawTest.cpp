// The test pages as drawn in a window: opaque over the game's own interface, with the close
// button and the labels in view, and gone again once closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/ads/AdTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::Near;
using testing_support::Rgb;

namespace {

// Channels run from 0 to 255. The red belongs to the game's own interface and the other two to the
// page, so reading one pixel tells which of them is on top.
const Rgb kRed{255, 0, 0}, kBackdrop{18, 23, 33}, kButton{235, 189, 64};

struct TestAdPageDraw : testing_support::DrawFixture {
    TestAdPageDraw() {
        width = 640;
        height = 360;
    }
    // The brightest pixel in a band of the frame, by its lightest channel.
    int Brightest(int x0, int y0, int x1, int y1) {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb c = d->At(x, y);
                // A pixel scores its smallest channel, so only something near white scores high:
                // kButton gives 64 and kRed gives 0, and neither can pass for text when the test
                // asks for more than 200.
                best = std::max(best, std::min({c.r, c.g, c.b}));
            }
        return best;
    }
};

TEST_F(TestAdPageDraw, CoversTheGamesInterfaceUntilClosed) {
    std::filesystem::create_directories(d->content().path() / "fonts");
    std::filesystem::copy_file(testing_support::SourceAssets() + "/fonts/NotoSans-Bold.ttf",
                               d->content().path() / "fonts/NotoSans-Bold.ttf");
    d->AddCamera();
    GameObject* hud = d->world().CreateGameObject("HUD", &ComponentType::Of<RectTransform>());
    // The page has to come out above a canvas that already sorts at 100.
    hud->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* fill = d->world().CreateGameObject("Fill", &ComponentType::Of<RectTransform>());
    auto* rt = static_cast<RectTransform*>(fill->transform());
    rt->SetParent(hud->transform(), false);
    // Anchors on opposite corners with no size delta stretch the fill over its whole parent, so
    // red shows wherever the page does not cover it.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    fill->AddComponent<Image>()->color = {1, 0, 0, 1};

    ads::TestNetworkSettings s = testing_support::QuickNetwork();
    s.font = "fonts/NotoSans-Bold.ttf";
    ads::TestAdNetwork& n = testing_support::UseNetwork(d->world(), s);
    auto ad = n.CreateRewardedAd("ca-app-pub-0000000000000000/4444444444");
    ad->LoadAd({});
    // The ad may not be loaded yet when LoadAd returns, so the world is stepped until it says it
    // is, and Show comes only after that.
    ASSERT_TRUE(testing_support::StepRealUntil(d->world(), [&] { return ad->IsLoaded(); }));
    ad->Show();
    d->Frame();
    d->Frame();
    EXPECT_TRUE(Near(d->At(20, 20), kBackdrop)) << d->At(20, 20);
    EXPECT_TRUE(Near(d->At(width - 20, height - 20), kButton)) << d->At(width - 20, height - 20);
    EXPECT_GT(Brightest(64, 210, 576, 290), 200) << "the title is written on the page";
    EXPECT_GT(Brightest(64, 70, 576, 130), 200) << "so is the countdown";

    testing_support::PressClose(d->world(), n);
    d->Frame();
    d->Frame();
    // This is the pixel that showed the backdrop before, so red here means the page no longer
    // covers it.
    EXPECT_TRUE(Near(d->At(20, 20), kRed)) << d->At(20, 20);
}

}  // namespace
