#include "engine/core/Log.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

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

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warn:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void logLine(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex());
    for (LogCapture* capture : captures()) capture->entries_.push_back({level, std::string(text)});
    if (level < consoleMinimum()) return;
    static const bool configured = [] {
        spdlog::set_level(spdlog::level::debug);
        spdlog::set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return true;
    }();
    (void)configured;
    spdlog::log(toSpd(level), "{}", text);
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
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::contains(std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

}  // namespace engine
