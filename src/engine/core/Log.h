#pragma once
// The engine's log. Game code writes its debug lines here (most of them Chinese, as the game speaks);
// tests capture lines with LogCapture to assert on what was reported.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

void logLine(LogLevel level, std::string_view text);

inline void logDebug(std::string_view text) {
    logLine(LogLevel::Debug, text);
}
inline void logInfo(std::string_view text) {
    logLine(LogLevel::Info, text);
}
inline void logWarn(std::string_view text) {
    logLine(LogLevel::Warn, text);
}
inline void logError(std::string_view text) {
    logLine(LogLevel::Error, text);
}

template <typename... Args>
void logf(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    logLine(level, fmt::format(format, std::forward<Args>(args)...));
}

// Silences console output below the given level (tests keep the console quiet; captures still see all).
void setConsoleLogLevel(LogLevel minimum);

// Console lines go to standard output as "[HH:MM:SS.mmm] [level] text" (the level coloured on a
// terminal), or to `sink` while one is set (a program with a logger of its own); an empty sink restores
// standard output. The sink is called under the log's lock.
using LogSink = std::function<void(LogLevel level, std::string_view text)>;
void setLogSink(LogSink sink);

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Records every line logged while it exists. Captures nest; each sees all lines.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view fragment) const;
    void clear() { entries_.clear(); }

  private:
    friend void logLine(LogLevel, std::string_view);
    std::vector<LogEntry> entries_;
};

}  // namespace engine
