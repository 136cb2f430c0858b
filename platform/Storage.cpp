/*
 * Keeps data on disk in three ways: whole files replaced by rename, a folder lock based on flock,
 * and a SQLite store of typed values. The data folder is process-wide state, created on the first
 * DataFolder call after it is chosen. WriteFileAtomic puts its pid into the names of its
 * temporaries, and RemoveStaleTemporaries reads it back to find those left by dead processes.
 * KeyValueStore checks its file on opening, moves a damaged one aside, then reuses prepared
 * statements for its whole life. Instance takes its path from DataFolder once, so a later folder
 * change needs KeyValueStore::Reset to have effect.
 */
#include "platform/Storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

// set means a folder has been chosen, created that its directories exist. SetDataFolder clears
// created so the next DataFolder call makes the new folder.
struct FolderState {
    fs::path folder;
    bool set = false;
    bool created = false;
};

FolderState& Folder() {
    static FolderState state;
    return state;
}

[[noreturn]] void FailWrite(const fs::path& file, const std::string& what, int err) {
    throw std::runtime_error("Cannot write " + file.string() + ": " + what + ": " + std::strerror(err));
}

bool WriteAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    // write may accept only part of the data: if 6 of 10 bytes go out, p moves on by 6 and the
    // loop writes the other 4. A signal before any byte is written gives EINTR and is simply
    // retried.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

fs::path Storage::DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "korvex";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/korvex";
    // No home at all (a bare container): keep data beside the working folder rather than fail.
    return fs::current_path() / ".korvex";
}

const fs::path& Storage::DataFolder() {
    FolderState& state = Folder();
    if (!state.set) {
        state.folder = DefaultDataFolder();
        state.set = true;
    }
    if (!state.created) {
        std::error_code ec;
        fs::create_directories(state.folder, ec);
        // The error code decides, not the return value, which is also false when the folder
        // already exists. created stays false after a failure, so the next call tries again.
        if (ec)
            throw std::runtime_error("Cannot create data folder " + state.folder.string() + ": " +
                                     ec.message());
        state.created = true;
    }
    return state.folder;
}

void Storage::SetDataFolder(fs::path folder) {
    FolderState& state = Folder();
    state.folder = std::move(folder);
    state.set = true;
    state.created = false;
}

void Storage::Reset() {
    Folder() = FolderState{};
}

std::optional<std::string> Storage::ReadFile(const fs::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string content;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    bool failed = std::ferror(f) != 0;  // a folder opens but cannot be read
    std::fclose(f);
    if (failed) return std::nullopt;
    return content;
}

void Storage::WriteFileAtomic(const fs::path& file, std::string_view content) {
    // The temporary lives in the target's folder: rename is only atomic within one file system.
    static std::atomic<unsigned> counter{0};
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    fs::path temp = file;
    // Gives names such as "save.json.tmp.4321.0": the pid keeps processes apart, the counter keeps
    // writes within one process apart. TemporaryOwner parses this form, so change both together.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) FailWrite(file, "cannot create temporary file", errno);
    auto fail = [&](const char* what) {
        // Saved first, because close and unlink can overwrite errno.
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        FailWrite(file, what, err);
    };
    if (!WriteAll(fd, content)) fail("write failed");
    // The content must be on disk before the rename; otherwise a power loss could leave the
    // target's name on incomplete data.
    if (::fsync(fd) != 0) fail("fsync failed");
    int closeResult = ::close(fd);
    // Marks the descriptor as gone, so a fail below does not close it a second time.
    fd = -1;
    if (closeResult != 0) fail("close failed");
    if (::rename(temp.c_str(), file.c_str()) != 0) fail("rename failed");

    // Make the rename itself durable. A folder that cannot be opened for sync is not worth failing
    // a write that is already in place.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void Storage::CheckWritable(const fs::path& folder) {
    // Creating a real file also catches cases that permission bits do not show, such as a
    // read-only mount.
    fs::path probe = folder / (".write-check." + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("the data folder " + folder.string() +
                                 " cannot be written: " + std::strerror(errno));
    ::close(fd);
    ::unlink(probe.c_str());
}

namespace {

// The pid of "<name>.tmp.<pid>.<n>" when entry is such a temporary of name; 0 otherwise.
long TemporaryOwner(const std::string& entry, const std::string& name) {
    const std::string prefix = name + ".tmp.";
    if (!entry.starts_with(prefix)) return 0;
    // For the entry "save.json.tmp.4321.0" and the name "save.json", rest is "4321.0", dot is 4
    // and the result is 4321.
    const std::string rest = entry.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view t) {
        return t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // At most nine digits means at most 999999999, which fits a 32-bit long, so stol cannot
    // overflow.
    if (!digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1)) || dot > 9) return 0;
    return std::stol(rest.substr(0, dot));
}

}  // namespace

int Storage::RemoveStaleTemporaries(const fs::path& file) {
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const std::string name = file.filename().string();
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const long pid = TemporaryOwner(entry.path().filename().string(), name);
        // Skips other files and also a written pid of 0, for which kill would address the whole
        // process group.
        if (pid <= 0) continue;
        // This process writes nothing while it looks, so one of its own pid is from a dead
        // process whose pid came round again.
        const bool alive = pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        // Signal 0 delivers nothing and only tests for existence. EPERM means the process exists
        // but may not be signalled, so its temporary stays too.
        if (alive) continue;
        std::error_code removeError;
        if (fs::remove(entry.path(), removeError)) ++removed;
    }
    return removed;
}

FolderLock::~FolderLock() {
    Release();
}

void FolderLock::Release() {
    // Closing the descriptor drops the flock. The lock file stays: deleting it would let one
    // process lock the old file while another locks a new one of the same name.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

FolderLock::Status FolderLock::Acquire(const fs::path& lockFile, std::string& error, long& holder) {
    // Any lock already held here goes first; flock treats a second open of the same file as a
    // rival, even within one process.
    Release();
    holder = 0;
    // Opened without O_TRUNC, since truncating before the lock is won would erase the holder's
    // pid. O_CLOEXEC keeps a program started by this one from inheriting the descriptor and with
    // it the lock.
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return Status::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            char text[32] = {};
            // One byte less than the buffer, so the zero fill always ends the text for strtol. An
            // empty file leaves holder at 0.
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            if (n > 0) holder = std::strtol(text, nullptr, 10);
            ::close(fd);
            return Status::InUse;
        }
        ::close(fd);
        error = std::strerror(err);
        return Status::Failed;
    }
    // The holder's pid, for the message of the next one to try.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // A lock whose file cannot be written still locks.
    }
    fd_ = fd;
    return Status::Locked;
}

// ---------------------------------------------------------------------------------------------
// KeyValueStore

namespace {

// These numbers are stored in the kind column, so renumbering them would make existing stores
// misread.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

// An empty string_view may carry a null pointer, which SQLite would store as NULL, not "".
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view need not outlive the bind.
    // The explicit length means it needs no terminator.
    return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
}

bool IsDamage(int rc) {
    // The low byte is the primary result code; extended codes add detail above it.
    // SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

// "<file>.damaged-2026-12-25-035222", with ".2", ".3" ... when that name is taken.
fs::path AsideName(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    fs::path aside = file;
    aside += std::string(".damaged-") + stamp;
    fs::path candidate = aside;
    // Each try starts again from aside, so the suffixes go ".2", ".3" and do not pile up as
    // ".2.3".
    for (int n = 2; fs::exists(candidate); ++n) {
        candidate = aside.string() + '.' + std::to_string(n);
    }
    return candidate;
}

}  // namespace

// Owns the connection and its statements. Pointers stay null until filled, so a constructor that
// throws halfway is still cleaned up by the destructor.
struct KeyValueStore::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    [[noreturn]] void Fail(const std::string& what) const {
        std::string detail = db ? sqlite3_errmsg(db) : "out of memory";
        throw std::runtime_error("Key-value store " + file.string() + ": " + what + ": " + detail);
    }

    // Opens the file and checks it. Returns what is wrong when it is no store or a damaged one
    // (db still open then); throws on any other failure.
    std::string OpenChecked() {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            Fail("open");
        sqlite3_busy_timeout(db, 2000);
        std::string result;
        // quick_check yields the single row "ok" for a sound file, or rows describing problems, of
        // which the callback keeps the first. SQLite opens files lazily, so a file that is no
        // database is usually noticed here, not at the open.
        const int rc = sqlite3_exec(
            db, "PRAGMA quick_check",
            [](void* out, int, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                if (text.empty() && values[0]) text = values[0];
                return 0;
            },
            &result, nullptr);
        if (IsDamage(rc)) return sqlite3_errmsg(db);
        // Other errors, such as a lock held beyond the two-second timeout, throw instead of
        // counting as damage, so a healthy store in use is not moved aside.
        if (rc != SQLITE_OK) Fail("integrity check");
        if (result != "ok") return "integrity check: " + result;
        return {};
    }

    void Exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }

    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            Fail(std::string("prepare ") + sql);
        return stmt;
    }

    // Runs a statement that returns no rows and resets it.
    void Step(sqlite3_stmt* stmt, const char* what) {
        int rc = sqlite3_step(stmt);
        // Reset before rc is judged, so the statement is ready for its next use even when Fail
        // throws.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) Fail(what);
    }

    void BindKey(sqlite3_stmt* stmt, std::string_view key) const {
        if (BindText(stmt, 1, key) != SQLITE_OK) Fail("bind key");
    }

    // Calls read(stmt) on the row of key when it holds kind; returns whether it did.
    template <typename Read>
    bool Get(std::string_view key, Kind kind, Read read) const {
        BindKey(get, key);
        int rc = sqlite3_step(get);
        bool found = false;
        if (rc == SQLITE_ROW) {
            // The key is the primary key, so there is at most one row and one step is enough. A
            // value of another kind counts as not found. read must run before the reset, which
            // ends the life of the column data.
            if (sqlite3_column_int(get, 0) == static_cast<int>(kind)) {
                read(get);
                found = true;
            }
        } else if (rc != SQLITE_DONE) {
            sqlite3_reset(get);
            Fail("read");
        }
        sqlite3_reset(get);
        sqlite3_clear_bindings(get);
        return found;
    }

    template <typename Bind>
    void Put(std::string_view key, Kind kind, Bind bind) {
        // Parameter 1 is the key, 2 the kind and 3 the value, which the callback binds. The row is
        // replaced whole, so setting a key can change its kind.
        BindKey(put, key);
        sqlite3_bind_int(put, 2, static_cast<int>(kind));
        bind(put);
        Step(put, "write");
    }

    ~Impl() {
        // Statements go before the connection, because sqlite3_close refuses while some remain;
        // finalizing a null one does nothing.
        for (sqlite3_stmt* stmt : {get, has, put, remove, removeAll}) sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
};

KeyValueStore::KeyValueStore(const fs::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->file = file;
    if (std::string damage = impl_->OpenChecked(); !damage.empty()) {
        // The player's other saves are plain files; a store that cannot be read must not stop the
        // game. What it held is kept beside it for whoever wants to look.
        sqlite3_close(impl_->db);
        // Cleared so that the destructor does not close the same handle again if a step below
        // throws.
        impl_->db = nullptr;
        const fs::path aside = AsideName(file);
        std::error_code ec;
        fs::rename(file, aside, ec);
        if (ec) impl_->Fail("cannot move the damaged store aside to " + aside.string() + ": " + ec.message());
        // SQLite finds these files by the database's name, so left behind they would be taken for
        // the fresh store's own.
        for (const char* journal : {"-wal", "-shm"}) {
            fs::path from = file, to = aside;
            from += journal;
            to += journal;
            if (fs::exists(from)) fs::rename(from, to, ec);
        }
        Log::Warning("[Storage] The key-value store " + file.string() + " is damaged (" + damage +
                     "): moved aside to " + aside.string() + "; starting with a fresh one");
        if (std::string again = impl_->OpenChecked(); !again.empty()) impl_->Fail("fresh store: " + again);
    }
    // WAL with FULL sync: every commit reaches the disk before the write returns, so a value survives
    // a crash or kill right after it is set.
    impl_->Exec("PRAGMA journal_mode=WAL");
    impl_->Exec("PRAGMA synchronous=FULL");
    // value has no declared type, so SQLite keeps what is bound without converting it. The table
    // must exist before the statements below are prepared, since preparing checks them against the
    // schema.
    impl_->Exec(
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    impl_->get = impl_->Prepare("SELECT kind, value FROM prefs WHERE key = ?1");
    impl_->has = impl_->Prepare("SELECT 1 FROM prefs WHERE key = ?1");
    impl_->put = impl_->Prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    impl_->remove = impl_->Prepare("DELETE FROM prefs WHERE key = ?1");
    impl_->removeAll = impl_->Prepare("DELETE FROM prefs");
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(std::string_view key) const {
    impl_->BindKey(impl_->has, key);
    int rc = sqlite3_step(impl_->has);
    sqlite3_reset(impl_->has);
    sqlite3_clear_bindings(impl_->has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->Fail("read");
    // True for a value of any kind, so a getter for another kind can still return its fallback.
    return rc == SQLITE_ROW;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    impl_->BindKey(impl_->remove, key);
    impl_->Step(impl_->remove, "delete");
}

void KeyValueStore::DeleteAll() {
    impl_->Step(impl_->removeAll, "delete all");
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t fallback) const {
    int32_t value = fallback;
    impl_->Get(key, Kind::Int,
               [&](sqlite3_stmt* s) { value = static_cast<int32_t>(sqlite3_column_int64(s, 1)); });
    return value;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    float value = fallback;
    // A float widens to double exactly when stored, so narrowing it here gives back the same
    // value.
    impl_->Get(key, Kind::Float,
               [&](sqlite3_stmt* s) { value = static_cast<float>(sqlite3_column_double(s, 1)); });
    return value;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    std::string value(fallback);
    impl_->Get(key, Kind::String, [&](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        // The byte count is asked for after the text call, so it measures the UTF-8 form that call
        // returned.
        value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    });
    return value;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    impl_->Put(key, Kind::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    impl_->Put(key, Kind::Float, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    impl_->Put(key, Kind::String, [&](sqlite3_stmt* s) {
        if (BindText(s, 3, value) != SQLITE_OK) impl_->Fail("bind value");
    });
}

namespace {

std::unique_ptr<KeyValueStore>& InstanceSlot() {
    static std::unique_ptr<KeyValueStore> instance;
    return instance;
}

}  // namespace

KeyValueStore& KeyValueStore::Instance() {
    auto& slot = InstanceSlot();
    // If opening throws, the slot stays empty and the next call tries again. References handed out
    // earlier are invalid after Reset.
    if (!slot) slot = std::make_unique<KeyValueStore>(Storage::DataFolder() / "prefs.sqlite");
    return *slot;
}

void KeyValueStore::Reset() {
    InstanceSlot().reset();
}

}  // namespace kx
