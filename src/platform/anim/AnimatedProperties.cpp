/*
 * Keeps one process-wide table of the component values that animation can drive, keyed by
 * component type name and property name. Registering resets an entry through one shared helper and
 * then fills in the setter and getter of a single kind, so the accessors of the other kinds stay
 * empty. Lookups climb from a component type through its bases. Registration has to finish before
 * other threads look a property up, because the accessors are filled in after the helper has
 * released the mutex.
 */
#include "platform/anim/AnimatedProperties.h"

#include <map>
#include <mutex>

namespace eng {

namespace {
struct Registry {
    std::mutex mutex;
    // Entries are never removed, so clips may keep pointers to them.
    std::map<std::pair<std::string, std::string>, std::unique_ptr<AnimatedProperty>, std::less<>> byName;
};
// Built on the first call, so a module may register during static initialisation, whatever order
// the modules are initialised in.
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

AnimatedProperty& AnimatedProperties::Slot(const std::string& componentType, const std::string& property,
                                           AnimatedKind kind) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto& slot = r.byName[{componentType, property}];
    // The object is allocated once per pair. A repeated registration overwrites it in place, so
    // its address stays valid and nothing of the former kind survives: a Float registered again as
    // a Bool has no setFloat left.
    if (!slot) slot = std::make_unique<AnimatedProperty>();
    *slot = AnimatedProperty{};
    slot->componentType = componentType;
    slot->name = property;
    slot->kind = kind;
    return *slot;
}

void AnimatedProperties::RegisterFloat(const std::string& componentType, const std::string& property,
                                       std::function<void(Component&, float)> set,
                                       std::function<float(const Component&)> get) {
    AnimatedProperty& p = Slot(componentType, property, AnimatedKind::Float);
    p.setFloat = std::move(set);
    p.getFloat = std::move(get);
}

void AnimatedProperties::RegisterColor(const std::string& componentType, const std::string& property,
                                       std::function<void(Component&, Color)> set,
                                       std::function<Color(const Component&)> get) {
    AnimatedProperty& p = Slot(componentType, property, AnimatedKind::Color);
    p.setColor = std::move(set);
    p.getColor = std::move(get);
}

void AnimatedProperties::RegisterBool(const std::string& componentType, const std::string& property,
                                      std::function<void(Component&, bool)> set,
                                      std::function<bool(const Component&)> get) {
    AnimatedProperty& p = Slot(componentType, property, AnimatedKind::Bool);
    p.setBool = std::move(set);
    p.getBool = std::move(get);
}

void AnimatedProperties::RegisterAsset(const std::string& componentType, const std::string& property,
                                       const std::type_info& assetType,
                                       std::function<void(Component&, const AssetBase&)> set,
                                       std::function<AssetBase(const Component&)> get) {
    AnimatedProperty& p = Slot(componentType, property, AnimatedKind::Asset);
    // A type_info lives as long as the program, so keeping its address is enough.
    p.assetType = &assetType;
    p.setAsset = std::move(set);
    p.getAsset = std::move(get);
}

const AnimatedProperty* AnimatedProperties::Find(const ComponentType& type, std::string_view property) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // Starting at the type itself lets a derived type's registration hide one of the same name on
    // its base.
    for (const ComponentType* t = &type; t; t = t->base) {
        auto it = r.byName.find(std::make_pair(t->name, std::string(property)));
        if (it != r.byName.end()) return it->second.get();
    }
    return nullptr;
}

std::string AnimatedProperties::NamesFor(const ComponentType& type) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::string out;
    // Lists the type's own names first, then those of each base, alphabetically within a type. A
    // name registered on both appears twice.
    for (const ComponentType* t = &type; t; t = t->base)
        for (auto& [key, p] : r.byName)
            if (key.first == t->name) out += (out.empty() ? "" : ", ") + key.second;
    return out;
}

}  // namespace eng
