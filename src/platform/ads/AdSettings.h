#pragma once
// Advertising settings of the content: the unit identifiers per platform and the behaviour of
// the built-in test network, read from settings/ads.json, with the test network's values
// overridable from the command line (see Configure in MobileAds.h).
#include <optional>
#include <string>
#include <vector>

#include "platform/FieldVisitor.h"
#include "platform/World.h"

namespace eng::ads {

/// One platform's unit identifiers, in the network's form "ca-app-pub-<16 digits>/<10 digits>".
struct AdUnitIds {
    std::string interstitial;
    std::string rewarded;
    void Visit(FieldVisitor& v) {
        v("interstitial", interstitial);
        v("rewarded", rewarded);
    }
};

struct AdUnits {
    AdUnitIds apple;
    AdUnitIds android;
    void Visit(FieldVisitor& v) {
        v("apple", apple);
        v("android", android);
    }
};

/// How the desktop's test network behaves.
struct TestNetworkSettings {
    /// Chance, 0 to 1, that a load is filled.
    float fill = 1;
    /// Seconds of wall time a load takes before it succeeds or fails (0 to 60).
    float delay = 1.5f;
    /// Chance, 0 to 1, that showing a loaded advertisement fails.
    float failShow = 0;
    /// Seconds of real (unscaled) time a rewarded advertisement runs before it pays (above 0, at most 600).
    float countdown = 5;
    /// Every load fails with a network error, as on a device without network.
    bool offline = false;
    float rewardAmount = 10;
    std::string rewardType = "coins";
    /// Font of the test pages (a font asset path); empty draws the pages without text.
    std::string font;
    int fontSize = 40;

    void Visit(FieldVisitor& v) {
        v("fill", fill);
        v("delay", delay);
        v("failShow", failShow);
        v("countdown", countdown);
        v("offline", offline);
        v("rewardAmount", rewardAmount);
        v("rewardType", rewardType);
        v("font", font);
        v("fontSize", fontSize);
    }
};

struct AdSettings {
    AdUnits units;
    TestNetworkSettings testNetwork;
    void Visit(FieldVisitor& v) {
        v("units", units);
        v("testNetwork", testNetwork);
    }
};

/// Whether `id` has the form of a unit identifier of the network.
bool IsUnitIdForm(const std::string& id);

/// Reads `<assetsRoot>/settings/ads.json` into `out` and returns its problems, each naming the
/// file and the field. A field out of range or a malformed unit identifier keeps its default
/// while the other fields are kept; a file that cannot be read or parsed leaves the defaults.
std::vector<std::string> LoadAdSettings(const std::string& assetsRoot, AdSettings& out);

/// The test network's values given on the command line, applied over the file's.
struct TestNetworkOverrides {
    std::optional<float> fill, delay, failShow, countdown;
    bool offline = false;
    void ApplyTo(TestNetworkSettings& s) const;
};

/// Parses "fill=0.8,delay=1.5,fail-show=0.1,countdown=5" (any subset, any order) or "off".
/// Returns "" or a message that names the bad entry; `out` is only changed on success.
std::string ParseTestNetworkOptions(const std::string& text, TestNetworkOverrides& out);

/// What Configure last accepted (none before, or after Configure("")).
TestNetworkOverrides CommandLineOverrides();
void SetCommandLineOverrides(const TestNetworkOverrides& o);

/// The settings of a world: the file under its content folder, read once on first use, with the
/// command-line overrides applied; problems are logged once.
class AdConfig : public WorldService {
public:
    explicit AdConfig(World& world);
    const AdSettings& settings() const { return settings_; }

private:
    AdSettings settings_;
};

/// The current world's settings.
const AdSettings& CurrentSettings();

}  // namespace eng::ads
