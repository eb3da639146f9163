/*
 * Keeps one process-wide registry of component descriptions, looked up by C++ type or by scene
 * name. Create adds a description to both indexes, Rename moves it to another name, and Find and
 * All read the names; these take the registry's mutex. The member lookups below them take no lock
 * and climb the base links from the most derived type.
 */
#include "platform/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace eng {

namespace {
// byType owns the descriptions; byName only borrows them. Each sits in its own allocation, so its
// address survives a rehash.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType;
    std::map<std::string, ComponentType*, std::less<>> byName;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

std::string DemangledName(const std::type_info& t) {
    int status = 0;
    // The demangler allocates the result with malloc, hence the free below, which also accepts
    // null when demangling fails.
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : t.name();
    std::free(d);
    return out;
}

ComponentType* ComponentType::ByIndex(std::type_index t) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(t);
    return it == r.byType.end() ? nullptr : it->second.get();
}

// A second call for the same type returns the existing description and ignores n.
ComponentType& ComponentType::Create(std::string n, std::type_index t) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto& slot = r.byType[t];
    if (!slot) {
        slot = std::make_unique<ComponentType>(n, t);
        r.byName[slot->name] = slot.get();
    }
    return *slot;
}

void ComponentType::Rename(ComponentType& t, const std::string& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (t.name == name) return;
    auto it = r.byName.find(t.name);
    // Another type may have taken this name since, so only an entry that still points to t is
    // erased.
    if (it != r.byName.end() && it->second == &t) r.byName.erase(it);
    t.name = name;
    r.byName[name] = &t;
}

const ComponentType* ComponentType::Find(std::string_view name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentType::All() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<const ComponentType*> out;
    for (auto& [n, t] : r.byName) out.push_back(t);
    return out;
}

// The nearest type wins: a method registered on a derived type hides one of the same name on its
// base.
const ComponentType::Method* ComponentType::FindMethod(std::string_view n) const {
    for (const ComponentType* t = this; t; t = t->base) {
        auto it = t->methods.find(n);
        if (it != t->methods.end()) return &it->second;
    }
    return nullptr;
}

const std::function<Routine(Component&)>* ComponentType::FindRoutine(std::string_view n) const {
    for (const ComponentType* t = this; t; t = t->base) {
        auto it = t->routines.find(n);
        if (it != t->routines.end()) return &it->second;
    }
    return nullptr;
}

// Compares addresses, which works because the registry holds one description per C++ type. A type
// counts as its own kind.
bool ComponentType::IsA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

}  // namespace eng
