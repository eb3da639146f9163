/*
 * Checks the fields a component names as required and fails the load at the first one that is
 * unset. RequireRefs collects the fields through the component's own Visit, finds each requested
 * name and lets Missing describe the problem. LoadFailed then puts that text into the world's
 * fatal error and disables the component.
 */
#include "platform/RequireRefs.h"

#include "platform/Debug.h"
#include "platform/LoadError.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

namespace eng {

namespace {

// What is wrong with one field, or "" when it is set.
std::string Missing(const FieldRef& f) {
    switch (f.kind) {
        case FieldKind::Ref:
            if (static_cast<RefBase*>(f.ptr)->raw()) return {};
            return std::string("is not set: give it the path of a ") + f.refInfo()->typeName +
                   " (\"Object/Path\" or \"Object/Path#Type\")";
        case FieldKind::Asset:
            if (!static_cast<AssetBase*>(f.ptr)->empty()) return {};
            return std::string("is not set: give it the path of a ") + f.assetInfo()->typeName + " asset";
        case FieldKind::Vector: {
            size_t n = f.vectorOps()->size(f.ptr);
            if (n == 0) return "is empty: list what it needs";
            // Each element goes through Missing again, so nested lists are covered and the message
            // gains the position, as in "entry 2 is not set: ...".
            for (size_t i = 0; i < n; ++i)
                if (std::string e = Missing(f.vectorOps()->element(f.ptr, i)); !e.empty())
                    return "entry " + std::to_string(i) + " " + e;
            return {};
        }
        default:
            return {};
    }
}

}  // namespace

bool LoadFailed(Component& c, std::string_view field, const std::string& problem) {
    World& w = c.gameObject()->world();
    const std::string& scene = w.scenes().activeSceneName();
    std::string file = scene.empty() ? std::string("(no scene)") : "scenes/" + scene + ".json";
    // The LoadError is built only for its formatted text and is not thrown here.
    w.Fatal(LoadError(file, c.gameObject()->path(), c.type().name + "." + std::string(field), problem).what());
    c.SetEnabled(false);
    return false;
}

bool RequireRefs(Component& c, std::initializer_list<std::string_view> fields) {
    FieldList list;
    c.Visit(list);
    for (std::string_view name : fields) {
        const FieldRef* found = nullptr;
        for (auto& [n, ref] : list.fields)
            if (n == name) found = &ref;
        // A name that Visit does not list fails too, so a misspelled name in the caller cannot
        // pass unnoticed.
        if (!found) return LoadFailed(c, name, "is not a field of " + c.type().name);
        if (std::string e = Missing(*found); !e.empty()) return LoadFailed(c, name, e);
    }
    return true;
}

}  // namespace eng
