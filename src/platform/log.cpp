/*
 * Fans each log line out to up to three places: an in-memory list, stderr and an optional file.
 * Info, Warning and Error all go through Write, which records the line first and then passes it to
 * whichever spdlog loggers are active. One shared state object holds the list, the loggers and the
 * echo switch, and the search functions scan that same list. The list and the single-threaded
 * sinks take no lock, so callers must not log from several threads at once.
 */
#include "platform/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace platform {
namespace {

constexpr size_t kMaxCaptured = 20000;

struct LogState {
    std::vector<LogLine> captured;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool echo = true;

    LogState() {
        console = std::make_shared<spdlog::logger>("isleworks", std::make_shared<spdlog::sinks::stderr_sink_st>());
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

LogState& State() {
    // Built on first use, so logging from another file's static initialiser works too.
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.captured.size() >= kMaxCaptured) {
        s.captured.erase(s.captured.begin(), s.captured.begin() + kMaxCaptured / 2);
    }
    s.captured.push_back({level, std::string(text)});
    // The text is passed as an argument, not as the format, so braces in a message print as they
    // are.
    if (s.echo) s.console->log(ToSpd(level), "{}", text);
    if (s.file) s.file->log(ToSpd(level), "{}", text);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file) s.file->flush();
    // The old file is released before the new one is opened, so a failed open leaves no file
    // logger and the error below reaches only the capture and stderr.
    s.file.reset();
    if (path.empty()) return;
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(path, false);
        s.file = std::make_shared<spdlog::logger>("isleworks-file", sink);
        s.file->set_pattern("%Y-%m-%dT%H:%M:%S.%e [%l] %v");
        // Info lines may sit in the buffer until a warning or error, or the next SetFile, flushes
        // them.
        s.file->flush_on(spdlog::level::warn);
    } catch (const std::exception& e) {
        Write(LogLevel::Error, std::string("Cannot open log file ") + path + ": " + e.what());
    }
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

const std::vector<LogLine>& Log::Captured() { return State().captured; }
void Log::ClearCaptured() { State().captured.clear(); }

bool Log::Contains(std::string_view fragment) {
    for (const auto& line : State().captured)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Log::Contains(LogLevel level, std::string_view fragment) { return Count(level, fragment) > 0; }

int Log::Count(LogLevel level, std::string_view fragment) {
    int n = 0;
    for (const auto& line : State().captured)
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace platform
