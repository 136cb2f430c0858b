/*
 * Tests file access, the choice of data folder and the key-value store against real files in a
 * temporary folder. Writes must replace a file whole or leave things as they were, and errors must
 * name the path. Stored values must keep their kind, survive reopening and survive a process that
 * ends without closing the store. The data folder and the shared store are global, so the fixture
 * resets them; a test that uses the shared store sets the data folder first.
 */
#include "platform/Storage.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/TempFolder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Sorted, because a directory is listed in no fixed order and the tests compare whole lists.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { Storage::Reset(); }
    // Runs before the folder member is destroyed, so the shared store is dropped while its file's
    // folder is still there.
    void TearDown() override {
        KeyValueStore::Reset();
        Storage::Reset();
    }
    test::TempFolder folder;
};

TEST_F(StorageTest, WriteFileAtomicCreatesAndReplaces) {
    fs::path file = folder / "Globals.txt";
    Storage::WriteFileAtomic(file, "first\n");
    EXPECT_EQ(Storage::ReadFile(file).value(), "first\n");
    Storage::WriteFileAtomic(file, "second");
    EXPECT_EQ(Storage::ReadFile(file).value(), "second");
    // An empty file is valid content and reads back as "", unlike a missing file, which gives
    // nullopt.
    Storage::WriteFileAtomic(file, "");
    EXPECT_EQ(Storage::ReadFile(file).value(), "");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"Globals.txt"});  // no temporary left behind
}

TEST_F(StorageTest, WriteFileAtomicKeepsBinaryContent) {
    // The explicit length of 6 keeps the bytes after the NUL; without it the string would end
    // after "a". The line ending and the byte 0xff must come back untouched.
    std::string content("a\0b\r\n\xff", 6);
    Storage::WriteFileAtomic(folder / "bin", content);
    EXPECT_EQ(Storage::ReadFile(folder / "bin").value(), content);
}

TEST_F(StorageTest, WriteIntoMissingFolderThrowsNamingTheFile) {
    fs::path file = folder / "missing" / "Globals.txt";
    try {
        Storage::WriteFileAtomic(file, "x");
        // Reached only when nothing was thrown; without it the test would pass in that case.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

TEST_F(StorageTest, FailedRenameLeavesOldContentAndNoTemporary) {
    // A folder in the target's place makes the final rename fail after the temporary was written.
    fs::path target = folder / "Globals.txt";
    fs::create_directory(target);
    Storage::WriteFileAtomic(folder / "keep.txt", "old");
    EXPECT_THROW(Storage::WriteFileAtomic(target, "new"), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(target));
    // The exact list shows that the temporary was removed after the failed rename.
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"Globals.txt", "keep.txt"}));
    EXPECT_EQ(Storage::ReadFile(folder / "keep.txt").value(), "old");
}

TEST_F(StorageTest, ReadFileOfMissingOrFolderIsNullopt) {
    EXPECT_FALSE(Storage::ReadFile(folder / "nothing").has_value());
    EXPECT_FALSE(Storage::ReadFile(folder.path()).has_value());
}

TEST_F(StorageTest, DataFolderFollowsXdgThenHomeAndIsCreated) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    const char* oldHome = getenv("HOME");
    // Copied because a later setenv may invalidate the pointers from getenv; the null pointers
    // still tell that a variable was unset.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
    EXPECT_EQ(Storage::DefaultDataFolder(), folder / "xdg" / "korvex");
    EXPECT_EQ(Storage::DataFolder(), folder / "xdg" / "korvex");
    EXPECT_TRUE(fs::is_directory(folder / "xdg" / "korvex"));

    // Drops the folder chosen above, so that the next call has to decide from the changed
    // environment.
    Storage::Reset();
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (folder / "home").c_str(), 1);
    EXPECT_EQ(Storage::DataFolder(), folder / "home" / ".local" / "share" / "korvex");
    EXPECT_TRUE(fs::is_directory(folder / "home" / ".local" / "share" / "korvex"));

    // A folder set explicitly wins over the environment and is used as given, with no "korvex"
    // added.
    Storage::SetDataFolder(folder / "override");
    EXPECT_EQ(Storage::DataFolder(), folder / "override");
    EXPECT_TRUE(fs::is_directory(folder / "override"));

    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(StorageTest, KeyValueKindsAndFallbacks) {
    KeyValueStore store(folder / "prefs.sqlite");
    store.SetInt("MISSIONS_PREF", -7);
    store.SetFloat("volume", 0.8f);
    store.SetString("Save", "Cash 10\r\nMission 2\r\n");
    store.SetString("empty", "");

    EXPECT_EQ(store.GetInt("MISSIONS_PREF"), -7);
    EXPECT_EQ(store.GetFloat("volume"), 0.8f);
    EXPECT_EQ(store.GetString("Save"), "Cash 10\r\nMission 2\r\n");
    // A stored empty string counts as a value, so the fallback is not used for it.
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "fallback"), "");

    // Missing keys and keys of another kind give the fallback.
    EXPECT_EQ(store.GetInt("missing", 5), 5);
    // Reads do not convert between kinds: volume holds the float 0.8, so asking for an int gives
    // the fallback 5, not 0.
    EXPECT_EQ(store.GetInt("volume", 5), 5);
    EXPECT_EQ(store.GetFloat("MISSIONS_PREF", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("MISSIONS_PREF", "x"), "x");
    EXPECT_FALSE(store.HasKey("missing"));

    // Writing another kind replaces the value and its kind.
    store.SetString("MISSIONS_PREF", "now text");
    EXPECT_EQ(store.GetInt("MISSIONS_PREF", 3), 3);
    EXPECT_EQ(store.GetString("MISSIONS_PREF"), "now text");

    // The lowest 32-bit value must come back exactly, with its sign.
    store.SetInt("big", INT32_MIN);
    EXPECT_EQ(store.GetInt("big"), INT32_MIN);
}

TEST_F(StorageTest, KeyValueDeleteKeyAndDeleteAll) {
    KeyValueStore store(folder / "prefs.sqlite");
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    // Deleting a key that does not exist is allowed and leaves the other keys alone.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
}

TEST_F(StorageTest, KeyValuePersistsAcrossReopen) {
    {
        // The inner scope destroys this store before the second one opens the same file, so the
        // values below come from disk.
        KeyValueStore store(folder / "prefs.sqlite");
        store.SetInt("TUT_PREF", 1);
        store.SetFloat("f", -2.5f);
        store.SetString("s", "text");
    }
    KeyValueStore store(folder / "prefs.sqlite");
    EXPECT_EQ(store.GetInt("TUT_PREF"), 1);
    EXPECT_EQ(store.GetFloat("f"), -2.5f);
    EXPECT_EQ(store.GetString("s"), "text");
}

TEST_F(StorageTest, KeyValueSurvivesProcessKilledRightAfterWrite) {
    fs::path file = folder / "prefs.sqlite";
    { KeyValueStore(file).SetInt("before", 1); }
    // The store that wrote "before" was a temporary and is already destroyed, so no open SQLite
    // connection is carried across the fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never closed, never destroyed: the process just ends.
        auto* store = new KeyValueStore(file);
        store->SetString("Save", "written by child");
        store->SetInt("before", 2);
        // _exit skips destructors and exit handlers, so the data must have reached the file by the
        // time each setter returned. It also keeps the child from running on into the rest of the
        // tests.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Separates a child that crashed or failed from one whose writes were lost.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    KeyValueStore store(file);
    EXPECT_EQ(store.GetString("Save"), "written by child");
    EXPECT_EQ(store.GetInt("before"), 2);
}

TEST_F(StorageTest, InstanceOpensPrefsInDataFolder) {
    Storage::SetDataFolder(folder / "data");
    KeyValueStore::Instance().SetInt("GUNDEMO", 4);
    EXPECT_TRUE(fs::exists(folder / "data" / "prefs.sqlite"));
    // Dropping the shared instance makes the next call open the file again, so the 4 is read from
    // disk and not from memory.
    KeyValueStore::Reset();
    EXPECT_EQ(KeyValueStore::Instance().GetInt("GUNDEMO"), 4);
}

TEST_F(StorageTest, OpeningAnUnusableFileThrowsNamingIt) {
    // The store does not create missing parent folders, so opening fails, and the message must
    // contain the full path.
    fs::path file = folder / "missing" / "prefs.sqlite";
    try {
        KeyValueStore store(file);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kx
