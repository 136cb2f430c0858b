#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// The persistent data folder and whole-file reads and writes in it.
class Storage {
public:
    // $XDG_DATA_HOME/korvex, else ~/.local/share/korvex. Created on first use.
    static std::filesystem::path DefaultDataFolder();
    // The folder in use (set by --data-dir; DefaultDataFolder() until set).
    static const std::filesystem::path& DataFolder();
    static void SetDataFolder(std::filesystem::path folder);
    static void Reset();

    // Reads a whole file; nullopt when it does not exist or cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    // Replaces a file atomically: writes a sibling temporary file, flushes it to disk, renames it
    // over the target. A crash at any point leaves either the old or the new content. Throws
    // std::runtime_error naming the file when it cannot be written.
    static void WriteFileAtomic(const std::filesystem::path& file, std::string_view content);

    // Throws std::runtime_error "the data folder <folder> cannot be written: <reason>" unless a file
    // can be created in it (the folder must exist).
    static void CheckWritable(const std::filesystem::path& folder);
    // Removes the temporaries WriteFileAtomic left beside file ("<file>.tmp.<pid>.<n>") whose writing
    // process is gone: a kill during a write leaves them for ever. A temporary of a live process
    // other than this one stays. Returns how many were removed.
    static int RemoveStaleTemporaries(const std::filesystem::path& file);
};

// An exclusive lock on a folder, held while this object lives: the lock file is created in the
// folder and locked with flock, so the lock goes with the process however it ends.
class FolderLock {
public:
    enum class Status { Locked, InUse, Failed };
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Locks lockFile (created when missing) without waiting. InUse when another process holds it
    // (holder then names its pid when known); Failed when the file cannot be opened (error says why).
    Status Acquire(const std::filesystem::path& lockFile, std::string& error, long& holder);
    void Release();

private:
    int fd_ = -1;
};

// The persistent key-value store (integers, floats, strings) on SQLite. Every write is committed
// before it returns, so a value survives a crash right after it.
class KeyValueStore {
public:
    // Opens (creating) the store file. A file that is not a store or fails its integrity check is
    // moved aside as "<file>.damaged-<date and time>" (with its journal files) and a fresh store is
    // made in its place, with one warning in the log. Throws std::runtime_error naming the file on
    // any other failure.
    explicit KeyValueStore(const std::filesystem::path& file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Getters return the fallback when the key is missing or holds another kind.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // The store of the game: "prefs.sqlite" in the data folder, opened on first use; Reset closes
    // it (tests, or after the data folder changes).
    static KeyValueStore& Instance();
    static void Reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kx
