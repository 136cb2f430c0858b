/*
 * Sends each message to up to three places: stderr if its level is high enough, the open log file
 * with a UTC time in front, and a list in memory while capture is on. The level-named calls all go
 * through Write, which reads one shared state. The setters and capture calls change that state,
 * and the next Write follows it.
 */
#include "platform/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace kx {

namespace {

struct LogState {
    std::FILE* file = nullptr;
    std::filesystem::path filePath;
    LogLevel stderrLevel = LogLevel::Info;
    bool capturing = false;
    std::vector<Log::Line> captured;

    ~LogState() {
        if (file) std::fclose(file);
    }
};

// Built on first use, so code that logs during static initialisation finds it ready. Its
// destructor closes the file at exit.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Info:
            break;
    }
    return "";
}

// "2026-12-25T04:06:18.123Z ": the wall clock in UTC, so lines of runs on several machines compare.
std::string TimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The part below one second: 1234567 ms since the epoch leaves 567.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Continues at text + n, over the null strftime wrote, and pads to three digits, so 7 ms reads
    // ".007Z ".
    std::snprintf(text + n, sizeof text - n, ".%03dZ ", int(ms));
    return text;
}

void WriteLine(std::FILE* out, LogLevel level, std::string_view message, bool stamped = false) {
    // One fwrite per line so lines from a crash-time flush are never interleaved halfway.
    std::string line = stamped ? TimeStamp() : std::string();
    line += Prefix(level);
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    // Relies on the enum's order, Info < Warning < Error: a threshold of Warning keeps Info off
    // stderr.
    if (level >= state.stderrLevel) WriteLine(stderr, level, message);
    if (state.file) WriteLine(state.file, level, message, true);
    if (state.capturing) state.captured.push_back({level, std::string(message)});
}

void Log::SetFile(const std::filesystem::path& file) {
    LogState& state = State();
    // The old file is closed before the new one opens, so the same path may be given again; append
    // mode then keeps its earlier lines.
    if (state.file) {
        std::fclose(state.file);
        state.file = nullptr;
    }
    state.filePath = file;
    if (file.empty()) return;
    state.file = std::fopen(file.c_str(), "ab");
    // Losing the log file must not stop the game; say so on the stream that still works.
    if (!state.file) WriteLine(stderr, LogLevel::Error, "[Log] Cannot open log file " + file.string());
}

void Log::SetStderrLevel(LogLevel level) {
    State().stderrLevel = level;
}

void Log::StartCapture() {
    LogState& state = State();
    state.capturing = true;
    state.captured.clear();
}

std::vector<Log::Line> Log::StopCapture() {
    LogState& state = State();
    state.capturing = false;
    std::vector<Line> lines = std::move(state.captured);
    // A moved-from vector has no specified content, so it is cleared to be surely empty.
    state.captured.clear();
    return lines;
}

const std::vector<Log::Line>& Log::Captured() {
    return State().captured;
}

void Log::Reset() {
    // An empty path closes the current file and opens none.
    SetFile({});
    LogState& state = State();
    state.stderrLevel = LogLevel::Info;
    state.capturing = false;
    state.captured.clear();
}

}  // namespace kx
