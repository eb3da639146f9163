// How the sound is reached from the scenes: what plays when a scene loads, the island's cues
// against its motion, the settings page's path to the manager, and the one volume rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SceneEvent.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/ui/Slider.h"
#include "services/DataManager.h"
#include "services/SoundManager.h"
#include "support/Harness.h"
#include "support/MenuScene.h"
#include "support/StartCounter.h"
#include "ui/SettingsPanel.h"

using Tovarn::DataManager;
using Tovarn::SoundManager;

namespace {

using testing_support::StartCounter;

// A scene must start only the manager's loops: any other source that plays on its own (the
// stretch, a stray ambience) is a sound no cue asked for.
TEST(SoundOfScenes, LoadingAScenePlaysOnlyTheManagersLoops) {
    struct Case {
        const char* scene;
        std::map<std::string, int> heard;
    };
    const Case cases[] = {
        {"Main", {{"music", 1}}},
        {"game", {{"music", 1}, {"ambient", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        testing_support::Harness h;
        auto b = std::make_unique<StartCounter>();
        StartCounter* backend = b.get();
        h.world().service<eng::AudioSystem>().UseBackend(std::move(b), true);
        ASSERT_TRUE(h.Load(c.scene)) << h.world().fatalMessage();
        h.Step(3);
        EXPECT_EQ(backend->starts, c.heard);
        SoundManager* sound = SoundManager::Active();
        ASSERT_NE(sound, nullptr);
        for (eng::AudioSource* src : h.world().FindObjectsOfType<eng::AudioSource>()) {
            if (!src->isPlaying()) continue;
            EXPECT_TRUE(src == sound->ambientSoundAS.get() || src == sound->seaAmbienceAS.get())
                << src->gameObject()->name() << " plays outside the manager";
        }
    }
}

TEST(SoundOfScenes, TheSeaIsTheManagersAndStaysInThePlayScene) {
    testing_support::Harness h;
    ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
    h.Step(3);
    SoundManager* sound = SoundManager::Active();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->seaAmbienceAS);
    EXPECT_TRUE(sound->seaAmbienceAS->isPlaying());
    EXPECT_TRUE(sound->seaAmbienceAS->loop);
    ASSERT_TRUE(sound->seaAmbienceAS->clip);
    EXPECT_EQ(sound->seaAmbienceAS->clip->name(), "ambient");
    sound->DisableAllSound();
    eng::SceneManager::Load("Main");
    h.Step(3);
    ASSERT_EQ(SoundManager::Active(), sound);
    EXPECT_FALSE(sound->seaAmbienceAS->isPlaying()) << "no sea under the menus";
    EXPECT_TRUE(sound->ambientSoundAS->isPlaying());
    eng::SceneManager::Load("game");
    h.Step(3);
    EXPECT_TRUE(sound->seaAmbienceAS->isPlaying()) << "the sea comes back with the play scene";
}

// Each cue event of the island's clip sits where its movement starts: the island has kept its
// place for the half second before the event and makes most of its travel in the 1.2 s after.
TEST(IslandSinkClip, EachCueStartsWithItsMovement) {
    testing_support::Harness h;
    auto clip = eng::Resources::Load<eng::AnimationClip>("anims/Island/Sink.clip.json");
    ASSERT_TRUE(clip);
    const eng::AnimationCurve* y = nullptr;
    for (const auto& c : clip->curves)
        if (c.target == eng::ClipTarget::LocalPositionY && c.path.empty()) y = &c.curve;
    ASSERT_NE(y, nullptr);
    std::set<std::string> seen;
    for (const auto& e : clip->events) {
        SCOPED_TRACE(e.function);
        seen.insert(e.function);
        float at = y->Evaluate(e.time), before = 0, after = 0;
        for (float t = e.time - 0.5f; t <= e.time; t += 0.01f) before = std::max(before, std::fabs(y->Evaluate(t) - at));
        for (float t = e.time; t <= e.time + 1.2f; t += 0.01f) after = std::max(after, std::fabs(y->Evaluate(t) - at));
        EXPECT_LT(before, 0.1f) << "the island moved before its cue";
        EXPECT_GT(after, 0.75f) << "no movement follows the cue";
    }
    EXPECT_EQ(seen, (std::set<std::string>{"InvokeIcelandDownEvent", "InvokeIcelandUpEvent"}));
}

TEST(VolumeRule, SliderValuesBecomeSafeWholeDecibels) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float slider;
        int level;
    };
    const Case cases[] = {
        {-51.9f, -51}, {-52.f, -80}, {-0.5f, 0},   {-20.7f, -20},        {0.f, 0},       {-80.f, -80},
        {5.f, 0},      {1e9f, 0},    {-1e9f, -80}, {std::nanf(""), -80}, {inf, 0},       {-inf, -80},
    };
    for (const Case& c : cases) EXPECT_EQ(SoundManager::LevelFor(c.slider), c.level) << c.slider;
}

class SettingsSound : public testing_support::MenuScene {};

// The page shows what the manager holds and hands its result back to it.
TEST_F(SettingsSound, ThePageReadsAndSetsTheManagersLevels) {
    SoundManager* sound = SoundManager::Active();
    ASSERT_NE(sound, nullptr);
    sound->isSFX = -20;
    sound->isMusic = -33;
    Tap("MainMenu/SettingButton");
    auto* page = h.world().FindObjectOfType<Tovarn::SettingsPanel>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->soundSlider->value(), -20.f);
    EXPECT_EQ(page->musicSlider->value(), -33.f);

    page->SoundToggleClick(-30.4f);
    page->MusicToggleClick(-60.f);
    EXPECT_EQ(sound->isSFX, -30);
    EXPECT_EQ(sound->isMusic, -80);
    EXPECT_EQ(DataManager::GetSFXMode(), -30);
    EXPECT_EQ(DataManager::GetMusicMode(), -80);
    float sfx = 1, music = 1;
    ASSERT_TRUE(sound->sfxMixer->GetFloat(SoundManager::kSFXParameter, sfx));
    ASSERT_TRUE(sound->musicMixer->GetFloat(SoundManager::kMusicParameter, music));
    EXPECT_EQ(sfx, -30.f);
    EXPECT_EQ(music, -80.f);

    page->SoundToggleClick(std::nanf(""));
    EXPECT_EQ(DataManager::GetSFXMode(), -80) << "a broken value mutes, it does not blast";
}

TEST_F(SettingsSound, WithoutAManagerThePageStillStores) {
    SoundManager* sound = SoundManager::Active();
    ASSERT_NE(sound, nullptr);
    Tap("MainMenu/SettingButton");
    auto* page = h.world().FindObjectOfType<Tovarn::SettingsPanel>();
    ASSERT_TRUE(page);
    eng::Destroy(sound->gameObject());
    h.Step(1);
    ASSERT_EQ(SoundManager::Active(), nullptr);
    page->SoundToggleClick(-44.f);
    page->MusicToggleClick(-12.f);
    EXPECT_EQ(DataManager::GetSFXMode(), -44);
    EXPECT_EQ(DataManager::GetMusicMode(), -12);
}

}  // namespace

namespace {

// The character's dunk is for scene wiring only: a scene event reaches it by name and it
// replays whatever the character's source holds.
TEST(SoundOfScenes, TheDunkIsReachedFromASceneEvent) {
    testing_support::Harness h;
    auto b = std::make_unique<StartCounter>();
    StartCounter* backend = b.get();
    h.world().service<eng::AudioSystem>().UseBackend(std::move(b), true);
    ASSERT_TRUE(h.Load("Main")) << h.world().fatalMessage();
    h.Step(2);
    SoundManager* sound = SoundManager::Active();
    ASSERT_NE(sound, nullptr);
    sound->OnInWater();
    eng::PersistentCall call;
    call.target = sound;
    call.method = "OnBabyDunk";
    ASSERT_EQ(call.Check(0), "");
    call.Call(std::monostate{});
    h.Step(1);
    EXPECT_EQ(backend->starts["babyDunk"], 2);
    EXPECT_TRUE(sound->babySoundAS->isPlaying());
}

}  // namespace
