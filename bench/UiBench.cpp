// A steady interface frame: 40 elements (panels, buttons, toggles, a slider, icons) and 10 text
// labels whose texts never change. Reports the time of a whole headless world frame (layout,
// pointer routing, draw list) plus one hit test, the texts rasterized while measuring (expected
// 0 after the 10 of the first frames) and heap allocations in 1000 further frames (expected 0).
//
// BM_DrawnInterfaceFrame draws the same interface, with the game's sprites on its images, through
// GL in a window (skipped without a display; run under xvfb-run): GL draw calls, screen quads,
// allocations per frame, texts rasterized and text textures uploaded while measuring (both
// expected 0 once the labels are on the GPU).
#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/EngineTypes.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/text/Font.h"
#include "platform/text/TextCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"


namespace {

using namespace eng;

GameObject* Rect(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = w.CreateGameObject(name, &ComponentType::Of<RectTransform>());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetParent(parent->transform(), false);
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

Text* Label(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, const std::shared_ptr<Font>& font,
            std::string text) {
    Text* label = Rect(w, parent, name, anchor, pos, {260, 40})->AddComponent<Text>();
    label->font = Asset<Font>(font->assetPath(), font);
    label->text = std::move(text);
    label->fontSize = 22;
    label->alignment = TextAnchor::MiddleCenter;
    return label;
}

// With `withSprites` the image gets the game's picture (nine-sliced when `sliced`); otherwise it is
// a plain colour, as the headless measurement has always drawn it.
Image* Picture(GameObject* go, bool withSprites, const char* sprite, bool sliced = false) {
    Image* img = go->AddComponent<Image>();
    if (!withSprites) return img;
    std::string path = std::string("sprites/hud/") + sprite + ".svg";
    std::string error;
    auto loaded = std::static_pointer_cast<TextureSource>(Resources::LoadAsset(typeid(TextureSource), path, error));
    if (!loaded) std::fprintf(stderr, "%s\n", error.c_str());
    img->SetSprite(Asset<TextureSource>(path, loaded));
    if (sliced) img->type = ImageType::Sliced;
    return img;
}

// 4 panels of 9 (panel, 3 buttons, an icon, a toggle and its mark, 2 badges), a slider with its
// handle and 2 corner icons make 40 elements; 2 labels per panel and 2 on the canvas make 10.
void BuildHud(World& w, bool withSprites = false) {
    GameObject* canvas = w.CreateGameObject("Hud", &ComponentType::Of<RectTransform>());
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    auto latin = Resources::Load<Font>("fonts/NotoSans-Bold.ttf");
    auto arabic = Resources::Load<Font>("fonts/NotoSansArabic-Bold.ttf");
    for (int p = 0; p < 4; ++p) {
        GameObject* panel = Rect(w, canvas, "Panel" + std::to_string(p), {0.125f + 0.25f * float(p), 0.5f}, {}, {280, 600});
        Picture(panel, withSprites, "panel", true)->color = withSprites ? Color::white() : Color{0, 0, 0, 0.5f};
        panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
        for (int i = 0; i < 3; ++i) {
            GameObject* b = Rect(w, panel, "Button" + std::to_string(i), {0.5f, 0.8f}, {0, -90.f * float(i)}, {200, 70});
            Picture(b, withSprites, "button", true);
            b->AddComponent<Button>();
        }
        Picture(Rect(w, panel, "Icon", {0.25f, 0.2f}, {}, {48, 48}), withSprites, "icon_star");
        GameObject* t = Rect(w, panel, "Toggle", {0.5f, 0.1f}, {}, {60, 60});
        Picture(t, withSprites, "toggle_bg");
        auto* mark = Picture(Rect(w, t, "Mark", {0.5f, 0.5f}, {}, {40, 40}), withSprites, "toggle_check");
        t->AddComponent<Toggle>()->graphic = mark;
        for (int i = 0; i < 2; ++i)
            Picture(Rect(w, panel, "Badge" + std::to_string(i), {0.1f + 0.8f * float(i), 0.95f}, {}, {24, 24}), withSprites, "jewel");
        Label(w, panel, "Count", {0.5f, 0.45f}, {}, latin, "JEWELS " + std::to_string(100 + p));
        std::string easternDigit = {char(0xD9), char(0xA0 + p)};
        Label(w, panel, "CountAR", {0.5f, 0.45f}, {0, -40}, arabic, "\xD9\xA1" + easternDigit + " \xEF\xBB\xBB\xEF\xBA\x97");
    }
    GameObject* s = Rect(w, canvas, "Volume", {0.5f, 0.05f}, {}, {400, 30});
    Picture(s, withSprites, "slider_bg", true);
    GameObject* area = Rect(w, s, "Area", {0.5f, 0.5f}, {}, {380, 30});
    GameObject* handle = Rect(w, area, "Handle", {0.5f, 0.5f}, {}, {20, 30});
    Picture(handle, withSprites, "slider_handle");
    auto* slider = s->AddComponent<Slider>();
    slider->handleRect = static_cast<RectTransform*>(handle->transform());
    slider->SetValue(0.5f);
    for (int i = 0; i < 2; ++i)
        Picture(Rect(w, canvas, "Corner" + std::to_string(i), {float(i), 1}, {i ? -40.f : 40.f, -40}, {64, 64}), withSprites,
                i ? "icon_pause" : "icon_settings");
    Label(w, canvas, "Title", {0.5f, 1}, {0, -30}, latin, "LEVEL - 12");
    Label(w, canvas, "TitleAR", {0.5f, 1}, {0, -70}, arabic, "\xD9\xA1\xD9\xA2 - \xEF\xBB\xAF");
}

void BM_SteadyInterfaceFrame(benchmark::State& state) {
    RegisterEngineTypes();
    Screen::SetSize(1920, 1080);
    World world;
    world.SetHeadless(true);
    world.SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
    BuildHud(world);
    for (int i = 0; i < 10; ++i) world.Frame(1.f / 60.f);  // rasterize, lay out, grow buffers once
    CanvasSystem& ui = world.service<CanvasSystem>();
    TextCache& texts = world.service<TextCache>();
    const double firstFrames = double(texts.stats().rasterizations);
    texts.ResetCounters();
    long long frames = 0;
    bool over = false;
    for (auto _ : state) {
        world.Frame(1.f / 60.f);
        over ^= EventSystem::IsPointerOverGameObject();  // what the slingshot asks every frame
        benchmark::DoNotOptimize(ui.drawList().size());
        ++frames;
    }
    benchmark::DoNotOptimize(over);
    // Counted apart from the timing loop, so the benchmark library's own bookkeeping is left out.
    long long before = bench::AllocationsNow();
    for (int i = 0; i < 1000; ++i) {
        world.Frame(1.f / 60.f);
        over ^= EventSystem::IsPointerOverGameObject();
    }
    state.counters["allocs/1000frames"] = double(bench::AllocationsNow() - before);
    state.counters["quads"] = double(ui.drawList().size());
    state.counters["graphics"] = double(ui.nodes().size());
    state.counters["rasterized(warm-up)"] = firstFrames;
    state.counters["rasterized"] = double(texts.stats().rasterizations);
}

// The same interface drawn through GL: layout, draw list, the screen pass and its GL calls.
void BM_DrawnInterfaceFrame(benchmark::State& state) {
    RegisterEngineTypes();
    std::string error;
    std::unique_ptr<Window> window = Window::Open("interface bench", 1920, 1080, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    {
        World world;
        world.SetHeadless(false);
        world.SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
        Renderer& renderer = world.service<Renderer>();
        BuildHud(world, true);
        for (int i = 0; i < 10; ++i) world.Frame(1.f / 60.f);  // rasterize, upload, grow buffers once
        glFinish();
        CanvasSystem& ui = world.service<CanvasSystem>();
        TextCache& texts = world.service<TextCache>();
        const long long uploadsBefore = renderer.uiRenderer().uploads();
        texts.ResetCounters();
        long long allocations = 0, frames = 0;
        for (auto _ : state) {
            long long before = bench::AllocationsNow();
            world.Frame(1.f / 60.f);
            allocations += bench::AllocationsNow() - before;
            ++frames;
            state.PauseTiming();
            glFinish();  // the GPU's work (here llvmpipe's) is not the CPU cost being measured
            state.ResumeTiming();
        }
        const RenderStats& st = renderer.stats();
        state.counters["graphics"] = double(ui.nodes().size());
        state.counters["quads"] = double(st.screenQuads);
        state.counters["draw_calls"] = double(st.drawCalls);
        state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
        state.counters["rasterized"] = double(texts.stats().rasterizations);
        state.counters["uploaded"] = double(renderer.uiRenderer().uploads() - uploadsBefore);
        state.counters["text_textures"] = double(renderer.uiRenderer().copies());
    }
    window.reset();
}

}  // namespace

BENCHMARK(BM_DrawnInterfaceFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyInterfaceFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

