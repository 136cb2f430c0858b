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
};

// The persistent key-value store (integers, floats, strings) on SQLite. Every write is committed
// before it returns, so a value survives a crash right after it.
class KeyValueStore {
public:
    // Opens (creating) the store file. Throws std::runtime_error naming the file on failure.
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
