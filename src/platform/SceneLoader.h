#pragma once
// Builds scene objects from a scene or template file. Objects come out "loading" (no callbacks
// yet); the caller activates them with World::FinishLoading. On any error the objects made so
// far are removed and a LoadError names the file, the object path and the field.
//
// An object: {"name", "tag", "layer", "active", "transform": {"type"?, fields...},
//             "components": [{"type": "Name", fields...}], "children": [...]}
// or an instance of a template: {"template": "prefabs/X", "name", "transform", "active",
//             "overrides": [{"path": "Child/Grandchild", "type": "Name", "fields": {...}}], "children"}
// A reference is null, "Root/Child" (the object, its transform or its component of the field's
// type), "Root/Child#TypeName" (a named component type; "#TypeName[1]" the second of them), or
// {"template": "prefabs/X"}.
#include <map>
#include <string>
#include <vector>

#include "platform/FieldJson.h"

namespace eng {

class World;
class GameObject;

class SceneLoader {
public:
    /// Deepest nesting of objects, counted through the templates an object holds or refers to
    /// (a template referred to from a field counts as if it hung under that object). Deeper
    /// content is refused with its file and object path rather than overflowing the stack.
    static constexpr int kMaxDepth = 64;

    SceneLoader(World& world, std::string file, bool asAsset);
    /// {"objects": [...]}: the roots, in file order.
    std::vector<GameObject*> BuildScene(const Json& doc);
    /// One object: the template's root.
    GameObject* BuildTemplate(const Json& doc);

private:
    GameObject* BuildObject(const Json& o, GameObject* parent, const std::string& parentPath, size_t index, int depth);
    /// A template for the object at `objectPath` (its field `field`); `rootDepth` is the depth,
    /// counted from the outermost file, just above the template's root.
    GameObject* LoadTemplate(const std::string& asset, const std::string& objectPath, const std::string& field,
                             int rootDepth);
    void ReadComponent(GameObject* go, const Json& c, const std::string& path, const std::string& where);
    void ApplyOverrides(GameObject* root, const Json& list, const std::string& path);
    void RegisterPaths(GameObject* go, const std::string& path);
    void ResolveRefs();
    Object* ResolveOne(const PendingRef& r);
    void Cleanup();

    World& world_;
    bool asAsset_;
    int baseDepth_;  // depth above this file's roots: non-zero for a template loaded for an object
    JsonReadContext ctx_;
    std::map<std::string, GameObject*> paths_;
    std::vector<GameObject*> roots_;
};

}  // namespace eng
