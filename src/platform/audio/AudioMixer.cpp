/*
 * Turns a mixer file into a tree of groups and lets callers change group levels through exposed
 * parameter names. Load reads the file into plain records, and Build checks them one by one while
 * adding groups and parameters to a fresh mixer. LoadGroup fetches a mixer through Resources and
 * hands out one of its groups. A parameter stores no value of its own: it points at a group, so
 * SetFloat, GetFloat and ClearFloat all work on the volume held there.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/Debug.h"
#include "platform/LoadError.h"
#include "platform/Resources.h"

namespace eng {

namespace {

// The mixer file as written; turned into groups once every name is checked.
struct GroupEntry {
    std::string name;
    std::string parent;
    // 0 dB is a gain of 1, so a group that keeps this default leaves the level as it is.
    float volume = 0;
    void Visit(FieldVisitor& v) {
        v("name", name);
        v("parent", parent);
        v("volume", volume);
    }
};

struct ExposedEntry {
    std::string name;
    std::string group;
    void Visit(FieldVisitor& v) {
        v("name", name);
        v("group", group);
    }
};

struct MixerFile {
    std::vector<GroupEntry> groups;
    std::vector<ExposedEntry> exposedParameters;
    void Visit(FieldVisitor& v) {
        v("groups", groups);
        v("exposedParameters", exposedParameters);
    }
};

// Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken as
// the file name.
std::string MixerName(const std::string& assetPath) {
    std::string file = assetPath.substr(assetPath.find_last_of('/') + 1);
    // The longer ending is tried first: "sounds/Main.mixer.json" gives "Main", where ".json" first
    // would give "Main.mixer". A file called just ".json" keeps its name, as the size must exceed
    // the ending's.
    for (const char* ending : {".mixer.json", ".json"})
        if (file.size() > std::string(ending).size() && file.ends_with(ending))
            return file.substr(0, file.size() - std::string(ending).size());
    return file;
}

// Throws at the first bad entry and leaves the mixer partly filled, so the caller must drop it
// then.
void Build(AudioMixer& mixer, const MixerFile& file, const std::string& path) {
    if (file.groups.empty()) throw LoadError(path, "", "groups", "a mixer needs at least its root group");
    // Order matters: a parent is looked up among the groups already added. A group thus cannot
    // name itself or a later one, which rules out loops in the parent chain that gain() walks.
    for (size_t i = 0; i < file.groups.size(); ++i) {
        const GroupEntry& g = file.groups[i];
        std::string field = "groups[" + std::to_string(i) + "]";
        if (g.name.empty()) throw LoadError(path, "", field + ".name", "every group needs a name");
        // Names must be unique because FindGroup returns the first match; a second group of that
        // name could not be reached.
        if (mixer.FindGroup(g.name)) throw LoadError(path, "", field + ".name", "a second group named '" + g.name + "'");
        // Checked here because the group's constructor stores the level as given, without the
        // clamp of SetVolume.
        if (g.volume < AudioMixerGroup::kSilenceDb || g.volume > AudioMixerGroup::kMaxDb)
            throw LoadError(path, "", field + ".volume", "must lie between -80 and 20 dB");
        AudioMixerGroup* parent = nullptr;
        if (i == 0) {
            if (!g.parent.empty()) throw LoadError(path, "", field + ".parent", "the first group is the root and has no parent");
        } else {
            if (g.parent.empty()) throw LoadError(path, "", field + ".parent", "only the first group may be a root");
            parent = mixer.FindGroup(g.parent);
            if (!parent)
                throw LoadError(path, "", field + ".parent", "no group named '" + g.parent + "' is listed before this one");
        }
        mixer.AddGroup(g.name, parent, g.volume);
    }
    // Runs after every group exists, so a parameter may name any of them. Two parameters may share
    // a group; setting one then changes what the other reads.
    for (size_t i = 0; i < file.exposedParameters.size(); ++i) {
        const ExposedEntry& e = file.exposedParameters[i];
        std::string field = "exposedParameters[" + std::to_string(i) + "]";
        if (e.name.empty()) throw LoadError(path, "", field + ".name", "every exposed parameter needs a name");
        float unused;
        // GetFloat serves as a test for the name, since it logs nothing when the name is unknown;
        // the value is thrown away.
        if (mixer.GetFloat(e.name, unused)) throw LoadError(path, "", field + ".name", "'" + e.name + "' is exposed twice");
        AudioMixerGroup* group = mixer.FindGroup(e.group);
        if (!group) throw LoadError(path, "", field + ".group", "no group named '" + e.group + "'");
        mixer.Expose(e.name, *group);
    }
}

}  // namespace

// Each group is allocated on its own, so its address holds while the vector grows. Child groups
// and exposed parameters keep raw pointers to it.
AudioMixerGroup& AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent, float volumeDb) {
    groups_.push_back(std::make_unique<AudioMixerGroup>(*this, std::move(name), parent, volumeDb));
    return *groups_.back();
}

// Adds without looking for duplicates; with two entries of one name, FindExposed would find the
// first. The group must live as long as this mixer, as only its address is kept.
void AudioMixer::Expose(std::string parameter, AudioMixerGroup& group) {
    exposed_.push_back({std::move(parameter), &group});
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : groups_)
        if (g->name() == name) return g.get();
    return nullptr;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> out;
    for (auto& e : exposed_) out.push_back(e.name);
    return out;
}

// The result points into exposed_, so it must not be kept across a call to Expose, which may move
// the entries.
const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view parameter) const {
    for (auto& e : exposed_)
        if (e.name == parameter) return &e;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    const Exposed* e = FindExposed(parameter);
    if (!e) {
        Debug::LogError("AudioMixer '" + name_ + "' exposes no parameter '" + std::string(parameter) +
                        "'; expose it in the mixer file");
        return false;
    }
    // SetVolume clamps the value and ignores NaN, so true means that the parameter exists, not
    // that the level is now exactly dB.
    e->group->SetVolume(dB);
    return true;
}

// Leaves dB untouched when it returns false.
bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    const Exposed* e = FindExposed(parameter);
    if (!e) return false;
    dB = e->group->volume();
    return true;
}

// Undoes SetFloat: a group the file puts at -3 dB and the game at -20 goes back to -3. Unlike
// SetFloat, it is quiet about an unknown name.
bool AudioMixer::ClearFloat(std::string_view parameter) {
    const Exposed* e = FindExposed(parameter);
    if (!e) return false;
    e->group->SetVolume(e->group->designVolume());
    return true;
}

float AudioMixer::DecibelsToGain(float dB) {
    if (!(dB > AudioMixerGroup::kSilenceDb)) return 0.f;  // NaN counts as silence too
    // Amplitude scale: 0 dB gives 1, 20 dB gives 10, -20 dB gives 0.1.
    return std::pow(10.f, dB / 20.f);
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& fullPath, const std::string& assetPath,
                                             std::string& error) {
    auto file = Resources::LoadRecord<MixerFile>(fullPath, assetPath, error);
    if (!file) return nullptr;
    auto mixer = std::make_shared<AudioMixer>(MixerName(assetPath));
    // Build reports by exception, and callers of Load expect null and a message, so the change is
    // made here. The half-built mixer is freed on return.
    try {
        Build(*mixer, *file, assetPath);
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::LoadGroup(const std::string&, const std::string& assetPath,
                                                       std::string& error) {
    // Splits at the last '#', so a mixer path may contain one but a group name may not:
    // "a#b.json#SFX" gives "a#b.json" and "SFX". An empty group name is refused.
    size_t hash = assetPath.rfind('#');
    if (hash == std::string::npos || hash + 1 == assetPath.size()) {
        error = "'" + assetPath + "' names no group; write \"<mixer file>#<group>\", e.g. \"sounds/Main.mixer.json#SFX\"";
        return nullptr;
    }
    std::string mixerPath = assetPath.substr(0, hash);
    std::string groupName = assetPath.substr(hash + 1);
    // The cast is unchecked and relies on LoadAsset returning an object of the type it was asked
    // for.
    auto mixer = std::static_pointer_cast<AudioMixer>(Resources::LoadAsset(typeid(AudioMixer), mixerPath, error));
    if (!mixer) return nullptr;
    AudioMixerGroup* group = mixer->FindGroup(groupName);
    if (!group) {
        // Lists the groups that do exist, such as "Master, SFX", so a misspelt name is easy to
        // spot.
        std::string names;
        for (auto& g : mixer->groups()) names += (names.empty() ? "" : ", ") + g->name();
        error = mixerPath + ": no group named '" + groupName + "' (it has " + names + ")";
        return nullptr;
    }
    // Its own count, so an unused group handle can be unloaded apart from its mixer; it keeps
    // the mixer alive while held.
    return std::shared_ptr<AudioMixerGroup>(group, [mixer](AudioMixerGroup*) {});
}

}  // namespace eng
