// Runs the built game binary: the first headless start and its failures.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "core/UserData.h"
#include "platform/Storage.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

using test::ProcessRun;
using test::Quote;

// The tests read a run's results in this process: files through folder, and stored preferences
// through KeyValueStore. The game itself runs as a separate process, so its exit status, output,
// files and preferences are what the checks can see, not its memory.
class StartUpTest : public test::CoreFixture {
protected:
    // The env text goes in front of the run and holds either NAME=value pairs or a whole env
    // command, so a value that is a path has to pass through Quote first.
    ProcessRun Korvex(const std::string& args, const std::string& env = "") {
        return test::RunKorvex(args, scratch.path(), env);
    }
    std::string DataDir() const { return "--data-dir " + Quote(folder.path().string()); }
    // Parses the version out of the built-in text instead of spelling it here, so a new game
    // version needs no change in the tests. The at() call throws if the key is missing.
    static std::string BuiltinVersion() {
        Dictionary globals;
        TextLoader::LoadText(BuiltinData::ReadText("Globals.txt"), globals);
        return globals.at("VersionNumber").s();
    }
    test::TempFolder scratch;
};

TEST_F(StartUpTest, FirstStartCreatesGlobalsAndReportsTheVersion) {
    const ProcessRun run = Korvex("--headless " + DataDir());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"result\":\"started\",\"version\":\"" + BuiltinVersion() + "\"}\n");
    EXPECT_TRUE(std::filesystem::exists(folder / "Globals.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "korvex.log"));
    // The first start stored a fresh record, which the next start's check accepts.
    Scripts::data()->Initialize(Storage::ReadFile(folder / "Globals.txt").value(), "");
    const std::string record = KeyValueStore::Instance().GetString("Save");
    EXPECT_EQ(record, TextLoader::SaveText(*Scripts::data()->Globals));
    UserData::Load();
    EXPECT_EQ(KeyValueStore::Instance().GetString("Save"), record);
}

TEST_F(StartUpTest, SecondStartReadsTheStoredGlobals) {
    // This run is there to create Globals.txt. The test then edits that file and starts again on
    // the same folder.
    ASSERT_EQ(Korvex("--headless " + DataDir()).status, 0);
    std::string stored = Storage::ReadFile(folder / "Globals.txt").value();
    const std::string version = "VersionNumber " + BuiltinVersion() + "\n";
    // A fatal check, because replace() with npos as its position would throw instead of giving a
    // readable failure.
    ASSERT_NE(stored.find(version), std::string::npos);
    // Both the searched and the new text end in a newline, so the next key keeps its own line. The
    // value stored-9 differs from the built-in version, so seeing it in the output shows that the
    // stored file was read and not overwritten.
    stored.replace(stored.find(version), version.size(), "VersionNumber stored-9\n");
    Storage::WriteFileAtomic(folder / "Globals.txt", stored);

    const ProcessRun run = Korvex("--headless " + DataDir() + " --seed 42");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"result\":\"started\",\"version\":\"stored-9\"}\n");
}

TEST_F(StartUpTest, BrokenGlobalsExitsOneNamingFileAndKey) {
    // Written before any run, so the start finds this file instead of creating one. Cash is read
    // as an int, and 1.5 does not parse as one.
    Storage::WriteFileAtomic(folder / "Globals.txt", test::GlobalsText().Override("Cash", "1.5").str());
    const ProcessRun run = Korvex("--headless " + DataDir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Globals.txt: key \"Cash\": Got uninitialized int"), std::string::npos) << run.err;
}

TEST_F(StartUpTest, BrokenBuiltinSharedDataExitsOneNamingTheFile) {
    test::TempFolder builtin;
    Storage::WriteFileAtomic(builtin / "Globals.txt", test::GlobalsText().str());
    // The medal entry has a space between Data and 1, where dictionary entries elsewhere in these
    // tests have a colon, as in [#Medal1:0].
    Storage::WriteFileAtomic(builtin / "SharedData.txt", "Medals_Begin\nMedal1 [#Data 1]\nMedals_End\n");
    // The start-up scenes themselves are the game's own.
    std::filesystem::copy(BuiltinData::Folder() / "Scenes", builtin / "Scenes");
    const ProcessRun run =
        Korvex("--headless " + DataDir(), "KORVEX_DATA_DIR=" + Quote(builtin.path().string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("SharedData.txt: Did not read :"), std::string::npos) << run.err;
}

TEST_F(StartUpTest, BadOptionsExitTwo) {
    // An unknown option, a seed that is not a number, and an option without its value. Bad usage
    // exits with 2, while the broken data files above exit with 1.
    for (const std::string args : {"--headless --bogus", "--seed x", "--data-dir"}) {
        const ProcessRun run = Korvex(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err, "") << args;
        EXPECT_EQ(run.out, "") << args;
    }
}

TEST_F(StartUpTest, WithoutADisplayTheWindowRunSaysSoInOneLineAndStops) {
    // An assignment could only make these variables empty, so env -u removes them. SDL_VIDEODRIVER
    // goes too, since a value inherited from the test machine could pick a driver that needs no
    // display.
    const ProcessRun run = Korvex(DataDir(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.status, 2);
    // Counting newlines holds the message to a single line, so extra output from a library would
    // fail here.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "Globals.txt"));  // it stopped before starting up
}

// A window run (SDL's offscreen window) with OpenAL Soft's driver list forced: "korvex-none" names no
// driver (a machine without sound), "null" is its silent driver, which opens.
TEST_F(StartUpTest, WithoutHeadlessTheSoundDeviceIsTriedAndItsAbsenceIsOneWarning) {
    // The frame limit makes the window run end by itself; without it the test would wait on the
    // game loop.
    const std::string window = DataDir() + " --frames 3";
    const ProcessRun run = Korvex(window, "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=korvex-none");
    EXPECT_EQ(run.status, 0) << run.err;
    size_t audioLines = 0;
    // Each search starts one past the last hit. Starting at the hit itself would find it again and
    // never end.
    for (size_t at = run.err.find("[Audio]"); at != std::string::npos; at = run.err.find("[Audio]", at + 1))
        ++audioLines;
    EXPECT_EQ(audioLines, 1u) << run.err;
    EXPECT_NE(
        run.err.find("warning: [Audio] cannot open the sound device 'default'; the game runs without sound"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("ALSA"), std::string::npos) << "the libraries' own lines stay quiet:\n" << run.err;
    EXPECT_EQ(run.err.find("AL lib"), std::string::npos) << run.err;

    // ALSA prints its own lines when there is no card; on machines with one it just opens.
    const ProcessRun alsa = Korvex(window, "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=alsa");
    // Whether a card exists depends on the machine, so this run checks the exit status and the
    // absence of ALSA's lines, but not whether the device opened.
    EXPECT_EQ(alsa.status, 0) << alsa.err;
    EXPECT_EQ(alsa.err.find("ALSA"), std::string::npos) << alsa.err;

    const ProcessRun opened = Korvex(window, "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.err.find("[Audio]"), std::string::npos) << opened.err;
    // A device that opens is reported in the log and not on the error stream. A missing log
    // becomes an empty string, so the check below fails with a message instead of throwing.
    const std::string log = Storage::ReadFile(folder / "korvex.log").value_or("");
    EXPECT_NE(log.find("[Audio] Sound through OpenAL"), std::string::npos) << log;

    const ProcessRun headless = Korvex("--headless " + DataDir(), "ALSOFT_DRIVERS=korvex-none");
    EXPECT_EQ(headless.err.find("[Audio]"), std::string::npos) << "headless never tries the device";
}

TEST_F(StartUpTest, BuiltinSettingsNameOnlyExistingSavedKeys) {
    Storage::WriteFileAtomic(folder / "Globals.txt", BuiltinData::ReadText("Globals.txt"));
    Scripts::data()->Initialize(BuiltinData::ReadText("Globals.txt"),
                                BuiltinData::ReadText("SharedData.txt"));
    // Checks the shipped data itself: a name on the save list without a key in Globals fails here,
    // and the message names it.
    for (const std::string& name : Scripts::data()->saveList)
        EXPECT_TRUE(Scripts::data()->Globals->contains(name)) << name;
    EXPECT_TRUE(Scripts::data()->loadUserData);
    EXPECT_EQ(Scripts::gameData()->missionProgress, "Dynamic");
    EXPECT_EQ(Scripts::gameData()->WeaponProgress, "Dynamic");
    // Every medal counter has its threshold.
    Scripts::gameData()->Start();
    // The counter must be strictly below the threshold: a threshold of 5 passes with a counter of
    // 4 but not with 5. A medal that is missing from the shared data makes at() throw, which also
    // fails the test.
    for (const auto& [medal, counter] : *Scripts::gameData()->medalProgression)
        EXPECT_GT(Scripts::data()->Shared->at("Medals").d().at(medal).d().at("Data").i(), counter.i())
            << medal;
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST_F(StartUpTest, TheConsentAnswerIsStoredAsOneOrZero) {
    struct Case {
        const char* args;
        int stored;
    };
    // A run without the option must store 0 as well, the same as an explicit no.
    for (const Case c : {Case{"", 0}, Case{"--consent yes", 1}, Case{"--consent no", 0}}) {
        // Clears both this process's store and the file on disk, so the value read below comes
        // from this case's run and not from the one before.
        KeyValueStore::Reset();
        std::filesystem::remove(folder / "prefs.sqlite");
        const ProcessRun run = Korvex(std::string("--headless ") + c.args + " " + DataDir());
        EXPECT_EQ(run.status, 0) << c.args << run.err;
        // The default of 99 is neither answer, so a key that was never written cannot pass for a
        // stored 0.
        EXPECT_EQ(KeyValueStore::Instance().GetInt("consent", 99), c.stored) << c.args;
    }
    // An answer other than yes or no counts as bad usage and exits with 2.
    EXPECT_EQ(Korvex("--headless --consent maybe " + DataDir()).status, 2);
}

}  // namespace
}  // namespace kx
