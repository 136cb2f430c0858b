/*
 * Stores string keys with typed values in insertion order and finds them by hash. Entries and
 * their hashes lie in two parallel arrays; once there are enough of them, an open-addressed index
 * of positions speeds up the search, and every change to the arrays must keep it in step. A value
 * carries a type tag that its getters check, throwing DataError on a mismatch. Copying a value
 * that holds a dictionary or list shares that container instead of cloning it.
 */
#include "core/DicEntry.h"

#include <string>

namespace kx {

// ---------------------------------------------------------------------------------------------
// Dictionary

namespace {

inline uint32_t HashKey(std::string_view key) {
    uint32_t h = 2166136261u;  // FNV-1a: keys are short, so this beats a heavier hash
    // Unsigned bytes keep the hash the same whether or not plain char is signed; the product wraps
    // at 32 bits.
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// Returns the key's position, or items_.size() when it is absent. Hashes are compared first, so
// strings are compared only when the hashes agree.
std::size_t Dictionary::Find(std::string_view key, uint32_t hash) const {
    if (!index_.empty()) {
        std::size_t mask = index_.size() - 1;
        // Linear probing ends because the index is kept at most half full, so an empty slot always
        // turns up. The mask works as a modulo since the size is a power of two.
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            // Slots hold position + 1, which leaves 0 free to mean empty.
            uint32_t at = index_[slot];
            if (at == 0) return items_.size();
            if (hashes_[at - 1] == hash && items_[at - 1].first == key) return at - 1;
        }
    }
    // Reached only without an index: the few hashes are scanned in order.
    const uint32_t* hashes = hashes_.data();
    for (std::size_t n = 0, size = hashes_.size(); n < size; ++n)
        if (hashes[n] == hash && items_[n].first == key) return n;
    return items_.size();
}

void Dictionary::Rebuild() {
    if (items_.size() < kIndexFrom) {
        index_.clear();
        return;
    }
    // For example, 16 entries fit in 32 slots, while 17 need 64.
    std::size_t size = 32;
    while (size < items_.size() * 2) size *= 2;  // at most half full
    index_.assign(size, 0);
    std::size_t mask = size - 1;
    for (std::size_t n = 0; n < items_.size(); ++n) {
        std::size_t slot = hashes_[n] & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = static_cast<uint32_t>(n + 1);
    }
}

const DicEntry* Dictionary::find(std::string_view key) const {
    std::size_t at = Find(key, HashKey(key));
    return at < items_.size() ? &items_[at].second : nullptr;
}

DicEntry* Dictionary::find(std::string_view key) {
    return const_cast<DicEntry*>(static_cast<const Dictionary*>(this)->find(key));
}

bool Dictionary::contains(std::string_view key) const {
    return find(key) != nullptr;
}

const DicEntry& Dictionary::at(std::string_view key) const {
    if (const DicEntry* entry = find(key)) return *entry;
    throw DataError("Key not found: " + std::string(key));
}

DicEntry& Dictionary::at(std::string_view key) {
    if (DicEntry* entry = find(key)) return *entry;
    throw DataError("Key not found: " + std::string(key));
}

// Overwriting keeps the key's original position; a new key goes to the end.
void Dictionary::set(std::string key, DicEntry value) {
    uint32_t hash = HashKey(key);
    std::size_t at = Find(key, hash);
    if (at < items_.size()) {
        items_[at].second = std::move(value);
        return;
    }
    if (items_.empty()) {
        // Records hold a handful of keys or more: skip the smallest growth steps.
        items_.reserve(4);
        hashes_.reserve(4);
    }
    items_.emplace_back(std::move(key), std::move(value));
    hashes_.push_back(hash);
    if (index_.empty()) {
        if (items_.size() >= kIndexFrom) Rebuild();
    } else if (items_.size() * 2 > index_.size()) {
        // The new entry is already in the arrays, so the rebuild indexes it too.
        Rebuild();
    } else {
        std::size_t mask = index_.size() - 1;
        std::size_t slot = hash & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        // The size after the append is the new entry's position + 1.
        index_[slot] = static_cast<uint32_t>(items_.size());
    }
}

bool Dictionary::erase(std::string_view key) {
    std::size_t at = Find(key, HashKey(key));
    if (at == items_.size()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    hashes_.erase(hashes_.begin() + static_cast<std::ptrdiff_t>(at));
    // Erasing shifts every later entry down by one, so the stored positions must be built again.
    Rebuild();
    return true;
}

void Dictionary::clear() {
    items_.clear();
    hashes_.clear();
    index_.clear();
}

// ---------------------------------------------------------------------------------------------
// DicEntry

DicEntry::DicEntry(bool v) : type_(EntryType::BOOL), b_(v) {}
DicEntry::DicEntry(int32_t v) : type_(EntryType::INT), i_(v) {}
DicEntry::DicEntry(float v) : type_(EntryType::FLOAT), f_(v) {}
DicEntry::DicEntry(std::string v) : type_(EntryType::STRING), s_(std::move(v)) {}
// A null pointer would make every later read of d() or l() a crash; it stands for an empty value.
DicEntry::DicEntry(DictionaryPtr v)
    : type_(EntryType::DICT), d_(v ? std::move(v) : std::make_shared<Dictionary>()) {}
DicEntry::DicEntry(DicListPtr v)
    : type_(EntryType::LIST), l_(v ? std::move(v) : std::make_shared<DicList>()) {}

// Copies only the member the tag names; for DICT and LIST that is the pointer, so a change made
// through one copy shows in the other.
DicEntry::DicEntry(const DicEntry& other) : type_(other.type_) {
    switch (other.type_) {
        case EntryType::BOOL:
            b_ = other.b_;
            return;
        case EntryType::INT:
            i_ = other.i_;
            return;
        case EntryType::FLOAT:
            f_ = other.f_;
            return;
        case EntryType::STRING:
            s_ = other.s_;
            return;
        case EntryType::DICT:
            d_ = other.d_;
            return;
        case EntryType::LIST:
            l_ = other.l_;
            return;
    }
    throw DataError("Copy constructor: unknown type");
}

DicEntry& DicEntry::operator=(const DicEntry& other) {
    // The copy is made before anything is overwritten, so if it throws, this entry keeps its old
    // value.
    if (this != &other) *this = DicEntry(other);
    return *this;
}

bool DicEntry::b() const {
    if (type_ != EntryType::BOOL) throw DataError("Got uninitialized boolean");
    return b_;
}

int32_t DicEntry::i() const {
    if (type_ != EntryType::INT) throw DataError("Got uninitialized int");
    return i_;
}

float DicEntry::f() const {
    if (type_ != EntryType::FLOAT) throw DataError("Got uninitialized float");
    return f_;
}

const std::string& DicEntry::s() const {
    if (type_ != EntryType::STRING) throw DataError("Got uninitialized string");
    return s_;
}

const DictionaryPtr& DicEntry::dPtr() const {
    if (type_ != EntryType::DICT) throw DataError("Got uninitialized dictionary");
    return d_;
}

const DicListPtr& DicEntry::lPtr() const {
    if (type_ != EntryType::LIST) throw DataError("Got uninitialized list");
    return l_;
}

// Replaces the pointer but leaves the type tag alone; null becomes an empty dictionary, as in the
// constructor.
void DicEntry::d(DictionaryPtr v) {
    d_ = v ? std::move(v) : std::make_shared<Dictionary>();
}
void DicEntry::l(DicListPtr v) {
    l_ = v ? std::move(v) : std::make_shared<DicList>();
}

// The entry being const does not protect the dictionary: callers get a mutable reference to the
// shared object.
Dictionary& DicEntry::d() const {
    return *dPtr();
}
DicList& DicEntry::l() const {
    return *lPtr();
}

DicEntry DicEntry::MakeInvalidForTest() {
    return DicEntry();
}

}  // namespace kx
