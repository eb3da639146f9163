/*
 * Reads the advertising settings from a JSON file, replaces unusable values with defaults or empty
 * text, and lays command-line overrides on top. Problems come back as messages instead of stopping
 * the load, so one bad field doesn't cost the rest. The overrides sit in one mutex-guarded store
 * for the whole process, while the merged settings belong to a world service built on first use.
 * An override stored after a world has built that service therefore doesn't reach it.
 */
#include "platform/ads/AdSettings.h"

#include <cctype>
#include <cmath>
#include <mutex>
#include <sstream>

#include "platform/Debug.h"
#include "platform/Resources.h"

namespace eng::ads {

namespace {

constexpr const char* kFile = "settings/ads.json";
constexpr float kMaxDelay = 60;
constexpr float kMaxCountdown = 600;

// A function-local static is built on first call, so the lock is usable even during another file's
// static initialisation.
std::mutex& OverrideMutex() {
    static std::mutex m;
    return m;
}
TestNetworkOverrides& StoredOverrides() {
    static TestNetworkOverrides o;
    return o;
}

bool AllDigits(const std::string& s, size_t from, size_t count) {
    if (from + count > s.size()) return false;
    // The cast matters because isdigit is undefined for negative char values, which non-ASCII
    // bytes can produce.
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

std::string FieldProblem(const std::string& field, const std::string& problem) {
    return LoadError(kFile, "", field, problem).what();
}

void CheckRange(std::vector<std::string>& problems, const char* field, float& value, float lo, float hi,
                bool loOpen, float fallback) {
    // NaN fails every comparison and would pass the range tests, so finiteness is tested first.
    // With loOpen the lower bound itself is refused: a countdown of 0 is replaced, a fill of 0 is
    // kept.
    bool bad = !std::isfinite(value) || value > hi || (loOpen ? value <= lo : value < lo);
    if (!bad) return;
    std::ostringstream s;
    s << "must be " << (loOpen ? "above " : "from ") << lo << (loOpen ? " and at most " : " to ") << hi << ", not "
      << value << "; using " << fallback;
    problems.push_back(FieldProblem(std::string("testNetwork.") + field, s.str()));
    value = fallback;
}

void CheckUnit(std::vector<std::string>& problems, const char* field, std::string& id) {
    // Empty means no unit is set and isn't reported. After this call the id is either empty or
    // well formed.
    if (id.empty() || IsUnitIdForm(id)) return;
    problems.push_back(FieldProblem(std::string("units.") + field,
                                    "'" + id + "' is not a unit identifier of the form "
                                    "ca-app-pub-<16 digits>/<10 digits>; leaving it empty"));
    id.clear();
}

bool ParseNumber(const std::string& text, float& out) {
    if (text.empty()) return false;
    std::istringstream in(text);
    // Keeps the decimal point a '.' whatever the global locale.
    in.imbue(std::locale::classic());
    float v = 0;
    in >> v;
    // Reading must have reached the end of the text, so "0.5" passes while "0.5x" and "0.5 " are
    // refused. On failure out keeps its value.
    if (!in || !in.eof() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

bool IsUnitIdForm(const std::string& id) {
    static const std::string prefix = "ca-app-pub-";
    // The exact length is 11 + 16 + 1 + 10 = 38, which puts the slash at index 27 and makes the
    // later indexing stay in bounds.
    if (id.size() != prefix.size() + 16 + 1 + 10 || id.compare(0, prefix.size(), prefix) != 0) return false;
    return AllDigits(id, prefix.size(), 16) && id[prefix.size() + 16] == '/' && AllDigits(id, prefix.size() + 17, 10);
}

std::vector<std::string> LoadAdSettings(const std::string& assetsRoot, AdSettings& out) {
    std::string error;
    auto read = Resources::LoadRecord<AdSettings>(assetsRoot + "/" + kFile, kFile, error);
    // out isn't touched here, so the caller's existing values stand.
    if (!read) return {error + "; the advertising settings keep their defaults"};
    std::vector<std::string> problems;
    TestNetworkSettings defaults;
    TestNetworkSettings& t = read->testNetwork;
    CheckRange(problems, "fill", t.fill, 0, 1, false, defaults.fill);
    CheckRange(problems, "delay", t.delay, 0, kMaxDelay, false, defaults.delay);
    CheckRange(problems, "failShow", t.failShow, 0, 1, false, defaults.failShow);
    CheckRange(problems, "countdown", t.countdown, 0, kMaxCountdown, true, defaults.countdown);
    CheckRange(problems, "rewardAmount", t.rewardAmount, 0, 1e6f, false, defaults.rewardAmount);
    if (t.fontSize < 8 || t.fontSize > 200) {
        problems.push_back(FieldProblem("testNetwork.fontSize", "must be from 8 to 200, not " +
                                                                    std::to_string(t.fontSize) + "; using " +
                                                                    std::to_string(defaults.fontSize)));
        t.fontSize = defaults.fontSize;
    }
    CheckUnit(problems, "apple.interstitial", read->units.apple.interstitial);
    CheckUnit(problems, "apple.rewarded", read->units.apple.rewarded);
    CheckUnit(problems, "android.interstitial", read->units.android.interstitial);
    CheckUnit(problems, "android.rewarded", read->units.android.rewarded);
    out = *read;
    return problems;
}

void TestNetworkOverrides::ApplyTo(TestNetworkSettings& s) const {
    if (fill) s.fill = *fill;
    if (delay) s.delay = *delay;
    if (failShow) s.failShow = *failShow;
    if (countdown) s.countdown = *countdown;
    // Comes last so that offline beats a fill override: fill 0.5 with offline ends as 0. When
    // offline is unset, the file's own value stays.
    if (offline) {
        s.offline = true;
        s.fill = 0;
    }
}

std::string ParseTestNetworkOptions(const std::string& text, TestNetworkOverrides& out) {
    // Collected apart and copied to out only on success, so a bad entry leaves out unchanged.
    // Empty text succeeds with no overrides, and a repeated name takes its last value.
    TestNetworkOverrides o;
    if (text == "off") {
        o.offline = true;
        out = o;
        return {};
    }
    std::istringstream in(text);
    std::string entry;
    while (std::getline(in, entry, ',')) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos)
            return "'" + entry + "' needs the form name=value (fill, delay, fail-show, countdown), or the whole text 'off'";
        std::string name = entry.substr(0, eq), value = entry.substr(eq + 1);
        float v = 0;
        // The result is judged inside each branch, so an unknown name is reported as such even
        // when its value is malformed. A failed parse leaves v at 0, which is in range for fill,
        // hence the separate flag.
        bool number = ParseNumber(value, v);
        if (name == "fill") {
            if (!number || v < 0 || v > 1) return "fill needs a fraction from 0 to 1, not '" + value + "'";
            o.fill = v;
        } else if (name == "delay") {
            if (!number || v < 0 || v > kMaxDelay) return "delay needs seconds from 0 to 60, not '" + value + "'";
            o.delay = v;
        } else if (name == "fail-show") {
            if (!number || v < 0 || v > 1) return "fail-show needs a fraction from 0 to 1, not '" + value + "'";
            o.failShow = v;
        } else if (name == "countdown") {
            if (!number || v <= 0 || v > kMaxCountdown)
                return "countdown needs seconds above 0 and at most 600, not '" + value + "'";
            o.countdown = v;
        } else {
            return "unknown setting '" + name + "' (known: fill, delay, fail-show, countdown; or the whole text 'off')";
        }
    }
    out = o;
    return {};
}

TestNetworkOverrides CommandLineOverrides() {
    std::lock_guard lock(OverrideMutex());
    // The copy is made while the lock is held, so callers never share the stored object.
    return StoredOverrides();
}

void SetCommandLineOverrides(const TestNetworkOverrides& o) {
    std::lock_guard lock(OverrideMutex());
    StoredOverrides() = o;
}

AdConfig::AdConfig(World& world) {
    for (const std::string& p : LoadAdSettings(world.assetsRoot(), settings_)) Debug::LogError(p);
    // Must follow the load, which overwrites the whole settings object. Overrides skip the range
    // checks here; the option parser applies its own.
    CommandLineOverrides().ApplyTo(settings_.testNetwork);
}

// The first call in a world reads the file and logs its problems; the answer follows whichever
// world is current.
const AdSettings& CurrentSettings() { return World::Current().service<AdConfig>().settings(); }

}  // namespace eng::ads
