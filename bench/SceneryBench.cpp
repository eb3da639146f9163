// The background and the sound under play: a frame that rebuilds the strip, the strip's length
// over a long voyage, and the audio of a level where every cue fires.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "PlayWorld.h"
#include "camera/CameraController.h"
#include "platform/Camera.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "scenery/BackgroundController.h"
#include "services/SoundManager.h"

namespace {

BackgroundController* Background(PlayWorld& p) { return p.world->FindObjectOfType<BackgroundController>(); }

// A frame in which the strip is destroyed and laid again, as at a range change.
void BM_FrameDuringBackgroundRebuild(benchmark::State& state) {
    PlayWorld p(300);
    BackgroundController* bg = Background(p);
    for (auto _ : state) {
        bg->RegenBG();
        p.world->Frame(1.f / 60);
    }
}
BENCHMARK(BM_FrameDuringBackgroundRebuild)->Unit(benchmark::kMillisecond);

// The view sails 2000 units (more than the whole game's voyage); the live tiles must not grow.
void BM_LiveTilesOverAVoyage(benchmark::State& state) {
    for (auto _ : state) {
        PlayWorld p(300);
        BackgroundController* bg = Background(p);
        eng::Transform* rig = bg->mCamera->transform();
        rig->gameObject()->GetComponent<CameraController>()->SetEnabled(false);
        size_t most = 0;
        float start = rig->position().x;
        for (float x = start; x < start + 2000; x += 10.f / 60.f) {
            eng::Vec3 q = rig->position();
            rig->SetPosition({x, q.y, q.z});
            p.world->Frame(1.f / 60);
            most = std::max(most, bg->BGs->transform()->children().size());
        }
        state.counters["most_live_tiles"] = double(most);
    }
}
BENCHMARK(BM_LiveTilesOverAVoyage)->Iterations(1)->Unit(benchmark::kMillisecond);

// The silent backend, counting what it was really asked to start (a plain counter: the count
// itself must not allocate).
class StartCounter : public eng::SilentAudioBackend {
public:
    long long started = 0;
    int Start(std::shared_ptr<const eng::AudioClip> clip, const eng::VoiceParams& params) override {
        ++started;
        return SilentAudioBackend::Start(std::move(clip), params);
    }
};

// Level 12: an enemy ship firing its salvos; on top of it every cue fires each frame, as in the
// busiest moment of a level. The figure is what the backend started, not what was asked for;
// steady frames between volleys must not allocate.
void BM_BusyLevelAudio(benchmark::State& state) {
    PlayWorld p(0, 12);
    auto counter = std::make_unique<StartCounter>();
    StartCounter* backend = counter.get();
    auto& audio = p.world->service<eng::AudioSystem>();
    audio.UseBackend(std::move(counter), true);
    for (int i = 0; i < 300; ++i) p.world->Frame(1.f / 60);
    auto* s = Tovarn::SoundManager::Active();
    if (!s) return state.SkipWithError("no sound manager");
    // The same frames without any cue, for comparison: what the rest of the scene allocates.
    size_t quiet = bench::AllocationsNow();
    long long quietStarts = backend->started;
    for (int i = 0; i < 600; ++i) p.world->Frame(1.f / 60);
    state.counters["allocs/frame_before_cues"] = double(bench::AllocationsNow() - quiet) / 600.0;
    state.counters["level_starts_per_s"] = double(backend->started - quietStarts) / 10.0;
    long long before = backend->started;
    for (auto _ : state) {
        s->OnSharkBite();
        s->OnBirdHit();
        s->OnInWater();
        s->OnBabyThrow();
        s->OnBabyDunk();
        s->OnSlingshootFire();
        s->OnCanonFire();
        s->OnGemCollect();
        s->OnGameComplete();
        s->OnGameOver();
        s->OnIcelandUp();
        s->OnIcelandDown();
        s->OnPillarUP(true);
        s->OnPillarDown(true);
        s->ShipMoves(true);
        s->OnButtonClick();
        p.world->Frame(1.f / 60);
    }
    state.counters["sources_started_per_s"] = double(backend->started - before) / (state.iterations() / 60.0);
    state.counters["voices_busy"] = double(audio.backend().busyVoices());
    // Let the last clips finish and their voices go back to the pool, then measure.
    s->OnPillarDown(false);
    s->ShipMoves(false);
    for (int i = 0; i < 600; ++i) p.world->Frame(1.f / 60);
    size_t steady = bench::AllocationsNow();
    for (int i = 0; i < 600; ++i) p.world->Frame(1.f / 60);
    state.counters["allocs/steady_frame"] = double(bench::AllocationsNow() - steady) / 600.0;
}
BENCHMARK(BM_BusyLevelAudio)->Unit(benchmark::kMicrosecond);

}  // namespace
