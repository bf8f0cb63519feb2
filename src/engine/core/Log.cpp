/*
 * Hands each log line to the live captures, then to a single output: the installed sink or
 * standard output. One mutex guards the capture list, the minimum level and the sink, so lines
 * from several threads do not mix. It is not recursive and is held while the sink runs, so a sink
 * must not log or change the log's settings.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

// Built on first use, like the other statics here, so logging works even while other files'
// globals are being initialised.
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

LogLevel& consoleMinimum() {
    static LogLevel level = LogLevel::Debug;
    return level;
}

LogSink& sink() {
    static LogSink installed;
    return installed;
}

// The time of day to the millisecond, the level, the text: one line, flushed, so that a process
// reading the output sees each line as it happens.
void writeConsole(LogLevel level, std::string_view text) {
    // Asked once, at the first console line; escape codes stay out of files and pipes.
    static const bool colour = ::isatty(STDOUT_FILENO) == 1;
    const char* name = "info";
    const char* paint = "\033[32m";
    switch (level) {
        case LogLevel::Debug:
            name = "debug";
            paint = "\033[36m";
            break;
        case LogLevel::Info:
            break;
        case LogLevel::Warn:
            name = "warning";
            paint = "\033[33m\033[1m";
            break;
        case LogLevel::Error:
            name = "error";
            paint = "\033[31m\033[1m";
            break;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part below one second: 1700000000123 gives 123. It comes from the same reading as the
    // seconds, so the two agree.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::fprintf(stdout, "[%02d:%02d:%02d.%03d] [%s%s%s] %.*s\n", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(millis), colour ? paint : "", name, colour ? "\033[m" : "",
                 static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
}

}  // namespace

void logLine(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex());
    // Captures are fed before the level test, so they also get lines the console drops.
    for (LogCapture* capture : captures()) capture->entries_.push_back({level, std::string(text)});
    if (level < consoleMinimum()) return;
    if (sink())
        sink()(level, text);
    else
        writeConsole(level, text);
}

void setLogSink(LogSink newSink) {
    std::lock_guard lock(logMutex());
    sink() = std::move(newSink);
}

void setConsoleLogLevel(LogLevel minimum) {
    std::lock_guard lock(logMutex());
    consoleMinimum() = minimum;
}

LogCapture::LogCapture() {
    std::lock_guard lock(logMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex());
    auto& list = captures();
    // Erases by value, since captures need not end in reverse order; after this logLine can no
    // longer reach the dying object.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Case-sensitive and within a single entry; false when nothing was captured.
bool LogCapture::contains(std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

}  // namespace engine
