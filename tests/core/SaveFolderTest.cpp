// Runs the built game binary on a persistent folder a player could have: edited, damaged, shared or
// left behind by a killed run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "core/TextLoader.h"
#include "platform/Storage.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

using test::ProcessRun;
using test::Quote;

class SaveFolderTest : public ::testing::Test {
protected:
    ProcessRun Korvex(const std::string& args = "") {
        return test::RunKorvex("--headless --data-dir " + Quote(folder.path().string()) + " " + args,
                               scratch.path());
    }
    // Completing mission 0 saves.
    ProcessRun KorvexSaving() { return Korvex("--mission 0 --report RedBarrel:3"); }
    std::string Globals() const { return Storage::ReadFile(folder / "Globals.txt").value_or(""); }
    test::TempFolder folder;
    test::TempFolder scratch;
};

TEST_F(SaveFolderTest, AnIndentedKeyLineSurvivesTheSaveAndTheNextStart) {
    ASSERT_EQ(Korvex().status, 0);
    std::string stored = Globals();
    const size_t cash = stored.find("\nCash ");
    ASSERT_NE(cash, std::string::npos);
    stored.insert(cash + 1, "  ");
    Storage::WriteFileAtomic(folder / "Globals.txt", stored);

    for (int run = 1; run <= 2; ++run) {
        const ProcessRun r = KorvexSaving();
        ASSERT_EQ(r.status, 0) << "run " << run << ": " << r.err;
        Dictionary globals;
        TextLoader::LoadText(Globals(), globals);
        ASSERT_TRUE(globals.contains("Cash")) << "run " << run << ":\n" << Globals();
        EXPECT_EQ(globals.at("Cash").i(), 500) << "run " << run;
    }
}

TEST_F(SaveFolderTest, AKeyMissingFromTheStoredGlobalsIsWarnedAndWrittenBack) {
    ASSERT_EQ(Korvex().status, 0);
    std::string stored = Globals();
    const size_t cash = stored.find("\nCash ");
    ASSERT_NE(cash, std::string::npos);
    stored.erase(cash + 1, stored.find('\n', cash + 1) - cash);
    Storage::WriteFileAtomic(folder / "Globals.txt", stored);

    const ProcessRun r = KorvexSaving();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Globals.txt: missing key \"Cash\": using the built-in value 500"),
              std::string::npos)
        << r.err;
    // The save of that start put the key back: the next start is quiet about it.
    const ProcessRun again = Korvex();
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("missing key"), std::string::npos) << again.err;
}

// The lines of a text.
int LineCount(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SaveFolderTest, ADamagedKeyValueStoreIsMovedAsideAndAFreshOneMade) {
    ASSERT_EQ(Korvex().status, 0);
    struct Case {
        const char* what;
        std::string content;
    };
    // A page-sized header that is not SQLite's, and a store whose table pages were overwritten.
    std::string store = Storage::ReadFile(folder / "prefs.sqlite").value();
    ASSERT_GT(store.size(), 4096u);
    std::string overwritten = store;
    std::fill(overwritten.begin() + 4096, overwritten.end(), '\x5a');
    for (const Case& c :
         {Case{"not a database", std::string(8192, 'x')}, Case{"damaged pages", overwritten}}) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : Names(folder.path()))
            if (name.starts_with("prefs.sqlite")) std::filesystem::remove(folder / name);
        Storage::WriteFileAtomic(folder / "prefs.sqlite", c.content);

        const ProcessRun r = Korvex();
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("key-value store " + (folder / "prefs.sqlite").string() + " is damaged"),
                  std::string::npos)
            << r.err;
        const std::string log = Storage::ReadFile(folder / "korvex.log").value_or("");
        EXPECT_NE(log.find("is damaged"), std::string::npos);
        std::vector<std::string> aside;
        for (const std::string& name : Names(folder.path()))
            if (name.starts_with("prefs.sqlite.damaged-2") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                aside.push_back(name);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Storage::ReadFile(folder / aside[0]).value(), c.content);  // kept as it was
        std::filesystem::remove(folder / aside[0]);
        // The fresh store works: the next start is quiet.
        const ProcessRun again = Korvex();
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.err, "");
    }
}

// A folder this process cannot create files in: a read-only one for a user, /sys for root (whom
// permission bits do not stop). Empty when there is none.
std::filesystem::path UnwritableFolder(const std::filesystem::path& scratch) {
    std::filesystem::path folder = scratch / "readonly";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0555);
    if (::geteuid() == 0) folder = "/sys";
    const std::string probe = (folder / ".korvex-probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return folder;
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

TEST_F(SaveFolderTest, AFolderTheGameCannotWriteIsOneLineAndExitOne) {
    const std::filesystem::path readonly = UnwritableFolder(scratch.path());
    if (readonly.empty()) GTEST_SKIP() << "no folder here is unwritable for this user";
    const auto start = std::chrono::steady_clock::now();
    const ProcessRun r = test::RunKorvex("--headless --data-dir " + Quote(readonly.string()), scratch.path());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::chmod((scratch / "readonly").c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("korvex: the data folder " + readonly.string() + " cannot be written: ", 0), 0u)
        << r.err;
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    // At once: before the start-up scenes, not after their frame budget.
    EXPECT_LT(seconds, 5.0);
}

// A pid no process has: a child that has exited and been waited for.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(SaveFolderTest, StartUpRemovesStaleTemporariesOfItsOwnNamingOnly) {
    ASSERT_EQ(Korvex().status, 0);
    const std::string dead = std::to_string(DeadPid());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> stale = {"Globals.txt.tmp." + dead + ".0",
                                            "Globals.txt.tmp." + dead + ".17",
                                            "TemporaryData.txt.tmp." + dead + ".3"};
    const std::vector<std::string> kept = {
        "Globals.txt.tmp." + alive + ".2",  // a live writer's
        "Other.txt.tmp." + dead + ".0",     // not a file the game saves
        "Globals.txt.tmp.x." + dead,        // not its naming
        "Globals.txt.tmp." + dead,          // not its naming
        "Globals.txt.bak",
    };
    for (const auto& name : stale) Storage::WriteFileAtomic(folder / name, "half a save");
    for (const auto& name : kept) Storage::WriteFileAtomic(folder / name, "x");

    ASSERT_EQ(Korvex().status, 0);
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(folder / "Globals.txt"));
}

TEST_F(SaveFolderTest, ASecondGameOnTheFolderSaysSoAndExitsOne) {
    ASSERT_EQ(Korvex().status, 0);
    // The first game: a long headless mission, stopped by the test once the second has tried. The
    // training yard, where nothing kills the idle hero (in mission 1 the soldiers would end it).
    const std::string command = Quote(KORVEX_BINARY) +
                                " --headless --mission 0 --frames 100000000 --data-dir " +
                                Quote(folder.path().string()) + " >/dev/null 2>&1 & echo $!";
    std::FILE* shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    long first = 0;
    ASSERT_EQ(std::fscanf(shell, "%ld", &first), 1);
    ::pclose(shell);
    // Stopped however the test ends.
    struct Stop {
        long pid;
        void Now() {
            if (pid > 0) ::kill(pid_t(pid), SIGKILL);
            pid = 0;
        }
        ~Stop() { Now(); }
    } stop{first};
    // The lock file names its holder once the first game holds it.
    const std::string expectedHolder = std::to_string(first) + "\n";
    for (int i = 0; i < 500 && Storage::ReadFile(folder / "korvex.lock").value_or("") != expectedHolder; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(Storage::ReadFile(folder / "korvex.lock").value_or(""), expectedHolder);

    struct Case {
        const char* what;
        std::string args, env;
    };
    for (const Case& c : {Case{"headless", "--headless --frames 1", ""},
                          Case{"window", "--frames 1", "SDL_VIDEODRIVER=offscreen"}}) {
        const ProcessRun second =
            test::RunKorvex(c.args + " --data-dir " + Quote(folder.path().string()), scratch.path(), c.env);
        EXPECT_EQ(second.status, 1) << c.what;
        EXPECT_EQ(second.out, "") << c.what;
        EXPECT_EQ(second.err, "korvex: the data folder " + folder.path().string() +
                                  " is in use by another game (pid " + std::to_string(first) +
                                  "); give this one another --data-dir\n")
            << c.what;
    }
    stop.Now();
    // Gone with its process: the folder is free again.
    bool freed = false;
    for (int i = 0; i < 500 && !freed; ++i) {
        freed = Korvex().status == 0;
        if (!freed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace kx
