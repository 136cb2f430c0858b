#include "core/DicEntry.h"

#include <string>

namespace kx {

// ---------------------------------------------------------------------------------------------
// Dictionary

const DicEntry* Dictionary::find(std::string_view key) const {
    for (const Item& item : items_)
        if (item.first == key) return &item.second;
    return nullptr;
}

DicEntry* Dictionary::find(std::string_view key) {
    for (Item& item : items_)
        if (item.first == key) return &item.second;
    return nullptr;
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

void Dictionary::set(std::string key, DicEntry value) {
    if (DicEntry* entry = find(key)) {
        *entry = std::move(value);
        return;
    }
    items_.emplace_back(std::move(key), std::move(value));
}

bool Dictionary::erase(std::string_view key) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->first == key) {
            items_.erase(it);
            return true;
        }
    }
    return false;
}

void Dictionary::clear() {
    items_.clear();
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

void DicEntry::d(DictionaryPtr v) {
    d_ = v ? std::move(v) : std::make_shared<Dictionary>();
}
void DicEntry::l(DicListPtr v) {
    l_ = v ? std::move(v) : std::make_shared<DicList>();
}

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
