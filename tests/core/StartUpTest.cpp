// Runs the built game binary: the first headless start and its failures.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/TextLoader.h"
#include "core/UserData.h"
#include "platform/Storage.h"
#include "tests/TempFolder.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class StartUpTest : public test::CoreFixture {
protected:
    ProcessRun Korvex(const std::string& args, const std::string& env = "") {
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
    std::string DataDir() const { return "--data-dir " + Quote(folder.path().string()); }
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
    Data::Initialize(Storage::ReadFile(folder / "Globals.txt").value(), "");
    const std::string record = KeyValueStore::Instance().GetString("Save");
    EXPECT_EQ(record, TextLoader::SaveText(*Data::Globals));
    UserData::Load();
    EXPECT_EQ(KeyValueStore::Instance().GetString("Save"), record);
}

TEST_F(StartUpTest, SecondStartReadsTheStoredGlobals) {
    ASSERT_EQ(Korvex("--headless " + DataDir()).status, 0);
    std::string stored = Storage::ReadFile(folder / "Globals.txt").value();
    const std::string version = "VersionNumber " + BuiltinVersion() + "\n";
    ASSERT_NE(stored.find(version), std::string::npos);
    stored.replace(stored.find(version), version.size(), "VersionNumber stored-9\n");
    Storage::WriteFileAtomic(folder / "Globals.txt", stored);

    const ProcessRun run = Korvex("--headless " + DataDir() + " --seed 42");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"result\":\"started\",\"version\":\"stored-9\"}\n");
}

TEST_F(StartUpTest, BrokenGlobalsExitsOneNamingFileAndKey) {
    Storage::WriteFileAtomic(folder / "Globals.txt", test::GlobalsText().Override("Cash", "1.5").str());
    const ProcessRun run = Korvex("--headless " + DataDir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Globals.txt: key \"Cash\": Got uninitialized int"), std::string::npos) << run.err;
}

TEST_F(StartUpTest, BrokenBuiltinSharedDataExitsOneNamingTheFile) {
    test::TempFolder builtin;
    Storage::WriteFileAtomic(builtin / "Globals.txt", test::GlobalsText().str());
    Storage::WriteFileAtomic(builtin / "SharedData.txt", "Medals_Begin\nMedal1 [#Data 1]\nMedals_End\n");
    // The start-up scenes themselves are the game's own.
    std::filesystem::copy(BuiltinData::Folder() / "Scenes", builtin / "Scenes");
    const ProcessRun run =
        Korvex("--headless " + DataDir(), "KORVEX_DATA_DIR=" + Quote(builtin.path().string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("SharedData.txt: Did not read :"), std::string::npos) << run.err;
}

TEST_F(StartUpTest, BadOptionsExitTwo) {
    for (const std::string args : {"--headless --bogus", "--seed x", "--data-dir"}) {
        const ProcessRun run = Korvex(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err, "") << args;
        EXPECT_EQ(run.out, "") << args;
    }
}

TEST_F(StartUpTest, WithoutHeadlessSaysItRunsHeadless) {
    const ProcessRun run = Korvex(DataDir());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("running headless"), std::string::npos) << run.err;
}

TEST_F(StartUpTest, BuiltinSettingsNameOnlyExistingSavedKeys) {
    Storage::WriteFileAtomic(folder / "Globals.txt", BuiltinData::ReadText("Globals.txt"));
    Data::Initialize(BuiltinData::ReadText("Globals.txt"), BuiltinData::ReadText("SharedData.txt"));
    for (const std::string& name : Data::saveList) EXPECT_TRUE(Data::Globals->contains(name)) << name;
    EXPECT_TRUE(Data::loadUserData);
    EXPECT_EQ(GameData::missionProgress, "Dynamic");
    EXPECT_EQ(GameData::WeaponProgress, "Dynamic");
    // Every medal counter has its threshold.
    GameData::Start();
    for (const auto& [medal, counter] : *GameData::medalProgression)
        EXPECT_GT(Data::Shared->at("Medals").d().at(medal).d().at("Data").i(), counter.i()) << medal;
}

}  // namespace
}  // namespace kx
