#pragma once
// One visitor per component (and per record type) lists the fields a scene or a record may set.
// The same listing drives loading from JSON, writing JSON, copying templates and checking.
//
//   void Visit(FieldVisitor& v) override {
//       v("maxForce", maxForce);
//       v("main", main);            // Ref<Camera>: a path inside the file
//       v("charactersPrefab", charactersPrefab);  // std::vector<Ref<GameObject>>
//       v("distance", distance, FieldRange::Above(0).AtMost(60));  // checked at load
//   }
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>
#include <concepts>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;
class Component;
class FieldVisitor;

enum class FieldKind { Bool, Int, Float, String, Enum, Vec2, Vec3, Color, Rect, Ref, Asset, Vector, Struct };

/// Names of an enumeration's values for JSON (numbers are accepted as well).
struct EnumTable {
    std::vector<std::pair<std::string, int>> values;
    /// Bit flags: any combination of the values' bits is a value too.
    bool flags = false;
    const std::string* NameOf(int v) const {
        for (auto& p : values)
            if (p.second == v) return &p.first;
        return nullptr;
    }
    /// Whether a number read from a file is one of the values (any number when none are named).
    bool Holds(int v) const {
        if (values.empty() || NameOf(v)) return true;
        int bits = 0;
        for (auto& p : values) bits |= p.second;
        return flags && (v & ~bits) == 0;
    }
    bool ValueOf(std::string_view name, int& out) const {
        for (auto& p : values)
            if (p.first == name) { out = p.second; return true; }
        return false;
    }
};

/// Specialise to give an enumeration value names: `template <> struct EnumNames<LandType> {
/// static const EnumTable& table(); };`
template <typename E>
struct EnumNames {
    static const EnumTable* table() { return nullptr; }
};

struct RefInfo {
    const char* typeName;
    /// Whether `target` (an object or component) can be held by this reference.
    bool (*accepts)(Object* target);
    /// The referenced thing on `go` (the object itself, its transform or a component), or null.
    Object* (*resolve)(GameObject* go);
    /// The scene object that holds `target` (for path writing and copy remapping).
    GameObject* (*ownerOf)(Object* target);
};

/// An asset handle: a path and the loaded object. Loaders are registered per type.
class AssetBase {
public:
    const std::string& path() const { return path_; }
    bool empty() const { return !ptr_; }
    std::shared_ptr<void> shared() const { return ptr_; }
    void SetRaw(std::string path, std::shared_ptr<void> p) {
        path_ = std::move(path);
        ptr_ = std::move(p);
    }

protected:
    std::string path_;
    std::shared_ptr<void> ptr_;
};

template <typename T>
class Asset : public AssetBase {
public:
    Asset() = default;
    Asset(std::string path, std::shared_ptr<T> p) { SetRaw(std::move(path), std::move(p)); }
    T* get() const { return static_cast<T*>(ptr_.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return ptr_ != nullptr; }
    std::shared_ptr<T> shared() const { return std::static_pointer_cast<T>(ptr_); }
    bool operator==(const Asset& o) const { return ptr_ == o.ptr_; }
};

struct AssetInfo {
    const std::type_info* type;
    const char* typeName;
};

/// The values a number field (or each number of a list) may hold. Declared beside the field in
/// its visitor; a loaded value outside it, or a default the file leaves outside it, fails the
/// load with the file, the field, the value and the range.
struct FieldRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool lowOpen = false, highOpen = false;

    static constexpr FieldRange AtLeast(double v) { return {v, std::numeric_limits<double>::infinity(), false, false}; }
    static constexpr FieldRange Above(double v) { return {v, std::numeric_limits<double>::infinity(), true, false}; }
    static constexpr FieldRange Between(double lo, double hi) { return {lo, hi, false, false}; }
    static constexpr FieldRange Any() { return {}; }
    constexpr FieldRange AtMost(double v) const { return {low, v, lowOpen, false}; }
    constexpr FieldRange Below(double v) const { return {low, v, lowOpen, true}; }

    bool Contains(double v) const {
        return (lowOpen ? v > low : v >= low) && (highOpen ? v < high : v <= high);
    }
    /// "above 0 and at most 60", "0 or more", "from 1 to 4".
    std::string Describe() const;
};

/// A number as messages show it: 0.1, 1e+06, -12.
std::string FormatFieldNumber(double v);

struct FieldRef;
struct VectorOps {
    size_t (*size)(void* vec);
    void (*resize)(void* vec, size_t n);
    FieldRef (*element)(void* vec, size_t i);
};

struct StructOps {
    const char* typeName;
    void (*visit)(void* obj, FieldVisitor& v);
    /// Optional check run once references are resolved; returns an error text or "".
    std::string (*check)(void* obj) = nullptr;
};

struct FieldRef {
    FieldKind kind;
    void* ptr;
    const void* info = nullptr;  // EnumTable / RefInfo / AssetInfo / VectorOps / StructOps
    int size = 0;                // byte size of an enumeration
    std::optional<FieldRange> range;  // numbers only

    const EnumTable* enumTable() const { return static_cast<const EnumTable*>(info); }
    const RefInfo* refInfo() const { return static_cast<const RefInfo*>(info); }
    const AssetInfo* assetInfo() const { return static_cast<const AssetInfo*>(info); }
    const VectorOps* vectorOps() const { return static_cast<const VectorOps*>(info); }
    const StructOps* structOps() const { return static_cast<const StructOps*>(info); }
    int GetEnum() const;
    void SetEnum(int v) const;
};

template <typename T>
struct FieldTraits;  // MakeField(T&) -> FieldRef

template <typename T>
FieldRef MakeField(T& value) {
    return FieldTraits<std::remove_cv_t<T>>::Make(value);
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(std::string_view name, const FieldRef& ref) = 0;
    template <typename T>
    void operator()(std::string_view name, T& value) {
        Field(name, MakeField(value));
    }
    /// A number field (or a list of numbers) with the values it may hold.
    template <typename T>
    void operator()(std::string_view name, T& value, const FieldRange& range) {
        static_assert(IsNumberField<T>(), "a range belongs on an int or float field, or a list of them");
        FieldRef ref = MakeField(value);
        ref.range = range;
        Field(name, ref);
    }

private:
    template <typename T>
    static constexpr bool IsNumberField() {
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) return true;
        else if constexpr (requires { typename T::value_type; }) {
            if constexpr (std::is_same_v<T, std::vector<typename T::value_type>>) return IsNumberField<typename T::value_type>();
            else return false;
        } else return false;
    }
};

// ---- traits ----------------------------------------------------------------------------------

#define ENG_SIMPLE_FIELD(T, K) \
    template <> struct FieldTraits<T> { static FieldRef Make(T& v) { return {FieldKind::K, &v}; } };
ENG_SIMPLE_FIELD(bool, Bool)
ENG_SIMPLE_FIELD(int, Int)
ENG_SIMPLE_FIELD(float, Float)
ENG_SIMPLE_FIELD(std::string, String)
ENG_SIMPLE_FIELD(Vec2, Vec2)
ENG_SIMPLE_FIELD(Vec3, Vec3)
ENG_SIMPLE_FIELD(Color, Color)
ENG_SIMPLE_FIELD(Rect, Rect)
#undef ENG_SIMPLE_FIELD

template <typename T>
concept Visitable = requires(T& t, FieldVisitor& v) { t.Visit(v); };

template <typename T>
    requires std::is_enum_v<T>
struct FieldTraits<T> {
    static FieldRef Make(T& v) {
        static const EnumTable empty;
        const EnumTable* t = EnumNames<T>::table();
        return {FieldKind::Enum, &v, t ? t : &empty, int(sizeof(T))};
    }
};

namespace detail {
template <typename T>
Object* ResolveRef(GameObject* go);
template <typename T>
bool AcceptsRef(Object* o) {
    return dynamic_cast<T*>(o) != nullptr;
}
template <typename T>
GameObject* OwnerOf(Object* o);
template <typename T>
const char* RefTypeName();
}  // namespace detail

template <typename T>
struct FieldTraits<Ref<T>> {
    static FieldRef Make(Ref<T>& v) {
        static const RefInfo info{detail::RefTypeName<T>(), &detail::AcceptsRef<T>, &detail::ResolveRef<T>,
                                  &detail::OwnerOf<T>};
        return {FieldKind::Ref, static_cast<RefBase*>(&v), &info};
    }
};

std::string DemangledName(const std::type_info& t);

template <typename T>
struct FieldTraits<Asset<T>> {
    static FieldRef Make(Asset<T>& v) {
        static const std::string name = DemangledName(typeid(T));
        static const AssetInfo info{&typeid(T), name.c_str()};
        return {FieldKind::Asset, static_cast<AssetBase*>(&v), &info};
    }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static FieldRef Make(std::vector<T>& v) {
        static const VectorOps ops{
            [](void* p) { return static_cast<std::vector<T>*>(p)->size(); },
            [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); },
            [](void* p, size_t i) { return MakeField((*static_cast<std::vector<T>*>(p))[i]); }};
        return {FieldKind::Vector, &v, &ops};
    }
};

template <typename T>
concept CheckedAfterLoad = requires(T& t) {
    { t.CheckAfterLoad() } -> std::convertible_to<std::string>;
};

template <Visitable T>
struct FieldTraits<T> {
    static FieldRef Make(T& v) {
        static const std::string name = DemangledName(typeid(T));
        static const StructOps ops = [] {
            StructOps o{name.c_str(), [](void* p, FieldVisitor& fv) { static_cast<T*>(p)->Visit(fv); }};
            if constexpr (CheckedAfterLoad<T>) o.check = [](void* p) { return std::string(static_cast<T*>(p)->CheckAfterLoad()); };
            return o;
        }();
        return {FieldKind::Struct, &v, &ops};
    }
};

/// Lists the fields of a visitable value in order (used to copy and compare).
struct FieldList : FieldVisitor {
    std::vector<std::pair<std::string_view, FieldRef>> fields;
    void Field(std::string_view name, const FieldRef& ref) override { fields.emplace_back(name, ref); }
};

}  // namespace eng
