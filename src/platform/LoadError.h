/*
 * Joins the parts of a loading failure into one what() text and keeps the file, object path and
 * field apart, so a handler need not parse the message.
 */
#pragma once
// A content file that cannot be used: names the file, the object path and the field.
#include <stdexcept>
#include <string>

namespace eng {

class LoadError : public std::runtime_error {
public:
    // The base is initialised before the members, so Compose reads the strings before they are
    // moved from.
    LoadError(std::string file, std::string objectPath, std::string field, std::string problem)
        : std::runtime_error(Compose(file, objectPath, field, problem)),
          file_(std::move(file)), objectPath_(std::move(objectPath)), field_(std::move(field)) {}
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }
    const std::string& field() const { return field_; }

private:
    static std::string Compose(const std::string& file, const std::string& obj, const std::string& field,
                               const std::string& problem) {
        // Empty parts drop out with their punctuation: a.json, no object, field size and problem
        // missing give "a.json: field 'size': missing"; object door adds "object 'door', " before
        // the field.
        std::string s = file;
        if (!obj.empty()) s += ": object '" + obj + "'";
        if (!field.empty()) s += (obj.empty() ? ": field '" : ", field '") + field + "'";
        return s + ": " + problem;
    }
    std::string file_, objectPath_, field_;
};

}  // namespace eng
