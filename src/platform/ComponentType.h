#pragma once
// Run-time description of a component type: its scene name, how to make one, which frame
// callbacks it overrides, and the operations that scene wiring, animation events, delayed
// calls and named routines may reach by name. Names are looked up when content is loaded.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/FieldVisitor.h"

namespace eng {

class Component;
class Routine;

/// The argument a scene-wired call carries (none, or one fixed value).
using CallArg = std::variant<std::monostate, bool, int, float, std::string>;

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract bases
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
    const ComponentType* base = nullptr;

    /// A named operation; `argKind` tells what argument it takes (index into CallArg).
    struct Method {
        size_t argKind = 0;
        std::function<void(Component&, const CallArg&)> call;
    };
    std::map<std::string, Method, std::less<>> methods;
    std::map<std::string, std::function<Routine(Component&)>, std::less<>> routines;

    const Method* FindMethod(std::string_view n) const;
    const std::function<Routine(Component&)>* FindRoutine(std::string_view n) const;
    bool IsA(const ComponentType& other) const;

    template <typename T>
    static ComponentType& Of();
    static const ComponentType* Find(std::string_view name);
    static std::vector<const ComponentType*> All();
    /// Gives a type its scene name (replacing the one made from the C++ name).
    static void Rename(ComponentType& t, const std::string& name);

    ComponentType(std::string n, std::type_index t) : name(std::move(n)), type(t) {}

private:
    static void Index(ComponentType& t);
    static ComponentType* ByIndex(std::type_index t);
    static ComponentType& Create(std::string n, std::type_index t);
};

}  // namespace eng
