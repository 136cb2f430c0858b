#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/DataError.h"

namespace kx {

class DicEntry;
class Dictionary;
using DicList = std::vector<DicEntry>;
using DictionaryPtr = std::shared_ptr<Dictionary>;
using DicListPtr = std::shared_ptr<DicList>;

// One typed value of the text data format. The kind is fixed when the entry is made. Copies share a
// dictionary or list value (both refer to the same object).
class DicEntry {
public:
    enum class EntryType : int32_t { BOOL = 1, INT = 2, FLOAT = 3, STRING = 4, DICT = 5, LIST = 6 };

    explicit DicEntry(bool v);
    explicit DicEntry(int32_t v);
    explicit DicEntry(float v);
    explicit DicEntry(std::string v);
    explicit DicEntry(const char* v) : DicEntry(std::string(v)) {}
    explicit DicEntry(DictionaryPtr v);
    explicit DicEntry(DicListPtr v);
    // Fails with "Copy constructor: unknown type" for a source of no known kind.
    DicEntry(const DicEntry& other);
    DicEntry& operator=(const DicEntry& other);
    DicEntry(DicEntry&&) noexcept = default;
    DicEntry& operator=(DicEntry&&) noexcept = default;

    EntryType type() const { return type_; }
    bool IsComplexProp() const { return type_ == EntryType::DICT || type_ == EntryType::LIST; }

    // Reading checks the kind ("Got uninitialized boolean" ...); writing stores into that kind's
    // slot with no check and leaves the kind unchanged.
    bool b() const;
    int32_t i() const;
    float f() const;
    const std::string& s() const;
    Dictionary& d() const;
    DicList& l() const;
    const DictionaryPtr& dPtr() const;  // the shared dictionary object (same checks as d())
    const DicListPtr& lPtr() const;

    void b(bool v) { b_ = v; }
    void i(int32_t v) { i_ = v; }
    void f(float v) { f_ = v; }
    void s(std::string v) { s_ = std::move(v); }
    // A null pointer stands for an empty value, as in the constructors.
    void d(DictionaryPtr v);
    void l(DicListPtr v);

    // Test hook: an entry whose kind is none of the six (only the copy constructor's check needs it).
    static DicEntry MakeInvalidForTest();

private:
    DicEntry() = default;
    EntryType type_ = EntryType(0);
    bool b_ = false;
    int32_t i_ = 0;
    float f_ = 0;
    std::string s_;
    DictionaryPtr d_;
    DicListPtr l_;
};

// A dictionary of the text data format: string -> DicEntry, kept in insertion order (the writer
// writes entries in that order). Replacing a value keeps the entry's place.
class Dictionary {
public:
    using Item = std::pair<std::string, DicEntry>;

    bool contains(std::string_view key) const;
    const DicEntry* find(std::string_view key) const;  // nullptr when missing
    DicEntry* find(std::string_view key);
    // Throws DataError "Key not found: <key>" when missing.
    const DicEntry& at(std::string_view key) const;
    DicEntry& at(std::string_view key);
    // Inserts or replaces (keeping the place of an existing key).
    void set(std::string key, DicEntry value);
    bool erase(std::string_view key);
    void clear();
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    // Every key's hash is kept beside the items, so a search compares 4-byte hashes before any
    // text. Small dictionaries scan the hashes in order; from kIndexFrom entries on, an
    // open-addressing table of item positions (+1, 0 = free) keeps lookups constant time for big
    // sections.
    static constexpr std::size_t kIndexFrom = 16;
    std::size_t Find(std::string_view key, uint32_t hash) const;  // position, or size() when missing
    void Rebuild();
    std::vector<Item> items_;
    std::vector<uint32_t> hashes_;
    std::vector<uint32_t> index_;
};

}  // namespace kx
