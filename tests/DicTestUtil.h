/*
 * Gives tests two ways to compare trees of entries: Describe turns a tree into one line of text
 * that reads well in a failure, and Equal compares two trees directly. Each is a pair of
 * overloads, one for a dictionary and one for an entry, that call each other down the tree. That
 * is why one overload of each pair is declared ahead of the other.
 */
#pragma once
#include <string>

#include "core/DicEntry.h"
#include "core/TextLoader.h"

namespace kx::test {

// A compact picture of a tree with every kind spelled out: {A=I:1,B=L[S:x,F:0.5],C=D{k=B:true}}.
inline std::string Describe(const Dictionary& dict);

// Switching on the kind first matters, because an accessor of another kind throws.
inline std::string Describe(const DicEntry& e) {
    switch (e.type()) {
        case DicEntry::EntryType::BOOL:
            return e.b() ? "B:true" : "B:false";
        case DicEntry::EntryType::INT:
            return std::string("I:").append(std::to_string(e.i()));
        case DicEntry::EntryType::FLOAT:
            return std::string("F:").append(TextLoader::ValueText(e));
        case DicEntry::EntryType::STRING:
            return std::string("S:").append(e.s());
        case DicEntry::EntryType::DICT:
            return std::string("D").append(Describe(e.d()));
        case DicEntry::EntryType::LIST: {
            std::string out = "L[";
            for (std::size_t n = 0; n < e.l().size(); ++n)
                out.append(n ? "," : "").append(Describe(e.l()[n]));
            return out + "]";
        }
    }
    // Reached only by an entry whose kind is none of the six above.
    return "?";
}

inline std::string Describe(const Dictionary& dict) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : dict) {
        out.append(first ? "" : ",").append(key).append("=").append(Describe(value));
        first = false;
    }
    return out + "}";
}

// Deep equality: same kinds, same values (floats bit for bit), same keys in the same order.
inline bool Equal(const DicEntry& a, const DicEntry& b);

inline bool Equal(const Dictionary& a, const Dictionary& b) {
    // With the sizes known to be equal, the loop below can test ia alone and ib never passes its
    // end.
    if (a.size() != b.size()) return false;
    // Both dictionaries are walked in step, so {a=1,b=2} and {b=2,a=1} are different.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !Equal(ia->second, ib->second)) return false;
    return true;
}

inline bool Equal(const DicEntry& a, const DicEntry& b) {
    // Kinds are not converted: the int 1 and the float 1.0 are unequal. It also keeps the
    // accessors below valid for both sides.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case DicEntry::EntryType::BOOL:
            return a.b() == b.b();
        case DicEntry::EntryType::INT:
            return a.i() == b.i();
        case DicEntry::EntryType::FLOAT:
            // Text and value must both agree; == alone would take 0.0f and -0.0f as the same.
            return TextLoader::ValueText(a) == TextLoader::ValueText(b) && a.f() == b.f();
        case DicEntry::EntryType::STRING:
            return a.s() == b.s();
        case DicEntry::EntryType::DICT:
            return Equal(a.d(), b.d());
        case DicEntry::EntryType::LIST:
            if (a.l().size() != b.l().size()) return false;
            for (std::size_t n = 0; n < a.l().size(); ++n)
                if (!Equal(a.l()[n], b.l()[n])) return false;
            return true;
    }
    return false;
}

}  // namespace kx::test
