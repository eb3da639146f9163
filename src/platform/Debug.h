#pragma once
// The engine's log: plain lines to standard error, to an optional file, and to any sinks
// that tests attach. Thread-safe, so worker threads may log too.
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

namespace detail {
template <typename T>
std::string ToText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else {
        std::ostringstream s;
        s << v;
        return s.str();
    }
}
std::string FormatImpl(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

/// Replaces {0}, {1}, ... in `pattern` with the arguments. Booleans print as True/False,
/// as the game's log texts expect.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatImpl(pattern, {detail::ToText(args)...});
}

class Debug {
public:
    enum class Level { Info, Error };
    using Sink = std::function<void(Level, const std::string&)>;

    static void Log(std::string_view line);
    static void LogError(std::string_view line);

    /// Adds a sink; returns an id for RemoveSink. Sinks are called under the log's lock.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Also write every line to this file, emptied first; empty closes it. False if it cannot open.
    static bool SetLogFile(const std::string& path);
    /// Standard error can be silenced (tests capture instead).
    static void SetEchoToStderr(bool on);

private:
    static void Write(Level level, std::string_view line);
};

/// Collects log lines while alive; tests read `lines`.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines() const;
    std::vector<std::string> errors() const;
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Debug::Level, std::string>> entries_;
    int sinkId_;
};

}  // namespace eng
