#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The platform's three log levels. Game code writes its own bracketed prefix into the message
// ("[LevelScript] Switching to StartUp scene!").
enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Also append every line to this file (the persistent folder's "korvex.log"), each after its
    // time ("2026-12-25T04:06:18.123Z "); empty path stops it.
    static void SetFile(const std::filesystem::path& file);
    // Lines below this level are not written to stderr (the file gets everything).
    static void SetStderrLevel(LogLevel level);

    struct Line {
        LogLevel level;
        std::string message;
    };
    // Tests: every line is also kept here while capture is on.
    static void StartCapture();
    static std::vector<Line> StopCapture();
    static const std::vector<Line>& Captured();
    static void Reset();  // no file, stderr level Info, capture off
};

}  // namespace kx
