/*
 * Drives one mission from a script instead of a player. ParseReport makes Report values from text,
 * Run feeds such values to the mission manager between frames, and ResultLine turns the Outcome
 * into one line of JSON. Bad report text comes back as nullopt with a message, while an exception
 * thrown during set-up passes through Run to its caller.
 */
#include "flow/HeadlessMission.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "characters/Korvex.h"
#include "core/Scripts.h"
#include "flow/LaunchMission.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace kx {

namespace {

// Succeeds only when the whole text is one number that fits T. from_chars stops at the first
// character it cannot use, so "12x" leaves end short of the text's end and fails; a leading plus
// sign or space fails as well, and so does an overflow, through error.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<HeadlessMission::Report> HeadlessMission::ParseReport(std::string_view text,
                                                                    std::string& error) {
    Report report;
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    std::string_view rest = text;
    // Without a mark kindEnd is npos: the whole text becomes the kind, rest is empty and the other
    // fields keep their defaults.
    const size_t kindEnd = rest.find_first_of(":@=");
    report.kind = std::string(rest.substr(0, kindEnd));
    rest = kindEnd == std::string_view::npos ? std::string_view{} : rest.substr(kindEnd);
    if (report.kind.empty()) {
        error = "report " + quoted + " names no kind";
        return std::nullopt;
    }
    // Each part once, in the order count, frame, score.
    const std::string_view marks = ":@=";
    // The lowest index in marks that may still appear. Searching from it refuses a repeated or
    // out-of-order part: after "@" (index 1) next is 2, so a later ":" is not found.
    size_t next = 0;
    while (!rest.empty()) {
        const size_t mark = marks.find(rest[0], next);
        if (mark == std::string_view::npos) {
            error = "report " + quoted + " is not KIND[:COUNT][@FRAME][=SCORE]";
            return std::nullopt;
        }
        // The search starts at 1 to step over the mark itself. For ":2@60=500" end is 2, the
        // number is "2" and rest becomes "@60=500".
        const size_t end = rest.find_first_of(marks, 1);
        const std::string_view number =
            rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
        bool ok = false;
        if (mark == 0) ok = ParseNumber(number, report.count) && report.count >= 1;
        if (mark == 1) ok = ParseNumber(number, report.frame) && report.frame >= 1;
        if (mark == 2) ok = ParseNumber(number, report.score) && report.score >= 0;
        if (!ok) {
            const char* what[] = {"count (1 or more)", "frame (1 or more)", "score (0 or more)"};
            error = "report " + quoted + ": bad " + what[mark];
            return std::nullopt;
        }
        next = mark + 1;
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
    return report;
}

HeadlessMission::Outcome HeadlessMission::Run(int mission, const std::vector<Report>& reports,
                                              int64_t maxFrames) {
    LaunchMission(mission);
    MissionManager& missions = *Scripts::missions();

    std::vector<Report> due = reports;
    // Sorted by frame, the list can be walked with a single index; the stable sort keeps reports
    // of the same frame in the caller's order.
    std::stable_sort(due.begin(), due.end(),
                     [](const Report& a, const Report& b) { return a.frame < b.frame; });
    size_t nextReport = 0;
    Outcome outcome;
    outcome.mission = mission;
    while (outcome.frames < maxFrames && missions.missionInProgress) {
        World::RunFrame();
        ++outcome.frames;
        // nextReport only moves forward, so no report is delivered twice. With reports at frames 1
        // and 3, one goes out after frame 1, none after frame 2 and the other after frame 3, if
        // the mission is still running by then.
        for (; nextReport < due.size() && due[nextReport].frame <= outcome.frames; ++nextReport)
            for (int32_t i = 0; i < due[nextReport].count; ++i)
                missions.ProcessTarget(due[nextReport].kind, due[nextReport].score);
    }
    outcome.result = missions.missionResult;
    outcome.score = missions.missionData->score;
    outcome.timeMs = missions.missionData->time;
    if (const Korvex* hero = Scripts::korvex()) outcome.hero = hero->transform()->position();
    if (missions.missionInProgress)
        Log::Info("[HeadlessMission] Mission " + std::to_string(mission) + " still running when the run's " +
                  std::to_string(outcome.frames) + " frames were up: score " + std::to_string(outcome.score) +
                  ", time " + std::to_string(outcome.timeMs) + " ms");
    return outcome;
}

std::string HeadlessMission::ResultLine(const Outcome& outcome) {
    // Stands for Result::None, which the switch leaves unchanged.
    const char* result = "running";
    switch (outcome.result) {
        case MissionManager::Result::Completed:
            result = "complete";
            break;
        case MissionManager::Result::Failed:
            result = "failed";
            break;
        case MissionManager::Result::Aborted:
            result = "aborted";
            break;
        case MissionManager::Result::None:
            break;
    }
    // ordered_json writes the keys in the order they are added here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json line;
    line["mission"] = outcome.mission;
    line["result"] = result;
    line["score"] = outcome.score;
    line["time_ms"] = outcome.timeMs;
    line["frames"] = outcome.frames;
    if (outcome.hero) {
        // Centimetres are enough to say where he went, and keep the line short.
        const auto cm = [](float v) { return std::round(double(v) * 100.0) / 100.0; };
        // Rounding in double keeps the digits short: 12.3456 becomes round(1234.56) / 100 = 12.35,
        // whereas a float 12.35 widened for the line would show extra digits.
        line["hero"] = {cm(outcome.hero->x), cm(outcome.hero->y), cm(outcome.hero->z)};
    }
    return line.dump();
}

}  // namespace kx
