#pragma once
// The component values that clips may key, by component type name and property name. Each
// module registers its own components' values before content loads (the sprite renderer its
// colour and sprite, the interface its group opacity); a clip naming anything else refuses to
// load. Clips resolve a property once, when they load; animators call the setters each frame.
//
//   AnimatedProperties::RegisterColor("SpriteRenderer", "color",
//       [](Component& c, Color v) { static_cast<SpriteRenderer&>(c).color = v; },
//       [](const Component& c) { return static_cast<const SpriteRenderer&>(c).color; });
//   AnimatedProperties::Register<CanvasGroup>("CanvasGroup", "alpha", &CanvasGroup::alpha);
//   AnimatedProperties::Register<SpriteRenderer>("SpriteRenderer", "sprite", &SpriteRenderer::sprite);
//
// Kinds: Float (a curve), Color (one curve per channel, keyed as "color.r" ... "color.a"; the
// channels a clip does not key keep their value), Bool (stepped: above 0.5 is true) and Asset
// (stepped keys, each an asset path loaded as the type given here, such as a sprite).
// A property registered on a base type serves the types built on it (TypeBuilder::Base).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/Component.h"
#include "platform/FieldVisitor.h"

namespace eng {

enum class AnimatedKind { Float, Color, Bool, Asset };

struct AnimatedProperty {
    std::string componentType;
    std::string name;
    AnimatedKind kind = AnimatedKind::Float;
    /// Asset kind: the type keys are loaded as (through the loader its module registered).
    const std::type_info* assetType = nullptr;

    std::function<void(Component&, float)> setFloat;
    std::function<float(const Component&)> getFloat;
    std::function<void(Component&, Color)> setColor;
    std::function<Color(const Component&)> getColor;
    std::function<void(Component&, bool)> setBool;
    std::function<bool(const Component&)> getBool;
    std::function<void(Component&, const AssetBase&)> setAsset;
    std::function<AssetBase(const Component&)> getAsset;
};

class AnimatedProperties {
public:
    /// Registering a name again replaces its accessors (clips already loaded see the new ones).
    static void RegisterFloat(const std::string& componentType, const std::string& property,
                              std::function<void(Component&, float)> set, std::function<float(const Component&)> get);
    static void RegisterColor(const std::string& componentType, const std::string& property,
                              std::function<void(Component&, Color)> set, std::function<Color(const Component&)> get);
    static void RegisterBool(const std::string& componentType, const std::string& property,
                             std::function<void(Component&, bool)> set, std::function<bool(const Component&)> get);
    /// `set` receives the key's handle; turn it into an Asset<T> as the field overload below does.
    static void RegisterAsset(const std::string& componentType, const std::string& property,
                              const std::type_info& assetType, std::function<void(Component&, const AssetBase&)> set,
                              std::function<AssetBase(const Component&)> get);

    /// A public field of a component class: float, Color, bool or Asset<T>.
    template <typename C>
    static void Register(const std::string& componentType, const std::string& property, float C::*field);
    template <typename C>
    static void Register(const std::string& componentType, const std::string& property, Color C::*field);
    template <typename C>
    static void Register(const std::string& componentType, const std::string& property, bool C::*field);
    template <typename C, typename A>
    static void Register(const std::string& componentType, const std::string& property, Asset<A> C::*field);

    /// The property on `type` or the nearest of its bases; null when none is registered.
    static const AnimatedProperty* Find(const ComponentType& type, std::string_view property);
    /// The names registered for `type` and its bases, for messages ("alpha, color").
    static std::string NamesFor(const ComponentType& type);

private:
    static AnimatedProperty& Slot(const std::string& componentType, const std::string& property, AnimatedKind kind);
};

template <typename C>
void AnimatedProperties::Register(const std::string& componentType, const std::string& property, float C::*field) {
    RegisterFloat(componentType, property, [field](Component& c, float v) { static_cast<C&>(c).*field = v; },
                  [field](const Component& c) { return static_cast<const C&>(c).*field; });
}

template <typename C>
void AnimatedProperties::Register(const std::string& componentType, const std::string& property, Color C::*field) {
    RegisterColor(componentType, property, [field](Component& c, Color v) { static_cast<C&>(c).*field = v; },
                  [field](const Component& c) { return static_cast<const C&>(c).*field; });
}

template <typename C>
void AnimatedProperties::Register(const std::string& componentType, const std::string& property, bool C::*field) {
    RegisterBool(componentType, property, [field](Component& c, bool v) { static_cast<C&>(c).*field = v; },
                 [field](const Component& c) { return static_cast<const C&>(c).*field; });
}

template <typename C, typename A>
void AnimatedProperties::Register(const std::string& componentType, const std::string& property, Asset<A> C::*field) {
    RegisterAsset(
        componentType, property, typeid(A),
        [field](Component& c, const AssetBase& key) {
            // Assigned over the old handle: its path keeps its room, so a flip-book frame
            // change asks nothing of the heap.
            static_cast<AssetBase&>(static_cast<C&>(c).*field) = key;
        },
        [field](const Component& c) { return AssetBase(static_cast<const C&>(c).*field); });
}

}  // namespace eng
