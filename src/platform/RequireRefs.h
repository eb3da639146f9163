#pragma once
// Fields a component cannot work without, checked once when it wakes. A scene that leaves one
// unset stops loading with the scene file, the object path and the field, instead of playing on
// with a piece missing.
//
//   void Awake() override {
//       if (!eng::RequireRefs(*this, {"forceSlider", "shipController"})) return;
//   }
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace eng {

/// Each name is a field of `c` as its Visit lists it: a reference must resolve, an asset must
/// be loaded, a list must have entries that are all set. On the first that is not, the load
/// fails (`LoadFailed`) and the result is false.
bool RequireRefs(Component& c, std::initializer_list<std::string_view> fields);

/// Stops the load for a wrongly set field of `c`: the world's fatal error names the active
/// scene's file, the object path and "<Type>.<field>", and `c` is disabled so that it never runs
/// half wired. Always false, for `return LoadFailed(...)`.
bool LoadFailed(Component& c, std::string_view field, const std::string& problem);

/// The component of type T on the same object as `c`; when there is none the load fails.
template <typename T>
T* RequireComponent(Component& c) {
    T* found = c.GetComponent<T>();
    if (!found) LoadFailed(c, "components", "needs a " + ComponentType::Of<T>().name + " on the same object; add one");
    return found;
}

}  // namespace eng
