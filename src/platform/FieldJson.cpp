/*
 * Turns visited fields into JSON values and back, and parses the JSON text that feeds the reading
 * side. ReadJsonFile hands a file's text to ParseJsonText, which rejects repeated keys and deep
 * nesting while the document is being built. ReadFields then walks a visitable value: ReadValue
 * stores a field by its kind and calls itself for structs and lists, building names such as
 * "a.b[2]" for messages. References and post-load checks are only queued in the JsonReadContext,
 * so the caller must work through them afterwards, while the loaded objects are still in place.
 * Writing makes the same walk through WriteValue.
 */
#include "platform/FieldJson.h"

#include <cmath>
#include <limits>

#include "platform/Resources.h"

namespace eng {

namespace {
// Being noreturn, a failed test ends the read here, so the code after each call may rely on the
// tested condition.
[[noreturn]] void Fail(const JsonReadContext& ctx, const std::string& obj, const std::string& field,
                       const std::string& problem) {
    throw LoadError(ctx.file, obj, field, problem);
}

std::string KindText(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a true/false value";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}

float ReadFloat(const Json& v, const JsonReadContext& ctx, const std::string& obj, const std::string& field) {
    if (!v.is_number()) Fail(ctx, obj, field, "expected a number, found " + KindText(v));
    double d = v.get<double>();
    // The test comes before the cast because a double beyond the float range has no defined float
    // value: 1e39 is refused, as a float ends near 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        Fail(ctx, obj, field, "the number is out of range");
    return float(d);
}

// A default the file leaves in place is checked too: a record that omits a field must still play.
void CheckRange(const FieldRef& ref, const JsonReadContext& ctx, const std::string& obj, const std::string& field,
                bool isDefault) {
    // A list carries one range for all its numbers, so the range is copied to each element's own
    // FieldRef and the check recurses; an empty list passes. The index joins the name, so the
    // message points at "speeds[2]" rather than the whole list.
    if (ref.kind == FieldKind::Vector) {
        const VectorOps* ops = ref.vectorOps();
        for (size_t i = 0, n = ops->size(ref.ptr); i < n; ++i) {
            FieldRef e = ops->element(ref.ptr, i);
            e.range = ref.range;
            CheckRange(e, ctx, obj, field + "[" + std::to_string(i) + "]", isDefault);
        }
        return;
    }
    // Needs ref.range to be set and the field to be an int or a float. FieldVisitor's ranged
    // operator() asserts this at compile time, so there is no test here.
    double v = ref.kind == FieldKind::Int ? double(*static_cast<int*>(ref.ptr)) : double(*static_cast<float*>(ref.ptr));
    if (ref.range->Contains(v)) return;
    std::string rule = "must be " + ref.range->Describe();
    if (isDefault)
        Fail(ctx, obj, field, "the default " + FormatFieldNumber(v) + " is out of range (" + rule + "); the file must set it");
    Fail(ctx, obj, field, FormatFieldNumber(v) + " is out of range (" + rule + ")");
}

// Pairs each name with its number, as in "a 1, b 2", for the message about a bad number; a bad
// name gets a list of names alone.
std::string EnumChoices(const EnumTable& t) {
    std::string names;
    for (auto& p : t.values) names += (names.empty() ? "" : ", ") + p.first + " " + std::to_string(p.second);
    return names;
}

// Fills out from a list of exactly n numbers, or n - 1 when optionalLast is set. Only as many
// entries as the list holds are written, so a caller that allows the short form must settle the
// last one itself.
void ReadFloats(const Json& v, float* out, size_t n, const JsonReadContext& ctx, const std::string& obj,
                const std::string& field, bool optionalLast = false) {
    if (!v.is_array() || v.size() > n || v.size() < (optionalLast ? n - 1 : n))
        Fail(ctx, obj, field, "expected a list of " + std::to_string(n) + " numbers, found " + KindText(v));
    for (size_t i = 0; i < v.size(); ++i) out[i] = ReadFloat(v[i], ctx, obj, field + "[" + std::to_string(i) + "]");
}
}  // namespace

// Both obj and ctx are held by reference and must outlive the reader. The ignored keys start out
// as consumed, which is how CheckAllConsumed passes over them.
JsonFieldReader::JsonFieldReader(const Json& obj, JsonReadContext& ctx, std::string objectPath,
                                 std::string fieldPrefix, std::set<std::string> ignoredKeys)
    : obj_(obj), ctx_(ctx), objectPath_(std::move(objectPath)), prefix_(std::move(fieldPrefix)),
      consumed_(std::move(ignoredKeys)) {}

void JsonFieldReader::Field(std::string_view name, const FieldRef& ref) {
    std::string key(name);
    // Marked before the lookup and whether or not the key is present, since consumed_ records what
    // the visitor lists, not what the file holds.
    consumed_.insert(key);
    auto it = obj_.find(key);
    // An absent key leaves the field with the value it had before the read; only a field with a
    // range is looked at further.
    if (it == obj_.end()) {
        if (ref.range) CheckRange(ref, ctx_, objectPath_, prefix_ + key, true);
        return;
    }
    ReadValue(ref, *it, ctx_, objectPath_, prefix_ + key);
}

// Call this after the visit has finished: before that, keys of fields not yet visited would be
// reported as unknown.
void JsonFieldReader::CheckAllConsumed() const {
    for (auto& [k, v] : obj_.items())
        if (!consumed_.count(k)) Fail(ctx_, objectPath_, prefix_ + k, "no such field");
}

// The empty field name keeps top-level names free of a prefix, so messages say "speed" and not
// ".speed".
void ReadFields(const FieldRef& structRef, const Json& obj, JsonReadContext& ctx, const std::string& objectPath) {
    JsonFieldReader::ReadValue(structRef, obj, ctx, objectPath, "");
}

// Stores v into the field behind ref. The casts from void* rely on ref.kind matching the real
// type, which holds for refs made by MakeField. Values are stored as they are read, so a throw can
// leave the target partly changed.
void JsonFieldReader::ReadValue(const FieldRef& ref, const Json& v, JsonReadContext& ctx, const std::string& obj,
                                const std::string& field) {
    switch (ref.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) Fail(ctx, obj, field, "expected true or false, found " + KindText(v));
            *static_cast<bool*>(ref.ptr) = v.get<bool>();
            break;
        case FieldKind::Int: {
            if (!v.is_number_integer()) {
                if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()) {
                    // 3.0 is accepted as 3
                } else {
                    Fail(ctx, obj, field, "expected a whole number, found " + KindText(v));
                }
            }
            // A double holds both int limits exactly, so the comparison is exact at the edges, and
            // a larger 64-bit integer may be rounded but still lands outside. Only then is the
            // cast to int defined.
            double d = v.get<double>();
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                Fail(ctx, obj, field, "the number is out of range");
            *static_cast<int*>(ref.ptr) = int(d);
            // The value is already stored at this point, because CheckRange reads it back through
            // ref.ptr.
            if (ref.range) CheckRange(ref, ctx, obj, field, false);
            break;
        }
        case FieldKind::Float:
            *static_cast<float*>(ref.ptr) = ReadFloat(v, ctx, obj, field);
            if (ref.range) CheckRange(ref, ctx, obj, field, false);
            break;
        case FieldKind::String:
            if (!v.is_string()) Fail(ctx, obj, field, "expected a text, found " + KindText(v));
            *static_cast<std::string*>(ref.ptr) = v.get<std::string>();
            break;
        case FieldKind::Enum: {
            int value = 0;
            const EnumTable& table = *ref.enumTable();
            if (v.is_number_integer()) {
                // The limits are tested first, so that int(d) is evaluated only for a number that
                // fits. With flags set and values 1, 2 and 4, the number 5 is accepted and 8 is
                // refused.
                double d = v.get<double>();
                bool known = d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() &&
                             table.Holds(int(d));
                // A named enumeration holds only its named values; a number outside them would
                // fall through every switch on it.
                if (!known)
                    Fail(ctx, obj, field, v.dump() + " is not one of the values" +
                                              (table.values.empty() ? std::string() : " (" + EnumChoices(table) + ")"));
                value = int(d);
            } else if (v.is_string()) {
                // A string must match one name in full; a combination of flags can be given only
                // as a number.
                if (!table.ValueOf(v.get<std::string>(), value)) {
                    std::string names;
                    for (auto& p : table.values) names += (names.empty() ? "" : ", ") + p.first;
                    Fail(ctx, obj, field, "unknown value \"" + v.get<std::string>() + "\"" +
                                              (names.empty() ? "" : " (one of: " + names + ")"));
                }
            } else {
                Fail(ctx, obj, field, "expected a name or a number, found " + KindText(v));
            }
            ref.SetEnum(value);
            break;
        }
        // Writes through the address of x, so y must be the float directly after it; Rect below
        // relies on the same layout for its four floats.
        case FieldKind::Vec2: ReadFloats(v, &static_cast<Vec2*>(ref.ptr)->x, 2, ctx, obj, field); break;
        case FieldKind::Vec3: {
            auto* p = static_cast<Vec3*>(ref.ptr);
            // The list is read into a temporary, so *p stays untouched if an element is bad. With
            // two numbers z becomes 0, whatever the field held before.
            float f[3] = {p->x, p->y, 0};
            ReadFloats(v, f, 3, ctx, obj, field, true);
            *p = {f[0], f[1], v.size() == 3 ? f[2] : 0.f};
            break;
        }
        case FieldKind::Color: {
            auto* c = static_cast<Color*>(ref.ptr);
            if (v.is_string()) {
                // "#rrggbb" or "#rrggbbaa"
                std::string s = v.get<std::string>();
                if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(ctx, obj, field, "expected \"#rrggbb\" or \"#rrggbbaa\"");
                // Reads two hex digits from position i and scales them to 0..1: "#ff8000" gives 1,
                // 128/255 (about 0.502) and 0, with alpha 1 because there are only seven
                // characters.
                auto hex = [&](size_t i) {
                    try { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.f; }
                    catch (...) { Fail(ctx, obj, field, "bad hexadecimal colour \"" + s + "\""); }
                };
                *c = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
            } else {
                float f[4] = {1, 1, 1, 1};
                // Three numbers are enough here; alpha is then 1.
                ReadFloats(v, f, 4, ctx, obj, field, true);
                *c = {f[0], f[1], f[2], v.size() == 4 ? f[3] : 1.f};
            }
            break;
        }
        case FieldKind::Rect: ReadFloats(v, &static_cast<Rect*>(ref.ptr)->x, 4, ctx, obj, field); break;
        case FieldKind::Ref:
            // Null is let through even where references are barred, since it points at nothing.
            if (!ctx.allowRefs && !v.is_null()) Fail(ctx, obj, field, "references to scene objects are not allowed here");
            // The target may not exist yet, so the address of the reference is queued with a copy
            // of the JSON value. The object holding the reference must not move until the caller
            // has resolved it. The cast to RefBase matches the one made in FieldTraits before the
            // pointer became void*.
            ctx.refs.push_back({static_cast<RefBase*>(ref.ptr), ref.refInfo(), v, obj, field});
            break;
        case FieldKind::Asset: {
            auto* a = static_cast<AssetBase*>(ref.ptr);
            if (v.is_null()) {
                a->SetRaw("", nullptr);
                break;
            }
            if (!v.is_string()) Fail(ctx, obj, field, "expected an asset path, found " + KindText(v));
            std::string error;
            // The loader is picked by the type_info of the asset's C++ type, and a null result
            // means failure, with the reason in error. The path is kept beside the object so that
            // WriteValue can write it back.
            auto p = Resources::LoadAsset(*ref.assetInfo()->type, v.get<std::string>(), error);
            if (!p) Fail(ctx, obj, field, error);
            a->SetRaw(v.get<std::string>(), std::move(p));
            break;
        }
        case FieldKind::Vector: {
            if (!v.is_array()) Fail(ctx, obj, field, "expected a list, found " + KindText(v));
            const VectorOps* ops = ref.vectorOps();
            // Sized once, before any element is read: queued references and checks keep addresses
            // inside the elements, and a later resize could move them. Elements already present
            // are reused, so a struct in the list keeps its old value for a key the file omits.
            ops->resize(ref.ptr, v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                FieldRef e = ops->element(ref.ptr, i);
                // The range travels with the element, so each number is checked as it is read and
                // the list needs no check of its own.
                e.range = ref.range;
                ReadValue(e, v[i], ctx, obj, field + "[" + std::to_string(i) + "]");
            }
            break;
        }
        case FieldKind::Struct: {
            if (!v.is_object()) Fail(ctx, obj, field, "expected an object, found " + KindText(v));
            // A nested reader has its own set of consumed keys, so equal names at different levels
            // do not hide each other. A struct in field "a" gets the prefix "a.", and its field
            // "b" is reported as "a.b".
            JsonFieldReader r(v, ctx, obj, field.empty() ? "" : field + ".");
            ref.structOps()->visit(ref.ptr, r);
            r.CheckAllConsumed();
            // Queued after the visit, so the checks of nested structs come before that of the
            // struct around them. The check waits because references are still unresolved here.
            if (ref.structOps()->check) ctx.checks.push_back({ref.ptr, ref.structOps(), obj, field});
            break;
        }
    }
}

// Keeps a reference to out, which must outlive the writer. It may start as null: the first key
// written turns it into an object.
JsonFieldWriter::JsonFieldWriter(Json& out, std::function<Json(Object*, const RefInfo&)> pathOf)
    : out_(out), pathOf_(std::move(pathOf)) {}

void JsonFieldWriter::Field(std::string_view name, const FieldRef& ref) {
    out_[std::string(name)] = WriteValue(ref, pathOf_);
}

Json JsonFieldWriter::WriteValue(const FieldRef& ref, const std::function<Json(Object*, const RefInfo&)>& pathOf) {
    switch (ref.kind) {
        case FieldKind::Bool: return *static_cast<bool*>(ref.ptr);
        case FieldKind::Int: return *static_cast<int*>(ref.ptr);
        // JSON numbers are held as doubles, so 0.1f is written as 0.10000000149011612, which reads
        // back to the same float.
        case FieldKind::Float: return *static_cast<float*>(ref.ptr);
        case FieldKind::String: return *static_cast<std::string*>(ref.ptr);
        case FieldKind::Enum: {
            // A value without a name of its own, such as a combination of flags, is written as a
            // number, which ReadValue accepts as well.
            int v = ref.GetEnum();
            if (const std::string* n = ref.enumTable()->NameOf(v)) return *n;
            return v;
        }
        case FieldKind::Vec2: { auto* p = static_cast<Vec2*>(ref.ptr); return Json::array({p->x, p->y}); }
        case FieldKind::Vec3: { auto* p = static_cast<Vec3*>(ref.ptr); return Json::array({p->x, p->y, p->z}); }
        case FieldKind::Color: { auto* c = static_cast<Color*>(ref.ptr); return Json::array({c->r, c->g, c->b, c->a}); }
        case FieldKind::Rect: { auto* r = static_cast<Rect*>(ref.ptr); return Json::array({r->x, r->y, r->width, r->height}); }
        case FieldKind::Ref: {
            Object* target = static_cast<RefBase*>(ref.ptr)->raw();
            // An empty std::function throws when called, so a writer without pathOf writes null
            // for each reference.
            if (!target || !pathOf) return nullptr;
            return pathOf(target, *ref.refInfo());
        }
        case FieldKind::Asset: {
            auto* a = static_cast<AssetBase*>(ref.ptr);
            // Emptiness is judged by the loaded object, not the path: a handle with a path but no
            // object is written as null.
            return a->empty() ? Json(nullptr) : Json(a->path());
        }
        case FieldKind::Vector: {
            Json arr = Json::array();
            const VectorOps* ops = ref.vectorOps();
            for (size_t i = 0, n = ops->size(ref.ptr); i < n; ++i) arr.push_back(WriteValue(ops->element(ref.ptr, i), pathOf));
            return arr;
        }
        case FieldKind::Struct: {
            Json o = Json::object();
            JsonFieldWriter w(o, pathOf);
            ref.structOps()->visit(ref.ptr, w);
            return o;
        }
    }
    return nullptr;
}

}  // namespace eng

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace {
// Follows the parser through the text, so that a repeated key or a value nested too deep can be
// named by where it sits ("objects[0].children[2]").
class ParseTracker {
public:
    // The true lets the document builder throw on a syntax error instead of returning false;
    // ParseJsonText catches that exception.
    ParseTracker(Json& result, const std::string& file) : dom_(result, true), file_(file) {}

    // The events of a SAX parse, passed on to the library's own document builder.
    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& s) { return Value() && dom_.number_float(v, s); }
    bool string(std::string& v) { return Value() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
    // Open runs first, so nesting that is too deep is refused before the builder adds another
    // level.
    bool start_object(std::size_t n) { Open(true); return dom_.start_object(n); }
    bool key(std::string& k) { Key(k); return dom_.key(k); }
    bool end_object() { Close(); return dom_.end_object(); }
    bool start_array(std::size_t n) { Open(false); return dom_.start_array(n); }
    bool end_array() { Close(); return dom_.end_array(); }
    template <typename Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        return dom_.parse_error(at, token, e);
    }

private:
    struct Container {
        bool object;
        size_t firstKey;  // this object's keys are keys_[firstKey..]: one list for the whole text
        // In a list, the number of finished elements, which is also the position of the one being
        // read.
        size_t index = 0;
    };

    // Counts a finished element when the innermost container is a list. It returns true in every
    // case, so the && in the event methods serves only to run it before the builder.
    bool Value() {
        if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
        return true;
    }
    void Close() {
        // Drops the closed object's keys from the shared list, so the parent's keys are at the end
        // again.
        keys_.resize(stack_.back().firstKey);
        stack_.pop_back();
        // The closed container is itself a value of its parent, and is counted only after the pop
        // has made that parent the innermost one.
        Value();
    }
    void Open(bool object) {
        // The 512th container may still be opened; the 513th is refused, and Path() then names the
        // one it would have sat in.
        if (stack_.size() >= kMaxJsonDepth)
            throw LoadError(file_, "", "", "values nested more than " + std::to_string(kMaxJsonDepth) + " deep at " + Path());
        stack_.push_back({object, keys_.size(), 0});
    }
    void Key(const std::string& key) {
        // Objects hold few keys: a scan is quicker than a set.
        for (size_t i = stack_.back().firstKey; i < keys_.size(); ++i)
            if (keys_[i] == key)
                throw LoadError(file_, "", "", "duplicate key \"" + key + "\" in " + (stack_.size() == 1 ? "the top-level object" : Path()) +
                                                   " (a repeated key would silently replace the first value)");
        keys_.push_back(key);
    }
    // The key being read at this level is the last one before the next level's keys begin, or the
    // last of all for the innermost level.
    std::string LastKey(size_t level) const {
        size_t end = level + 1 < stack_.size() ? stack_[level + 1].firstKey : keys_.size();
        return end > stack_[level].firstKey ? keys_[end - 1] : std::string("?");
    }
    // Where the innermost open container sits; a very deep place shows its two ends.
    std::string Path() const {
        std::vector<std::string> parts;
        // The innermost container is left out because its place is given by its parents. In
        // {"objects":[{"a":1},{"b":2,"b":3}]}, the repeated "b" is found with keys_ holding
        // "objects" and "b" and the list's index at 1, which gives "objects[1]".
        for (size_t i = 0; i + 1 < stack_.size(); ++i) {
            const Container& c = stack_[i];
            if (c.object) parts.push_back((i ? "." : "") + LastKey(i));
            else parts.push_back("[" + std::to_string(c.index) + "]");
        }
        if (parts.empty()) return "the top level";
        constexpr size_t kEnds = 6;
        std::string p;
        for (size_t i = 0; i < parts.size(); ++i) {
            // With 20 parts, parts 0 to 5 are followed by "..." and the index jumps to 14, so the
            // last six end the text.
            if (parts.size() > 3 * kEnds && i == kEnds) {
                p += "...";
                i = parts.size() - kEnds;
            }
            p += parts[i];
        }
        return p;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    const std::string& file_;
    std::vector<Container> stack_;
    std::vector<std::string> keys_;
};
}  // namespace

Json ParseJsonText(const std::string& text, const std::string& file) {
    try {
        Json result;
        // The tracker keeps references to result and file, and builds the document directly in
        // result.
        ParseTracker tracker(result, file);
        Json::sax_parse(text, &tracker);
        return result;
    } catch (const Json::parse_error& e) {
        size_t line = 1, col = 1;
        for (size_t i = 0; i < e.byte && i < text.size() + 1 && i < text.size(); ++i) {
            if (text[i] == '\n') { ++line; col = 1; } else { ++col; }
        }
        std::string what = e.what();
        // Keeps only what follows the first "; " of the library's message, or the whole message if
        // there is none; the position is given by the line and column counted above.
        if (auto p = what.find("; "); p != std::string::npos) what = what.substr(p + 2);
        throw LoadError(file, "", "", "malformed JSON at line " + std::to_string(line) + ", column " +
                                          std::to_string(col) + ": " + what);
    }
}

Json ReadJsonFile(const std::string& fullPath, const std::string& displayName) {
    std::error_code ec;
    // Tested first because on some platforms a folder can be opened as a stream and fails only
    // when read. With ec passed, a failed query does not throw but counts as "not a folder",
    // leaving the open below to report it.
    if (std::filesystem::is_directory(fullPath, ec))
        throw LoadError(displayName, "", "", "this is a folder, not a file");
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) throw LoadError(displayName, "", "", "the file is missing or cannot be read");
    std::stringstream ss;
    // An empty file sets the fail bit on ss and not on in, so it goes on to the parser and is
    // reported as malformed JSON.
    ss << in.rdbuf();
    if (in.bad()) throw LoadError(displayName, "", "", "the file cannot be read");
    return ParseJsonText(ss.str(), displayName);
}

}  // namespace eng
