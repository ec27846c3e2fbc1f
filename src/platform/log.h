// The platform log: info, warning and error lines to stderr, an optional log
// file, and an in-memory capture that tests read to check the game's exact texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Sends lines to this file as well (appends). Empty path closes it.
    static void SetFile(const std::string& path);
    // Quiet mode keeps stderr clean (tests, console); capture and file still work.
    static void SetEchoToStderr(bool echo);

    static const std::vector<LogLine>& Captured();
    static void ClearCaptured();
    // True when a captured line of the given level contains `fragment`.
    static bool Contains(std::string_view fragment);
    static bool Contains(LogLevel level, std::string_view fragment);
    static int Count(LogLevel level, std::string_view fragment);
};

}  // namespace platform
