/*
 * Turns a JSON clip file into a checked, ready-to-play clip. Each curve first has its property
 * resolved to a target, because that decides whether its keys are read as numbers or as asset
 * paths; events follow, and the length is settled last, since its default depends on both. The
 * first problem found throws a LoadError that names the field, so a half-read clip is not handed
 * out. Loading through an asset path turns that exception into a null result and a message.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <initializer_list>

#include "platform/Debug.h"
#include "platform/Resources.h"

namespace eng {

namespace {

struct BuiltIn {
    const char* name;
    ClipTarget target;
};
// Names that a curve may use without a component. "localRotation" and "localRotation.z" are two
// spellings of one target.
constexpr BuiltIn kObjectProperties[] = {
    {"localPosition.x", ClipTarget::LocalPositionX}, {"localPosition.y", ClipTarget::LocalPositionY},
    {"localPosition.z", ClipTarget::LocalPositionZ}, {"localRotation", ClipTarget::LocalRotation},
    {"localRotation.z", ClipTarget::LocalRotation},  {"localScale.x", ClipTarget::LocalScaleX},
    {"localScale.y", ClipTarget::LocalScaleY},       {"localScale.z", ClipTarget::LocalScaleZ},
    {"active", ClipTarget::Active}};
constexpr const char* kChannels[] = {"r", "g", "b", "a"};

class ClipReader {
public:
    explicit ClipReader(const std::string& file) { ctx_.file = file; ctx_.allowRefs = false; }

    std::shared_ptr<AnimationClip> Read(const Json& doc) {
        if (!doc.is_object()) Fail("", "a clip file holds an object with \"length\", \"curves\" and \"events\"");
        OnlyKeys(doc, "", {"length", "loop", "curves", "events"});
        auto clip = std::make_shared<AnimationClip>();
        clip->file = ctx_.file;
        if (auto it = doc.find("loop"); it != doc.end()) Read(clip->loop, *it, "loop");
        if (auto it = doc.find("curves"); it != doc.end()) {
            if (!it->is_array()) Fail("curves", "expected a list of curves");
            for (size_t i = 0; i < it->size(); ++i) clip->curves.push_back(ReadCurve((*it)[i], Index("curves", i)));
        }
        if (auto it = doc.find("events"); it != doc.end()) {
            if (!it->is_array()) Fail("events", "expected a list of events");
            for (size_t i = 0; i < it->size(); ++i) clip->events.push_back(ReadEvent((*it)[i], Index("events", i)));
        }
        // The default is stored first so that a "length" in the file can replace it. Keys that end
        // at 1.5 s and an event at 2 s give 2 when the file names none.
        clip->length = LastTime(*clip);
        if (auto it = doc.find("length"); it != doc.end()) Read(clip->length, *it, "length");
        // Written as a negation so that NaN fails too. A clip whose keys all sit at time 0 ends up
        // here unless it gives a length.
        if (!(clip->length > 0))
            Fail("length", "a clip needs a length above 0 (give \"length\" or keys after time 0)");
        // Both ends are allowed, so an event at exactly 0 or at the full length is accepted. Keys
        // are not held to the length: one beyond it loads without complaint.
        for (const ClipEvent& e : clip->events)
            if (e.time < 0 || e.time > clip->length)
                Fail(e.where + ".time", Format("the event lies outside the clip (0 to {0} s)", clip->length));
        // Stable, so events that share a time keep their order in the file. Each event's "where"
        // was set before the sort and still names its place there.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        return clip;
    }

private:
    // Does not return, which lets callers go on to use a pointer or a JSON value straight after
    // the check that guards it.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw LoadError(ctx_.file, "", field, problem);
    }
    static std::string Index(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

    // Refuses unknown names so that a misspelt optional field is reported instead of quietly
    // leaving its default in place.
    void OnlyKeys(const Json& obj, const std::string& prefix, std::initializer_list<const char*> allowed) const {
        for (auto& [k, v] : obj.items())
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
                Fail(prefix.empty() ? k : prefix + "." + k, "no such field");
    }

    template <typename T>
    void Read(T& out, const Json& value, const std::string& field) {
        JsonFieldReader::ReadValue(MakeField(out), value, ctx_, "", field);
    }

    std::string Text(const Json& obj, const char* key, const std::string& where, bool required) {
        std::string out;
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(where + "." + key, "missing");
            return out;
        }
        Read(out, *it, where + "." + key);
        return out;
    }

    ClipCurve ReadCurve(const Json& c, const std::string& where) {
        if (!c.is_object()) Fail(where, "expected an object with \"path\", \"property\" and \"keys\"");
        ClipCurve curve;
        curve.where = where;
        curve.path = Text(c, "path", where, false);
        curve.component = Text(c, "component", where, false);
        curve.property = Text(c, "property", where, true);
        // Has to run before the keys are read: the checks below depend on the target and on the
        // registered kind.
        ResolveProperty(curve);
        if (!c.contains("keys")) Fail(where + ".keys", "missing: a curve needs at least one key");
        // "animated" is set for the Property target alone, so the target is tested before the
        // pointer is followed. An asset curve takes no wrap or tangent fields, hence the shorter
        // list of names.
        if (curve.target == ClipTarget::Property && curve.animated->kind == AnimatedKind::Asset) {
            OnlyKeys(c, where, {"path", "component", "property", "keys"});
            ReadAssetKeys(c["keys"], *curve.animated, curve.assetKeys, where + ".keys");
            return curve;
        }
        // The three names passed here were read above and are not fields of the curve itself; they
        // are handed over so that the check for leftover fields accepts them.
        JsonFieldReader fields(c, ctx_, "", where + ".", {"path", "component", "property"});
        curve.curve.Visit(fields);
        fields.CheckAllConsumed();
        if (curve.curve.keys().empty()) Fail(where + ".keys", "a curve needs at least one key");
        // Visiting fills the key list directly, without the sorting that SetKeys does, so the
        // order is checked here. The index found is 1 or more, or -1 when all is well.
        if (int bad = curve.curve.FirstUnorderedKey(); bad > 0)
            Fail(Format("{0}.keys[{1}].time", where, bad), "key times must increase");
        // Waits until the keys and the tangent mode are both read and the times are known to
        // increase, since slopes divide by time differences. In Linear and Auto mode the result
        // replaces tangents given in the file.
        curve.curve.RecalculateTangents();
        // Overrides the mode in the file so that on/off values hold until the next key. With keys
        // 1 at 0 s and 0 at 1.5 s, a blend would pass 0.5 halfway and switch off at about 0.75 s;
        // held, the value stays 1 up to 1.5 s.
        if (IsDiscrete(curve)) curve.curve.tangentMode = TangentMode::Constant;
        return curve;
    }

    static bool IsDiscrete(const ClipCurve& c) {
        return c.target == ClipTarget::Active || c.target == ClipTarget::Enabled ||
               (c.target == ClipTarget::Property && c.animated->kind == AnimatedKind::Bool);
    }

    // Fills in the curve's target and, for component curves, its type, registered property and
    // colour channel. Without a component, only the built-in names are searched; with one, the
    // registry is asked.
    void ResolveProperty(ClipCurve& curve) {
        const std::string field = curve.where + ".property";
        if (curve.component.empty()) {
            for (const BuiltIn& b : kObjectProperties)
                if (curve.property == b.name) {
                    curve.target = b.target;
                    return;
                }
            Fail(field, "unknown property \"" + curve.property + "\" (without \"component\": localPosition.x, "
                        "localPosition.y, localPosition.z, localRotation, localScale.x, localScale.y, "
                        "localScale.z, active)");
        }
        curve.componentType = ComponentType::Find(curve.component);
        if (!curve.componentType) Fail(curve.where + ".component", "unknown component type \"" + curve.component + "\"");
        // Tested before the registry, so this name means the component's own enabled state even
        // where a type registers a property called the same.
        if (curve.property == "enabled") {
            curve.target = ClipTarget::Enabled;
            return;
        }
        std::string name = curve.property;
        std::string channel;
        // The full name is tried first, so a registered name that contains a dot is found as it
        // stands. Otherwise the last dot splits it: "color.a" becomes the property "color" and the
        // channel "a", which is stored as 3.
        const AnimatedProperty* p = AnimatedProperties::Find(*curve.componentType, name);
        if (!p) {
            size_t dot = name.rfind('.');
            if (dot != std::string::npos) {
                channel = name.substr(dot + 1);
                name = name.substr(0, dot);
                p = AnimatedProperties::Find(*curve.componentType, name);
            }
        }
        if (!p) {
            std::string known = AnimatedProperties::NamesFor(*curve.componentType);
            // "enabled" is every component's; a type may register it too, so name it once.
            bool listsEnabled = AnimatedProperties::Find(*curve.componentType, "enabled") != nullptr;
            Fail(field, curve.component + " has no animated property \"" + curve.property + "\" (" +
                            (known.empty() ? "it registers none"
                                           : "registered: " + (listsEnabled ? known : "enabled, " + known)) +
                            ")");
        }
        curve.target = ClipTarget::Property;
        curve.animated = p;
        if (p->kind == AnimatedKind::Color) {
            // A colour named without a channel leaves the text empty, which matches none of the
            // four and is refused.
            auto it = std::find_if(std::begin(kChannels), std::end(kChannels), [&](const char* c) { return channel == c; });
            if (it == std::end(kChannels))
                Fail(field, "\"" + name + "\" is a colour: key one channel, as \"" + name + ".r\", \"" + name +
                                ".g\", \"" + name + ".b\" or \"" + name + ".a\"");
            curve.channel = int(it - std::begin(kChannels));
        } else if (!channel.empty()) {
            // Without this, "alpha.x" would load as plain "alpha" and its suffix would be lost.
            Fail(field, "\"" + name + "\" has no channels; write \"" + name + "\"");
        }
    }

    // Loads every asset while the clip is being read, so a path that cannot be loaded refuses the
    // clip now rather than during play.
    void ReadAssetKeys(const Json& list, const AnimatedProperty& p, std::vector<AssetKey>& out, const std::string& where) {
        if (!list.is_array() || list.empty()) Fail(where, "expected a list of keys, each {\"time\", \"value\": path}");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& k = list[i];
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!k.is_object()) Fail(at, "expected an object {\"time\", \"value\": path}");
            OnlyKeys(k, at, {"time", "value"});
            AssetKey key;
            if (k.contains("time")) Read(key.time, k["time"], at + ".time");
            // Equal times and NaN are refused along with falling ones. A key without a time stays
            // at 0, so two such keys in a row fail here.
            if (!out.empty() && !(key.time > out.back().time)) Fail(at + ".time", "key times must increase");
            if (!k.contains("value")) Fail(at + ".value", "missing: an asset path or null");
            const Json& v = k["value"];
            // A null value leaves the handle empty, which makes a key that clears the asset.
            if (!v.is_null()) {
                if (!v.is_string()) Fail(at + ".value", "expected an asset path or null");
                std::string error;
                auto loaded = Resources::LoadAsset(*p.assetType, v.get<std::string>(), error);
                if (!loaded) Fail(at + ".value", error);
                key.asset.SetRaw(v.get<std::string>(), std::move(loaded));
            }
            out.push_back(std::move(key));
        }
    }

    ClipEvent ReadEvent(const Json& e, const std::string& where) {
        if (!e.is_object()) Fail(where, "expected an object {\"time\", \"function\"}");
        OnlyKeys(e, where, {"time", "function", "argument"});
        ClipEvent ev;
        ev.where = where;
        if (e.contains("time")) Read(ev.time, e["time"], where + ".time");
        ev.function = Text(e, "function", where, true);
        if (ev.function.empty()) Fail(where + ".function", "names the operation to call; it may not be empty");
        if (auto it = e.find("argument"); it != e.end()) {
            const Json& a = *it;
            // The type chosen here picks the overload, so whole numbers are tested before numbers
            // in general, which include them: 2 becomes an int, 2.0 a float.
            if (a.is_boolean()) ev.argument = a.get<bool>();
            else if (a.is_number_integer()) ev.argument = a.get<int>();
            else if (a.is_number()) ev.argument = a.get<float>();
            else if (a.is_string()) ev.argument = a.get<std::string>();
            else Fail(where + ".argument", "expected true/false, a number or a text");
        }
        return ev;
    }

    // The last key of each curve is its latest, because the order has been checked by now. Events
    // are not sorted yet, so each one is compared.
    static float LastTime(const AnimationClip& clip) {
        float last = 0;
        for (const ClipCurve& c : clip.curves) {
            if (!c.curve.keys().empty()) last = std::max(last, c.curve.keys().back().time);
            if (!c.assetKeys.empty()) last = std::max(last, c.assetKeys.back().time);
        }
        for (const ClipEvent& e : clip.events) last = std::max(last, e.time);
        return last;
    }

    JsonReadContext ctx_;
};

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& doc, const std::string& file) {
    return ClipReader(file).Read(doc);
}

std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& fullPath, const std::string& assetPath,
                                                   std::string& error) {
    try {
        return FromJson(ReadJsonFile(fullPath, assetPath), assetPath);
    } catch (const LoadError& e) {
        // Only LoadError is turned into a message; other exceptions pass through to the caller.
        error = e.what();
        return nullptr;
    }
}

}  // namespace eng
