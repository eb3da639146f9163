/*
 * Turns a run's settings, frame steps, input events and handed-over work into lines of JSON, and
 * reads them back into one `Recording`. On the writing side, `Open` puts the header on line one,
 * then steps, events and posts are appended through one buffered `Line` and reach the file when
 * the frame ends. On the reading side, line one is taken as the header, and each later line is
 * sorted by the keys it holds: `dt`, then `posts`, otherwise an input event. Keys and kind names
 * are thus shared by both halves and have to change together. Reading stops at the first bad line
 * and returns no partial recording.
 */
#include "app/Recording.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// These strings are part of the file format: renaming one makes existing recordings that hold it
// unreadable.
const char* KindName(eng::InputEventKind k) {
    switch (k) {
        case eng::InputEventKind::PointerMove: return "pointer-move";
        case eng::InputEventKind::PointerDown: return "pointer-down";
        case eng::InputEventKind::PointerUp: return "pointer-up";
        case eng::InputEventKind::TouchDown: return "touch-down";
        case eng::InputEventKind::TouchMove: return "touch-move";
        case eng::InputEventKind::TouchUp: return "touch-up";
        case eng::InputEventKind::KeyDown: return "key-down";
        case eng::InputEventKind::KeyUp: return "key-up";
    }
    return "?";
}

// Inverts `KindName` by trying each value in turn, so it relies on the enumerators running without
// gaps from 0 with `KeyUp` last; a kind added after it would not be found.
std::optional<eng::InputEventKind> KindOf(const std::string& name) {
    for (int i = 0; i <= int(eng::InputEventKind::KeyUp); ++i)
        if (name == KindName(eng::InputEventKind(i))) return eng::InputEventKind(i);
    return std::nullopt;
}

// Reads `key` of `j` into `out`; a missing key keeps the default, a wrong type is an error.
template <class T>
bool Field(const json& j, const char* key, T& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // `get` throws on a mismatch such as text for a number, but converts between number types:
    // 1280.5 read into an int passes as 1280.
    try {
        out = it->get<T>();
        return true;
    } catch (const json::exception&) {
        why = std::string("the field \"") + key + "\" has the wrong type";
        return false;
    }
}

}  // namespace

std::optional<Recording> Recording::Read(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the recording " + path;
        return std::nullopt;
    }
    Recording r;
    std::string text;
    int lineNo = 0;
    // Holds `lineNo` by reference, so the message names the line being read at the time of the
    // failure.
    auto fail = [&](const std::string& why) {
        error = path + ", line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, text)) {
        // Counted before blank lines are skipped, so reported numbers match the file; the header
        // must therefore be on the very first line.
        ++lineNo;
        if (text.empty()) continue;
        // With exceptions turned off, malformed text comes back as a discarded value, which is
        // tested next.
        json j = json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        std::string why;
        if (lineNo == 1) {
            // Starts at 0 because `Field` accepts a missing key: a file without "recording" then
            // fails the version check.
            int version = 0;
            if (!Field(j, "recording", version, why)) return fail(why);
            if (version != kVersion)
                return fail("not a recording of this version (the field \"recording\" is " + std::to_string(version) +
                            ", expected " + std::to_string(kVersion) + ")");
            if (!Field(j, "seed", r.seed, why) || !Field(j, "scene", r.scene, why) ||
                !Field(j, "autoplay", r.autoplay, why) || !Field(j, "autoplayMiss", r.autoplayMiss, why) ||
                !Field(j, "untilLevel", r.untilLevel, why) || !Field(j, "width", r.width, why) ||
                !Field(j, "height", r.height, why) || !Field(j, "aspect", r.aspect, why) ||
                !Field(j, "ads", r.ads, why) || !Field(j, "remote", r.remote, why) || !Field(j, "launcher", r.launcher, why) ||
                !Field(j, "save", r.save, why))
                return fail(why);
            if (r.width <= 0 || r.height <= 0) return fail("the fields \"width\" and \"height\" must be above 0");
            if (r.launcher != "slingshot" && r.launcher != "cannon-v1" && r.launcher != "cannon-v2")
                return fail("the field \"launcher\" must be slingshot, cannon-v1 or cannon-v2");
            continue;
        }
        if (j.contains("dt")) {
            float dt = 0;
            if (!Field(j, "dt", dt, why)) return fail(why);
            if (!(dt > 0 && dt <= 1)) return fail("the field \"dt\" must be above 0 and at most 1 second");
            // A step stores no frame number; its place among the `dt` lines is what ties it to a
            // frame.
            r.steps.push_back(dt);
            continue;
        }
        // Has to be tested before the event case, since both kinds of line carry "at".
        if (j.contains("posts")) {
            long long at = 0;
            size_t count = 0;
            std::string from;
            if (!Field(j, "at", at, why) || !Field(j, "posts", count, why) || !Field(j, "from", from, why))
                return fail(why);
            // Adds rather than assigns: lines of 2 and 3 for the same frame and sender give 5.
            r.posts[at][from] += count;
            continue;
        }
        eng::InputEvent e;
        std::string kind;
        float x = 0, y = 0;
        if (!Field(j, "kind", kind, why) || !Field(j, "at", e.frame, why) || !Field(j, "real", e.real, why) ||
            !Field(j, "id", e.id, why) || !Field(j, "x", x, why) || !Field(j, "y", y, why))
            return fail(why);
        auto k = KindOf(kind);
        // A missing "kind" ends here too, as the empty name matches no kind.
        if (!k) return fail("the field \"kind\" is \"" + kind + "\", which is no input event");
        e.kind = *k;
        e.position = {x, y};
        r.events.push_back(e);
    }
    if (lineNo == 0) return fail("the file is empty");
    return r;
}

bool Recorder::Open(const std::string& path, const Recording& h, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording " + path + " (--record)";
        return false;
    }
    // Only the settings and the save are taken from `h`; its steps, events and posts are not
    // written.
    json j = {{"recording", Recording::kVersion},
              {"seed", h.seed},
              {"scene", h.scene},
              {"autoplay", h.autoplay},
              {"autoplayMiss", h.autoplayMiss},
              {"untilLevel", h.untilLevel},
              {"width", h.width},
              {"height", h.height},
              {"aspect", h.aspect},
              {"ads", h.ads},
              {"remote", h.remote},
              {"launcher", h.launcher},
              {"save", h.save}};
    Line(j.dump());
    // Flushes at once, so a crash before the first frame ends still leaves the header.
    EndFrame();
    return true;
}

// The float is widened to a double and printed with enough digits to read back as the same value,
// so a replay gets the identical step.
void Recorder::Step(float dt) { Line(json{{"dt", dt}}.dump()); }

void Recorder::Event(const eng::InputEvent& e) {
    Line(json{{"at", e.frame},
              {"real", e.real},
              {"kind", KindName(e.kind)},
              {"id", e.id},
              {"x", e.position.x},
              {"y", e.position.y}}
             .dump());
}

void Recorder::Posts(long long frame, const std::string& source, size_t count) {
    Line(json{{"at", frame}, {"from", source}, {"posts", count}}.dump());
}

// Does nothing without an open file, so the recording calls are harmless before `Open` or after it
// failed. `dump` without indentation escapes line breaks inside strings, which keeps each object
// on one line.
void Recorder::Line(const std::string& text) {
    if (!file_) return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
}

void Recorder::EndFrame() {
    if (file_) std::fflush(file_);
}

Recorder::~Recorder() {
    // Closing also writes out lines still buffered since the last `EndFrame`.
    if (file_) std::fclose(file_);
}
