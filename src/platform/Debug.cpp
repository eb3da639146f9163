/*
 * Sends each log line to standard error, then to the log file if one is open, then to the sinks,
 * all under one mutex so that lines from several threads do not mix. LogCapture is such a sink: it
 * stores the lines under a mutex of its own and answers questions about them. FormatImpl fills in
 * the numbered placeholders of message texts.
 */
#include "platform/Debug.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace eng {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::Sink>> sinks;
    int nextId = 1;
    std::ofstream file;
    std::string filePath;
    bool echo = true;
};
// Built on first use, so logging also works from the initialisers of other static objects.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

// Only braces around digits that give a valid argument index are replaced; anything else is copied
// as it stands. With two arguments a and b, "{0} of {2}" gives "a of {2}". Inserted text is not
// scanned again.
std::string detail::FormatImpl(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                bool digits = true;
                size_t index = 0;
                for (size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9') { digits = false; break; }
                    index = index * 10 + size_t(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    // The loop's own increment then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

void Debug::Log(std::string_view line) { Write(Level::Info, line); }
void Debug::LogError(std::string_view line) { Write(Level::Error, line); }

// The mutex is not recursive and stays held while the sinks run, so a sink must not call back into
// Debug.
void Debug::Write(Level level, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::string text(line);
    if (s.echo) {
        std::fprintf(stderr, "%s%s\n", level == Level::Error ? "ERROR: " : "", text.c_str());
    }
    if (s.file.is_open()) {
        s.file << (level == Level::Error ? "ERROR: " : "") << text << '\n';
        // Flushed after every line, so the last lines are not left in the stream's buffer if the
        // program dies.
        s.file.flush();
        if (!s.file) {
            // A full disk must not stop the game; say once where the log no longer goes.
            std::fprintf(stderr, "the log file %s cannot be written any more; the log goes on without it\n",
                         s.filePath.c_str());
            // Once closed, the file is skipped by later calls, which keeps the message above from
            // repeating.
            s.file.close();
        }
    }
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

int Debug::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not reused, so an old id cannot remove a newer sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Debug::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

bool Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    // Drops error flags left by the previous file, which closing alone does not reset.
    s.file.clear();
    s.filePath = path;
    if (path.empty()) return true;
    // Each run starts its log afresh, so the file shows only that run.
    s.file.open(path, std::ios::out | std::ios::trunc);
    return s.file.is_open();
}

void Debug::SetEchoToStderr(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

// The sink keeps a pointer to this object. Lines arrive with the log's mutex held and then take
// mutex_, so code holding mutex_ must not log.
LogCapture::LogCapture() {
    sinkId_ = Debug::AddSink([this](Debug::Level level, const std::string& line) {
        std::lock_guard lock(mutex_);
        entries_.emplace_back(level, line);
    });
}

// Waits for a write in progress, because RemoveSink needs the log's mutex; after that the sink can
// no longer reach the members about to be destroyed.
LogCapture::~LogCapture() { Debug::RemoveSink(sinkId_); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.second);
    return out;
}

std::vector<std::string> LogCapture::errors() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.first == Debug::Level::Error) out.push_back(e.second);
    return out;
}

// Takes no lock itself, since Count locks the same non-recursive mutex.
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.second.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace eng
