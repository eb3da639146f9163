// Switching the interface language with every label of the menu on screen, in a window (skipped
// without a display; run under xvfb-run): every page of the menu is shown at once, then each
// iteration switches English <-> Arabic and draws the frame (widgets corrected, texts shaped and
// rasterized, GL drawing, GPU finished). Counters: labels (word labels on screen),
// rasterized_first (texts rasterized by the first switch to Arabic: each label once),
// rasterized_per_switch (while measuring: 0, the surfaces of both languages stay cached).
// The same frame without a switch (argument 0) is the baseline the switch adds to.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/GameTypes.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/text/TextCache.h"
#include "ui/AutoWordCorrect.h"
#include "ui/LanguageManager.h"

namespace {

using namespace eng;

void BM_LanguageSwitchWithTheWholeMenuOnScreen(benchmark::State& state) {
    const bool switching = state.range(0) != 0;
    Debug::SetEchoToStderr(false);
    RegisterEngineTypes();
    RegisterGameTypes();
    Input::Reset();
    std::string error;
    std::unique_ptr<Window> window = Window::Open("language bench", 1280, 720, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    auto data = std::filesystem::temp_directory_path() / ("slingahoy-bench-" + std::to_string(std::random_device{}()));
    {
        World world;
        world.SetHeadless(false);
        world.SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
        world.SetStore(KeyValueStore::Open((data / "progress.db").string()));
        world.service<Renderer>();
        if (!world.scenes().LoadFirstScene("Main")) {
            state.SkipWithError(world.fatalMessage().c_str());
            return;
        }
        auto frame = [&] {
            world.Frame(1.f / 60.f);
            glFinish();
            window->Present();
        };
        frame();
        // Every page and the loading panel up together (the loading panel's routine is stopped
        // so that the play scene never loads).
        GameObject* menu = world.Find("Menu");
        for (int i = 0; i < menu->transform()->childCount(); ++i) menu->transform()->GetChild(i)->gameObject()->SetActive(true);
        if (Transform* loading = menu->transform()->Find("Loading"))
            for (const auto& c : loading->gameObject()->components()) c->StopAllCoroutines();
        frame();
        int labels = 0;
        for (auto* w : world.FindObjectsOfType<Tovarn::AutoWordCorrect>())
            if (w->isActiveAndEnabled()) ++labels;
        TextCache& texts = world.service<TextCache>();
        auto* lm = Tovarn::LanguageManager::Instance();
        texts.ResetCounters();
        lm->ArabicToggleChange();
        frame();
        double first = double(texts.stats().rasterizations);
        lm->EnglishToggleChange();
        frame();
        texts.ResetCounters();
        bool arabic = true;
        for (auto _ : state) {
            if (switching) {
                arabic ? lm->ArabicToggleChange() : lm->EnglishToggleChange();
                arabic = !arabic;
            }
            frame();
        }
        state.counters["labels"] = labels;
        state.counters["rasterized_first"] = first;
        state.counters["rasterized_per_switch"] = double(texts.stats().rasterizations) / double(state.iterations());
    }
    window.reset();
    Resources::UnloadUnusedAssets();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_LanguageSwitchWithTheWholeMenuOnScreen)->ArgName("switch")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
