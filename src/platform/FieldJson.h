#pragma once
// Reading and writing visited fields as JSON. Reading is strict: a key the visitor does not
// list, a value of the wrong kind, an unknown enumeration name or asset is a LoadError naming
// the file, the object and the field. References are collected and resolved by the caller.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FieldVisitor.h"
#include "platform/LoadError.h"

namespace eng {

using Json = nlohmann::json;

struct PendingRef {
    RefBase* ref;
    const RefInfo* info;
    Json value;
    std::string objectPath;
    std::string field;
};

struct PendingCheck {
    void* obj;
    const StructOps* ops;
    std::string objectPath;
    std::string field;
};

struct JsonReadContext {
    std::string file;
    std::vector<PendingRef> refs;  // resolved after every object of the file exists
    std::vector<PendingCheck> checks;
    bool allowRefs = true;
};

class JsonFieldReader : public FieldVisitor {
public:
    /// `ignoredKeys` are keys of `obj` that belong to the caller (such as "type").
    JsonFieldReader(const Json& obj, JsonReadContext& ctx, std::string objectPath, std::string fieldPrefix,
                    std::set<std::string> ignoredKeys = {});
    void Field(std::string_view name, const FieldRef& ref) override;
    /// Throws when `obj` holds a key that no visited field consumed.
    void CheckAllConsumed() const;

    static void ReadValue(const FieldRef& ref, const Json& value, JsonReadContext& ctx,
                          const std::string& objectPath, const std::string& field);

private:
    const Json& obj_;
    JsonReadContext& ctx_;
    std::string objectPath_, prefix_;
    std::set<std::string> consumed_;
};

/// Reads every field of a visitable value from `obj` (strict), e.g. a level record.
void ReadFields(const FieldRef& structRef, const Json& obj, JsonReadContext& ctx, const std::string& objectPath);

class JsonFieldWriter : public FieldVisitor {
public:
    /// `pathOf` turns a referenced object into the text a file would hold (null: write null).
    explicit JsonFieldWriter(Json& out, std::function<Json(Object*, const RefInfo&)> pathOf = {});
    void Field(std::string_view name, const FieldRef& ref) override;
    static Json WriteValue(const FieldRef& ref, const std::function<Json(Object*, const RefInfo&)>& pathOf);

private:
    Json& out_;
    std::function<Json(Object*, const RefInfo&)> pathOf_;
};

}  // namespace eng

namespace eng {
/// Deepest nesting of lists and objects a JSON file may hold; deeper text is refused before
/// anything walks it recursively. Room enough for scenes whose objects nest to the loader's limit.
inline constexpr size_t kMaxJsonDepth = 512;
/// Parses JSON text; a syntax error becomes a LoadError with the line and column, and so does an
/// object that repeats a key or text nested past kMaxJsonDepth.
Json ParseJsonText(const std::string& text, const std::string& file);
/// Reads and parses a file; a missing or unreadable file is a LoadError too.
Json ReadJsonFile(const std::string& fullPath, const std::string& displayName);
}  // namespace eng
