/*
 * Builds game objects from the JSON of a scene or template and reports each problem as a LoadError
 * with file, object path and field. BuildObject creates an object, registers its path, reads its
 * fields and recurses into the children, while references and checks collect in the read context.
 * ResolveRefs runs only after the whole tree exists, so a reference may point to an object that
 * comes later in the file. Templates are loaded through the scene manager and cloned, with a
 * thread-local depth carrying the nesting count from one loader to the next. A failure at any step
 * destroys the roots built so far and is thrown on.
 */
#include "platform/SceneLoader.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/ProjectSettings.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

namespace eng {

namespace {
// A key outside this set is a load error, so a misspelled field is reported instead of ignored.
const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "transform", "components",
                                           "children", "template", "overrides"};

// Depth of the object whose template is being loaded, for the loader that reads the template.
thread_local int tl_templateBaseDepth = 0;

// Sets the depth for one nested load and puts the old value back even when that load throws.
// `saved` is initialized before the constructor body runs, so it holds the outer value.
struct TemplateDepthScope {
    int saved = tl_templateBaseDepth;
    explicit TemplateDepthScope(int depth) { tl_templateBaseDepth = depth; }
    ~TemplateDepthScope() { tl_templateBaseDepth = saved; }
};

// Counts levels including t itself: a lone object gives 1, a root with a child and a grandchild
// gives 3.
int Height(const Transform* t) {
    int h = 0;
    for (const Transform* c : t->children()) h = std::max(h, Height(c));  // bounded: templates obey the limit
    return h + 1;
}

// Counts levels within this file: "HUD/Panel/Button" has two slashes and so lies at depth 3.
int DepthOf(const std::string& objectPath) {
    return 1 + int(std::count(objectPath.begin(), objectPath.end(), '/'));
}

// `aboveFile` is 0 for a file that is not nested, and then the note about the levels above is left
// out.
std::string TooDeep(int aboveFile) {
    std::string text = "objects are nested more than " + std::to_string(SceneLoader::kMaxDepth) + " deep";
    if (aboveFile > 0) text += " (counting the " + std::to_string(aboveFile) + " above this template where it is used)";
    return text;
}
}  // namespace

// The base depth is read once, here, so a template's loader has to be constructed while the
// TemplateDepthScope of its user is active. Outside such a scope it is 0.
SceneLoader::SceneLoader(World& world, std::string file, bool asAsset)
    : world_(world), asAsset_(asAsset), baseDepth_(tl_templateBaseDepth) {
    ctx_.file = std::move(file);
}

std::vector<GameObject*> SceneLoader::BuildScene(const Json& doc) {
    try {
        if (!doc.is_object()) throw LoadError(ctx_.file, "", "", "a scene file holds an object with \"objects\"");
        for (auto& [k, v] : doc.items())
            if (k != "objects") throw LoadError(ctx_.file, "", k, "no such field");
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) throw LoadError(ctx_.file, "", "objects", "expected a list of objects");
        for (size_t i = 0; i < it->size(); ++i) BuildObject((*it)[i], nullptr, "", i, 1);
        ResolveRefs();
        return roots_;
    } catch (...) {
        // Catches every exception type, not just LoadError, so that no half-built objects stay in
        // the world.
        Cleanup();
        throw;
    }
}

GameObject* SceneLoader::BuildTemplate(const Json& doc) {
    try {
        BuildObject(doc, nullptr, "", 0, 1);
        ResolveRefs();
        // The document's object has no parent, so BuildObject has put it first in the list of
        // roots.
        return roots_[0];
    } catch (...) {
        Cleanup();
        throw;
    }
}

void SceneLoader::Cleanup() {
    for (GameObject* r : roots_)
        if (r && !r->destroyed()) world_.DestroyImmediate(r);
    roots_.clear();
}

GameObject* SceneLoader::BuildObject(const Json& o, GameObject* parent, const std::string& parentPath, size_t index,
                                     int depth) {
    // Errors found before the name is known point to the position instead, such as "objects[2]" or
    // "HUD/children[0]".
    std::string where = parentPath.empty() ? "objects[" + std::to_string(index) + "]"
                                           : parentPath + "/children[" + std::to_string(index) + "]";
    if (!o.is_object()) throw LoadError(ctx_.file, where, "", "expected an object");
    auto nameIt = o.find("name");
    if (nameIt == o.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
        throw LoadError(ctx_.file, where, "name", "every object needs a non-empty name");
    std::string name = nameIt->get<std::string>();
    // References use '/' between path steps and '#' before a component type, so a name with either
    // could not be addressed.
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
        throw LoadError(ctx_.file, where, "name", "a name may not contain '/' or '#'");
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // Tested before anything is created or recursed into, which bounds the recursion. With 3
    // levels above this file, an object at depth 2 counts as level 5.
    if (baseDepth_ + depth > kMaxDepth) throw LoadError(ctx_.file, path, "", TooDeep(baseDepth_));
    // Children cloned from a template are registered as well, so a child added to an instance may
    // not reuse the path of one it got from the template.
    if (paths_.count(path)) throw LoadError(ctx_.file, path, "name", "two objects share this path; references would be ambiguous");
    for (auto& [k, v] : o.items())
        if (!kObjectKeys.count(k)) throw LoadError(ctx_.file, path, k, "no such field");

    GameObject* go = nullptr;
    const bool isInstance = o.contains("template");
    if (isInstance) {
        if (!o["template"].is_string()) throw LoadError(ctx_.file, path, "template", "expected a template path");
        if (o.contains("components")) throw LoadError(ctx_.file, path, "components", "a template instance takes \"overrides\" instead");
        // The template's root takes this object's place.
        GameObject* tmpl = LoadTemplate(o["template"].get<std::string>(), path, "template", baseDepth_ + depth - 1);
        // Name, fields and overrides are applied to the clone, so the loaded template stays
        // unchanged for its other uses.
        go = world_.CloneLoading(tmpl, asAsset_);
        go->SetName(name);
    } else {
        // The transform is created together with the object, so its type must be settled before
        // the other fields are read. It is the plain Transform unless "type" names a creatable
        // type derived from it.
        const ComponentType* ttype = &ComponentType::Of<Transform>();
        if (auto t = o.find("transform"); t != o.end() && t->is_object() && t->contains("type")) {
            const Json& tn = (*t)["type"];
            ttype = tn.is_string() ? ComponentType::Find(tn.get<std::string>()) : nullptr;
            if (!ttype || !ttype->IsA(ComponentType::Of<Transform>()) || !ttype->create)
                throw LoadError(ctx_.file, path, "transform.type", "unknown transform type " + tn.dump());
        }
        go = world_.CreateLoadingObject(name, ttype, asAsset_);
    }
    if (parent) {
        go->transform()->SetParentWhileLoading(parent->transform());
    }
    // For an instance this also records the children that came with the template, so references in
    // this file can reach them.
    RegisterPaths(go, path);
    if (!parent) roots_.push_back(go);  // also what a failure cleans up

    if (auto t = o.find("tag"); t != o.end()) {
        if (!t->is_string()) throw LoadError(ctx_.file, path, "tag", "expected a tag name");
        if (!world_.settings().HasTag(t->get<std::string>()))
            throw LoadError(ctx_.file, path, "tag", "unknown tag \"" + t->get<std::string>() + "\" (declare it in settings/project.json)");
        go->SetTag(t->get<std::string>());
    }
    if (auto l = o.find("layer"); l != o.end()) {
        // Stays -1 for an unknown name or a value that is neither string nor integer, which the
        // range test rejects. A number from 0 to 31 is accepted even if that layer has no name.
        int layer = -1;
        if (l->is_string()) layer = world_.settings().NameToLayer(l->get<std::string>());
        else if (l->is_number_integer()) layer = l->get<int>();
        if (layer < 0 || layer > 31)
            throw LoadError(ctx_.file, path, "layer", "unknown layer " + l->dump() + " (declare it in settings/project.json)");
        go->SetLayer(layer);
    }
    if (auto a = o.find("active"); a != o.end()) {
        if (!a->is_boolean()) throw LoadError(ctx_.file, path, "active", "expected true or false");
        go->SetActiveSelfWhileLoading(a->get<bool>());
    }
    if (auto t = o.find("transform"); t != o.end()) {
        if (!t->is_object()) throw LoadError(ctx_.file, path, "transform", "expected an object");
        // "type" was already used when the object was created, so it is named to the reader
        // separately. Fields are read straight into the existing transform.
        JsonFieldReader r(*t, ctx_, path, "transform.", {"type"});
        go->transform()->Visit(r);
        r.CheckAllConsumed();
    }
    if (auto cs = o.find("components"); cs != o.end()) {
        if (!cs->is_array()) throw LoadError(ctx_.file, path, "components", "expected a list");
        for (size_t i = 0; i < cs->size(); ++i)
            ReadComponent(go, (*cs)[i], path, "components[" + std::to_string(i) + "]");
    }
    // Applied before this object's own "children" are built, so an override path finds only what
    // the template brought along.
    if (auto ov = o.find("overrides"); ov != o.end()) {
        if (!isInstance) throw LoadError(ctx_.file, path, "overrides", "only a template instance takes overrides");
        ApplyOverrides(go, *ov, path);
    }
    if (auto ch = o.find("children"); ch != o.end()) {
        if (!ch->is_array()) throw LoadError(ctx_.file, path, "children", "expected a list");
        for (size_t i = 0; i < ch->size(); ++i) BuildObject((*ch)[i], go, path, i, depth + 1);
    }
    return go;
}

GameObject* SceneLoader::LoadTemplate(const std::string& asset, const std::string& objectPath, const std::string& field,
                                      int rootDepth) {
    GameObject* tmpl = nullptr;
    try {
        TemplateDepthScope scope(rootDepth);
        tmpl = world_.scenes().LoadTemplateFile(asset);
    } catch (const LoadError& e) {
        // Wraps the inner error with this file, object and field, so a failure deep in nested
        // templates shows the whole chain of uses.
        throw LoadError(ctx_.file, objectPath, field, "the template \"" + asset + "\" cannot be used: " + e.what());
    }
    // A template loaded earlier, for a shallower place, is checked here.
    if (int h = Height(tmpl->transform()); rootDepth + h > kMaxDepth)
        throw LoadError(ctx_.file, objectPath, field,
                        "the template \"" + asset + "\" is " + std::to_string(h) + " objects deep, so " + TooDeep(rootDepth));
    return tmpl;
}

void SceneLoader::ReadComponent(GameObject* go, const Json& c, const std::string& path, const std::string& where) {
    if (!c.is_object()) throw LoadError(ctx_.file, path, where, "expected an object with a \"type\"");
    auto t = c.find("type");
    if (t == c.end() || !t->is_string()) throw LoadError(ctx_.file, path, where + ".type", "every component names its type");
    const ComponentType* type = ComponentType::Find(t->get<std::string>());
    if (!type) throw LoadError(ctx_.file, path, where + ".type", "unknown component type \"" + t->get<std::string>() + "\"");
    if (!type->create) throw LoadError(ctx_.file, path, where + ".type", "\"" + type->name + "\" cannot be created (abstract)");
    if (type->IsA(ComponentType::Of<Transform>()))
        throw LoadError(ctx_.file, path, where + ".type", "a transform is given under \"transform\"");
    auto comp = type->create();
    // Taken before the move, which leaves `comp` empty. The component joins its object before its
    // fields are read.
    Component* raw = comp.get();
    world_.AdoptComponent(go, std::move(comp), type);
    JsonFieldReader r(c, ctx_, path, type->name + ".", {"type"});
    raw->Visit(r);
    r.CheckAllConsumed();
}

void SceneLoader::ApplyOverrides(GameObject* root, const Json& list, const std::string& path) {
    if (!list.is_array()) throw LoadError(ctx_.file, path, "overrides", "expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        std::string where = "overrides[" + std::to_string(i) + "]";
        if (!e.is_object()) throw LoadError(ctx_.file, path, where, "expected an object");
        for (auto& [k, v] : e.items())
            if (k != "path" && k != "type" && k != "fields") throw LoadError(ctx_.file, path, where + "." + k, "no such field");
        // Both keys are optional: without "path" the override applies to the instance's root, and
        // without "type" to its Transform.
        std::string sub = e.value("path", std::string());
        Transform* t = sub.empty() ? root->transform() : root->transform()->Find(sub);
        if (!t) throw LoadError(ctx_.file, path, where + ".path", "the template has no child \"" + sub + "\"");
        std::string typeName = e.value("type", std::string("Transform"));
        const ComponentType* type = ComponentType::Find(typeName);
        if (!type) throw LoadError(ctx_.file, path, where + ".type", "unknown component type \"" + typeName + "\"");
        Component* target = nullptr;
        for (auto& c : t->gameObject()->components())
            if (c->type().IsA(*type)) { target = c.get(); break; }
        if (!target) throw LoadError(ctx_.file, path, where + ".type", "the object has no " + typeName);
        auto f = e.find("fields");
        if (f == e.end() || !f->is_object()) throw LoadError(ctx_.file, path, where + ".fields", "expected an object");
        JsonFieldReader r(*f, ctx_, path + (sub.empty() ? "" : "/" + sub), typeName + ".");
        target->Visit(r);
        r.CheckAllConsumed();
    }
}

// Walks the whole subtree. For an object built from plain JSON it records just that object, as its
// children are built later and register themselves.
void SceneLoader::RegisterPaths(GameObject* go, const std::string& path) {
    paths_[path] = go;
    for (Transform* c : go->transform()->children()) RegisterPaths(c->gameObject(), path + "/" + c->gameObject()->name());
}

// Turns one stored value into its target: null clears the reference, a string is a path in this
// file with an optional "#Type", and an object names a template with an optional "component".
// Anything else, or a target that is not found, throws.
Object* SceneLoader::ResolveOne(const PendingRef& r) {
    const Json& v = r.value;
    if (v.is_null()) return nullptr;
    GameObject* go = nullptr;
    std::string typeName;
    std::string shown = v.dump();
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // "HUD/Panel#Image[1]" splits into the path "HUD/Panel" and the type text "Image[1]",
        // whose index is taken off further down.
        if (auto hash = s.find('#'); hash != std::string::npos) {
            typeName = s.substr(hash + 1);
            s = s.substr(0, hash);
        }
        auto it = paths_.find(s);
        if (it == paths_.end())
            throw LoadError(ctx_.file, r.objectPath, r.field, "reference " + shown + " does not resolve: no object has that path");
        go = it->second;
    } else if (v.is_object() && v.contains("template") && v["template"].is_string()) {
        for (auto& [k, x] : v.items())
            if (k != "template" && k != "component") throw LoadError(ctx_.file, r.objectPath, r.field + "." + k, "no such field");
        // The template is counted as if it were placed below the referring object. From "A/B" in a
        // scene 2 levels lie above it, so its root would be level 3.
        go = LoadTemplate(v["template"].get<std::string>(), r.objectPath, r.field, baseDepth_ + DepthOf(r.objectPath));
        if (v.contains("component") && v["component"].is_string()) typeName = v["component"].get<std::string>();
    } else {
        throw LoadError(ctx_.file, r.objectPath, r.field, "expected a path, null or {\"template\": ...}, found " + shown);
    }
    Object* target = nullptr;
    if (!typeName.empty()) {
        // "Type[1]" picks the second component of that type on the object.
        size_t index = 0;
        if (auto open = typeName.find('['); open != std::string::npos && typeName.back() == ']') {
            // For "Image[1]" the bracket is at 5 and the size is 8, so the length 8 - 5 - 2 = 1
            // leaves just "1".
            try { index = std::stoul(typeName.substr(open + 1, typeName.size() - open - 2)); }
            catch (...) { throw LoadError(ctx_.file, r.objectPath, r.field, "bad component index in " + shown); }
            typeName = typeName.substr(0, open);
        }
        const ComponentType* type = ComponentType::Find(typeName);
        if (!type) throw LoadError(ctx_.file, r.objectPath, r.field, "unknown component type \"" + typeName + "\" in " + shown);
        for (auto& c : go->components())
            if (c->type().IsA(*type) && index-- == 0) { target = c.get(); break; }
        // The named type may exist on the object and still not fit the field, so the field's own
        // type has the last word.
        if (target && !r.info->accepts(target))
            throw LoadError(ctx_.file, r.objectPath, r.field, typeName + " is not a " + r.info->typeName);
    } else {
        // Without a type name, the field's declared type decides what is picked from the object.
        target = r.info->resolve(go);
    }
    if (!target)
        throw LoadError(ctx_.file, r.objectPath, r.field,
                        "reference " + shown + " does not resolve: '" + go->path() + "' has no " +
                            (typeName.empty() ? std::string(r.info->typeName) : typeName));
    return target;
}

// Fills the references first and runs the checks after, because a check may look at a reference,
// as a wired call does with its target. Both lists are emptied once they are done.
void SceneLoader::ResolveRefs() {
    for (auto& r : ctx_.refs) r.ref->Reset(ResolveOne(r));
    ctx_.refs.clear();
    for (auto& c : ctx_.checks)
        if (std::string e = c.ops->check(c.obj); !e.empty()) throw LoadError(ctx_.file, c.objectPath, c.field, e);
    ctx_.checks.clear();
}

}  // namespace eng
