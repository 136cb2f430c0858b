#pragma once
// Runs the built game binary as a separate process, its output captured into files of a scratch
// folder.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Storage.h"

namespace kx::test {

struct ProcessRun {
    int status = -1;  // exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// A shell word holding s unchanged.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `env korvex args`, stdout and stderr kept in scratch/out and scratch/err.
inline ProcessRun RunKorvex(const std::string& args, const std::filesystem::path& scratch,
                            const std::string& env = "") {
    const std::string out = (scratch / "out").string(), err = (scratch / "err").string();
    const std::string command =
        env + " " + Quote(KORVEX_BINARY) + " " + args + " >" + Quote(out) + " 2>" + Quote(err);
    const int raw = std::system(command.c_str());
    ProcessRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Storage::ReadFile(out).value_or("");
    run.err = Storage::ReadFile(err).value_or("");
    return run;
}

}  // namespace kx::test
