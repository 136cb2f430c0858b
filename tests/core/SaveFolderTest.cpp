// Runs the built game binary on a persistent folder a player could have: edited, damaged, shared or
// left behind by a killed run.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace kx
