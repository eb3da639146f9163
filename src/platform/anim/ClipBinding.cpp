/*
 * Resolves a clip's curves and events to live objects and component operations, then writes
 * sampled values into them. The constructor binds once through BindCurve and BindEvent, and
 * TargetFor merges curves that drive the same value. Sample then walks the targets and lets Apply
 * evaluate their curves. Targets hold pointers into the clip's own curves and keys, not copies.
 * Events are only resolved here and handed out through events(); nothing in Sample fires them.
 */
#include "platform/anim/ClipBinding.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"

namespace eng {

namespace {
// Indexed by the variant index of the event's argument, so the order must match the alternatives
// of CallArg. BindEvent depends on the same numbering: 2 is the whole number, 3 the float.
const char* kArgKinds[] = {"no argument", "a bool", "a whole number", "a number", "a text"};

float& Axis(Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
float& Channel(Color& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

// The key in effect at `time`: the last one at or before it (the first before any).
int AssetKeyAt(const std::vector<AssetKey>& keys, float time) {
    // Needs keys sorted by time. With keys at 0, 0.5 and 1, a time of 0.7 gives index 1. An empty
    // list also gives 0, so Apply relies on there being at least one key.
    int i = 0;
    while (i + 1 < int(keys.size()) && keys[size_t(i) + 1].time <= time) ++i;
    return i;
}
}  // namespace

ClipBinding::ClipBinding(const AnimationClip& clip, GameObject& root) : clip_(&clip) {
    for (const ClipCurve& c : clip.curves) BindCurve(c, root);
    for (const ClipEvent& e : clip.events) BindEvent(e, root);
}

ClipBinding::Target& ClipBinding::TargetFor(Kind kind, Object* object, const AnimatedProperty* property) {
    // A linear search is enough because it runs only while binding. The returned reference points
    // into targets_, and a later emplace_back may move the elements, so callers finish with it in
    // the same statement.
    for (Target& t : targets_)
        if (t.kind == kind && t.object.raw() == object && t.property == property) return t;
    Target& t = targets_.emplace_back();
    t.kind = kind;
    t.object.Reset(object);
    t.property = property;
    return t;
}

void ClipBinding::BindCurve(const ClipCurve& curve, GameObject& root) {
    auto skip = [&](const std::string& problem) {
        std::string what = curve.path;
        if (!what.empty()) what += ' ';
        if (!curve.component.empty()) what += curve.component + '.';
        what += curve.property;
        Debug::LogError(Format("{0}: {1} ({2}) on '{3}': {4}; the curve is left out", clip_->file, curve.where, what,
                               root.path(), problem));
    };
    Transform* node = root.transform()->Find(curve.path);
    if (!node) return skip(Format("no child at \"{0}\"", curve.path));
    GameObject* go = node->gameObject();
    switch (curve.target) {
        case ClipTarget::LocalPositionX:
        case ClipTarget::LocalPositionY:
        case ClipTarget::LocalPositionZ:
            // The subtraction maps X, Y and Z to channels 0, 1 and 2, which needs the three
            // enumerators to stay consecutive in ClipTarget. A channel without a curve stays null.
            TargetFor(Kind::Position, node, nullptr).channels[int(curve.target) - int(ClipTarget::LocalPositionX)] = &curve.curve;
            return;
        case ClipTarget::LocalRotation: TargetFor(Kind::Rotation, node, nullptr).channels[0] = &curve.curve; return;
        case ClipTarget::LocalScaleX:
        case ClipTarget::LocalScaleY:
        case ClipTarget::LocalScaleZ:
            TargetFor(Kind::Scale, node, nullptr).channels[int(curve.target) - int(ClipTarget::LocalScaleX)] = &curve.curve;
            return;
        case ClipTarget::Active: TargetFor(Kind::Active, go, nullptr).channels[0] = &curve.curve; return;
        case ClipTarget::Enabled:
        case ClipTarget::Property: break;
    }
    Component* component = nullptr;
    // The first live component that satisfies IsA wins; further ones of the same type on the
    // object are not driven by this curve.
    for (auto& c : go->components())
        if (!c->destroyed() && c->type().IsA(*curve.componentType)) { component = c.get(); break; }
    if (!component) return skip(Format("'{0}' has no {1}", go->path(), curve.component));
    if (curve.target == ClipTarget::Enabled) {
        TargetFor(Kind::Enabled, component, nullptr).channels[0] = &curve.curve;
        return;
    }
    const AnimatedProperty* p = curve.animated;
    switch (p->kind) {
        case AnimatedKind::Float: TargetFor(Kind::Float, component, p).channels[0] = &curve.curve; return;
        case AnimatedKind::Bool: TargetFor(Kind::Bool, component, p).channels[0] = &curve.curve; return;
        case AnimatedKind::Color: TargetFor(Kind::Color, component, p).channels[curve.channel] = &curve.curve; return;
        case AnimatedKind::Asset: TargetFor(Kind::Asset, component, p).assetKeys = &curve.assetKeys; return;
    }
}

void ClipBinding::BindEvent(const ClipEvent& event, GameObject& root) {
    BoundEvent& bound = events_.emplace_back();
    bound.time = event.time;
    const size_t given = event.argument.index();
    for (auto& c : root.components()) {
        if (c->destroyed()) continue;
        const ComponentType::Method* m = c->type().FindMethod(event.function);
        if (!m) continue;
        CallArg arg = event.argument;
        // A whole number is accepted by an operation that takes a float, so 3 is passed as 3.0f.
        // Any other mismatch passes over this component and the search goes on with the next.
        if (m->argKind == 3 && given == 2) arg = float(std::get<int>(event.argument));
        else if (m->argKind != given) continue;
        bound.argument = std::move(arg);
        bound.receivers.push_back({RefBase(c.get()), m});
    }
    if (bound.receivers.empty())
        Debug::LogError(Format("{0}: {1}: no component on '{2}' has an operation \"{3}\" taking {4}; register one "
                               "with TypeBuilder::Method, or the event does nothing",
                               clip_->file, event.where, root.path(), event.function, kArgKinds[given]));
}

void ClipBinding::ResetDiscrete() {
    // AssetKeyAt returns 0 or more, so -1 matches no key and the next Apply sees a change.
    for (Target& t : targets_) t.lastAssetKey = -1;
}

void ClipBinding::Sample(float clipTime) {
    for (Target& t : targets_) Apply(t, clipTime);
}

void ClipBinding::Apply(Target& t, float time) {
    Object* o = t.object.raw();
    if (!o) return;
    // The casts below are unchecked and rest on what BindCurve stored for each kind: a Transform
    // for Position, Rotation and Scale, a GameObject for Active, a Component for the rest.
    switch (t.kind) {
        case Kind::Position:
        case Kind::Scale: {
            auto* node = static_cast<Transform*>(o);
            // Starts from the node's current value, so a clip with only a y curve leaves x and z
            // as other code set them.
            Vec3 v = t.kind == Kind::Position ? node->localPosition() : node->localScale();
            for (int i = 0; i < 3; ++i)
                if (t.channels[i]) Axis(v, i) = t.channels[i]->Evaluate(time);
            if (t.kind == Kind::Position) node->SetLocalPosition(v);
            else node->SetLocalScale(v);
            return;
        }
        case Kind::Rotation: static_cast<Transform*>(o)->SetLocalRotation(t.channels[0]->Evaluate(time)); return;
        // On/off values come from a numeric curve: above 0.5 is on, and exactly 0.5 is off.
        // Enabled and Bool use the same threshold.
        case Kind::Active: static_cast<GameObject*>(o)->SetActive(t.channels[0]->Evaluate(time) > 0.5f); return;
        case Kind::Enabled: static_cast<Component*>(o)->SetEnabled(t.channels[0]->Evaluate(time) > 0.5f); return;
        case Kind::Float: t.property->setFloat(*static_cast<Component*>(o), t.channels[0]->Evaluate(time)); return;
        case Kind::Bool: t.property->setBool(*static_cast<Component*>(o), t.channels[0]->Evaluate(time) > 0.5f); return;
        case Kind::Color: {
            auto& c = *static_cast<Component*>(o);
            // Read first for the same reason as a position: a curve on alpha alone must keep the
            // present red, green and blue.
            Color value = t.property->getColor(c);
            for (int i = 0; i < 4; ++i)
                if (t.channels[i]) Channel(value, i) = t.channels[i]->Evaluate(time);
            t.property->setColor(c, value);
            return;
        }
        case Kind::Asset: {
            // Re-assigning a shared handle every frame would be wasted work: write on a change of key.
            int key = AssetKeyAt(*t.assetKeys, time);
            // Compares with the last key written, not with the component's present asset. An asset
            // assigned by other code in between therefore stays until the key changes or
            // ResetDiscrete is called.
            if (key == t.lastAssetKey) return;
            t.lastAssetKey = key;
            t.property->setAsset(*static_cast<Component*>(o), (*t.assetKeys)[size_t(key)].asset);
            return;
        }
    }
}

}  // namespace eng
