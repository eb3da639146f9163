#pragma once
// A clip: curves that key values of the animator's object and of its descendants over `length`
// seconds, and events that call a named operation on the animator object's components. Clips
// are assets, read once and shared by every animator that plays them.
//
// File ("anims/Island/Sink.clip.json"):
//   {
//     "length": 2, "loop": false,
//     "curves": [
//       {"path": "", "property": "localPosition.y", "tangentMode": "Linear",
//        "keys": [{"time": 0, "value": 0}, {"time": 2, "value": -3}]},
//       {"path": "Flag", "property": "active", "keys": [{"time": 0, "value": 1}, {"time": 1.5, "value": 0}]},
//       {"path": "Body", "component": "SpriteRenderer", "property": "color.a",
//        "keys": [{"time": 0, "value": 1}, {"time": 2, "value": 0, "inTangent": -1}]},
//       {"path": "Body", "component": "SpriteRenderer", "property": "sprite",
//        "keys": [{"time": 0, "value": "sprites/Island/Dry.svg"}, {"time": 1, "value": "sprites/Island/Wet.svg"}]}
//     ],
//     "events": [{"time": 2, "function": "InvokeIcelandDownEvent"}]
//   }
//
// `path` is a child path from the animator's object ("" is the object itself, "Arm/Hand" a
// grandchild). Without "component", `property` is one of localPosition.x/y/z, localRotation
// (degrees about z), localScale.x/y/z or active (the object's own activity). With "component"
// (a registered type name) it is "enabled" or a name registered in AnimatedProperties; colour
// properties are keyed per channel ("color.r", "color.g", "color.b", "color.a"). Activity,
// "enabled", bools and assets hold each key's value until the next key (above 0.5 is true);
// asset keys hold paths (null for none). Numeric curves take the fields of AnimationCurve.
//
// `length` defaults to the time of the last key or event. A looping clip starts over at its
// length; one that plays once holds its last pose. An event's `function` is an operation
// registered with TypeBuilder::Method; an optional "argument" (true/false, a whole number, a
// number with a fraction, or a text) picks the operation's overload.
//
// A property or component type that is not registered, a malformed key or an event outside the
// clip refuses the whole file with its name and the field. Paths are resolved when an animator
// starts, because they depend on the object playing the clip.
#include <memory>
#include <string>
#include <vector>

#include "platform/ComponentType.h"
#include "platform/FieldJson.h"
#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/AnimationCurve.h"

namespace eng {

/// What a curve of a clip writes.
enum class ClipTarget {
    LocalPositionX, LocalPositionY, LocalPositionZ, LocalRotation,
    LocalScaleX, LocalScaleY, LocalScaleZ, Active, Enabled, Property
};

struct AssetKey {
    float time = 0;
    AssetBase asset;
};

struct ClipCurve {
    std::string path;
    /// Component type name; empty for the transform and the object's activity.
    std::string component;
    std::string property;
    ClipTarget target = ClipTarget::LocalPositionX;
    const ComponentType* componentType = nullptr;
    /// For ClipTarget::Property.
    const AnimatedProperty* animated = nullptr;
    /// Colour channel 0..3 (r, g, b, a).
    int channel = 0;
    /// Every kind but assets.
    AnimationCurve curve;
    /// Asset properties, in time order.
    std::vector<AssetKey> assetKeys;
    /// Its place in the file, for messages ("curves[2]").
    std::string where;
};

struct ClipEvent {
    float time = 0;
    std::string function;
    CallArg argument;
    std::string where;
};

class AnimationClip {
public:
    /// The asset path it was read from, for messages.
    std::string file;
    float length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;
    /// In time order.
    std::vector<ClipEvent> events;

    /// Throws a LoadError naming `file` and the field.
    static std::shared_ptr<AnimationClip> FromJson(const Json& doc, const std::string& file);
    /// The loader registered with Resources.
    static std::shared_ptr<AnimationClip> Load(const std::string& fullPath, const std::string& assetPath,
                                               std::string& error);
};

}  // namespace eng
