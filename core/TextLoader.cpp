#include "core/TextLoader.h"

#include <locale.h>
#include <stdlib.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Log.h"

namespace kx {

namespace {

// Class-level state of the reader and the writer: one LoadText or SaveText at a time.
Dictionary* pDictionaryVar = nullptr;
std::string pCurrentParseSetName;
std::string_view pText;
// Positions are size_t rather than 32-bit so that no text length can wrap them.
std::size_t pProgress = 0;
std::size_t pTextLength = 0;
std::string pSaveString;
// Name's dictionary while a set block is open (saves a lookup per property).
Dictionary* pCurrentSet = nullptr;
// Nesting of inline dictionaries; bounded so that hostile text cannot exhaust the stack.
int pDepth = 0;
constexpr int kMaxDepth = 100;

// Character classes, one table lookup per character in the hot loops.
enum : uint8_t { kWhite = 1, kLineEnd = 2, kBaseStop = 4, kIdStop = 8 };

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> c{};
    c[' '] = kWhite | kIdStop;
    c['\t'] = kWhite | kIdStop;
    c['\r'] = kLineEnd | kBaseStop | kIdStop;
    c['\n'] = kLineEnd | kBaseStop | kIdStop;
    c[','] = kBaseStop | kIdStop;
    c[']'] = kBaseStop;
    c['/'] = kBaseStop;
    return c;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline uint8_t ClassAt(std::size_t pos) {
    return kClasses[static_cast<unsigned char>(pText[pos])];
}
inline bool AtEnd() {
    return pProgress >= pTextLength;
}
inline bool CharIs(char c) {
    return pProgress < pTextLength && pText[pProgress] == c;
}

[[noreturn]] void FailNoLineFeed() {
    throw DataError("No Line Feed (/n) after a Carriage Return (/r)");
}

// The text from ten characters before the position to ten after it, clamped to the text.
std::string_view Surroundings() {
    std::size_t from = pProgress >= 10 ? pProgress - 10 : 0;
    std::size_t to = std::min(pTextLength, pProgress + 10);
    if (from > to) from = to;
    return pText.substr(from, to - from);
}

[[noreturn]] void FailDidNotRead(std::string_view expected) {
    std::string message = "Did not read ";
    message.append(expected).append(" in the following ").append(Surroundings());
    throw DataError(message);
}

void pSkipWhiteSpace() {
    while (pProgress < pTextLength && (ClassAt(pProgress) & kWhite)) ++pProgress;
}

// Consumes a line break standing here. A CR must be followed by LF.
bool pTestForNewLine() {
    if (AtEnd()) return false;
    char c = pText[pProgress];
    if (c == '\n') {
        ++pProgress;
        return true;
    }
    if (c == '\r') {
        if (pProgress + 1 < pTextLength && pText[pProgress + 1] == '\n') {
            pProgress += 2;
            return true;
        }
        FailNoLineFeed();
    }
    return false;
}

bool pTestForString(std::string_view expected) {
    return pText.substr(pProgress).starts_with(expected);
}

// Whether expected stands in the rest of the line, before its end or a "//".
bool pTestForStringWithinLine(std::string_view expected) {
    std::size_t end = pProgress;
    while (end < pTextLength && !(ClassAt(end) & kLineEnd)) ++end;
    std::string_view line = pText.substr(pProgress, end - pProgress);
    if (std::size_t comment = line.find("//"); comment != std::string_view::npos)
        line = line.substr(0, comment);
    return line.find(expected) != std::string_view::npos;
}

void pReadString(std::string_view expected) {
    if (!pTestForString(expected)) FailDidNotRead(expected);
    pProgress += expected.size();
}

// Advances past the end of the line: the next CR LF or LF, or the end of the text.
void pSkipUntilNewLine() {
    while (pProgress < pTextLength && !(ClassAt(pProgress) & kLineEnd)) ++pProgress;
    if (AtEnd()) return;
    if (pText[pProgress] == '\r') {
        // A lone CR would otherwise swallow the first character of the next line.
        if (pProgress + 1 >= pTextLength || pText[pProgress + 1] != '\n') FailNoLineFeed();
        ++pProgress;
    }
    ++pProgress;
}

// An identifier or key: up to space, tab, ",", a line break, stop or the end of the text.
std::string_view pGetIdentifier(char stop = '\0') {
    std::size_t start = pProgress;
    while (pProgress < pTextLength && !(ClassAt(pProgress) & kIdStop) && pText[pProgress] != stop)
        ++pProgress;
    if (pProgress == start) throw DataError("Failed to read identifier at character ");
    return pText.substr(start, pProgress - start);
}

std::string_view pRemoveTrailingWhiteSpace(std::string_view value) {
    std::size_t n = value.size();
    while (n > 0 && (value[n - 1] == ' ' || value[n - 1] == '\t')) --n;
    return value.substr(0, n);
}

// Up to a line break, ",", "]", "//" or the end of the text; trailing white removed.
std::string_view pGetBaseValue() {
    std::size_t start = pProgress;
    std::size_t end;
    for (;;) {
        while (pProgress < pTextLength && !(ClassAt(pProgress) & kBaseStop)) ++pProgress;
        if (pProgress < pTextLength && pText[pProgress] == '/') {
            if (pProgress + 1 < pTextLength && pText[pProgress + 1] == '/') {
                end = pProgress;
                ++pProgress;  // the first "/" is dropped; the second ends the value
                break;
            }
            ++pProgress;
            continue;
        }
        end = pProgress;
        break;
    }
    return pRemoveTrailingWhiteSpace(pText.substr(start, end - start));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number with "." as decimal point and an optional exponent (the whole text).
bool IsDecimalNumber(const char* p, const char* end) {
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* mantissa = p;
    while (p < end && IsDigit(*p)) ++p;
    std::size_t digits = static_cast<std::size_t>(p - mantissa);
    if (p < end && *p == '.') {
        ++p;
        const char* fraction = p;
        while (p < end && IsDigit(*p)) ++p;
        digits += static_cast<std::size_t>(p - fraction);
    }
    if (digits == 0) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        const char* exponent = p;
        while (p < end && IsDigit(*p)) ++p;
        if (p == exponent) return false;
    }
    return p == end;
}

// INT, then FLOAT, then BOOL, else STRING (the text unchanged).
DicEntry pTypeBaseValue(std::string_view text) {
    if (!text.empty()) {
        const char* begin = text.data();
        const char* end = begin + text.size();
        // from_chars takes "-" but not "+"; "+-1" is no number.
        const char* number = begin + (*begin == '+');
        bool signed_twice = number != begin && number < end && (*number == '-' || *number == '+');
        if (!signed_twice) {
            int32_t integer;
            auto [intEnd, intError] = std::from_chars(number, end, integer);
            if (intError == std::errc() && intEnd == end) return DicEntry(integer);
            // Out of the 32-bit range, or with a point or exponent: a FLOAT when it is a number.
            if (IsDecimalNumber(begin, end)) {
                float value;
                auto [floatEnd, floatError] = std::from_chars(number, end, value);
                if (floatError == std::errc() && floatEnd == end) return DicEntry(value);
                if (floatError == std::errc::result_out_of_range) {
                    // Rare: strtof tells underflow (a tiny or zero float) from overflow. The C
                    // locale keeps "." the decimal point whatever the process locale is.
                    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
                    std::string copy(number, end);
                    float parsed = strtof_l(copy.c_str(), nullptr, cLocale);
                    // Too large for a float: not a number this format can hold, so it stays text.
                    if (std::isfinite(parsed)) return DicEntry(parsed);
                }
            }
        }
        if (text == "true" || text == "True") return DicEntry(true);
        if (text == "false" || text == "False") return DicEntry(false);
    }
    // An empty base value ([a,,b], or a property with nothing after its name) is the empty STRING.
    return DicEntry(std::string(text));
}

void pParseValue(Dictionary& into, std::string_view name);

// "[" "#" key ":" value { "," "#" key ":" value } "]"; the dictionary is stored before it is filled.
void pParseDict(Dictionary& into, std::string_view name) {
    if (++pDepth > kMaxDepth) {
        std::string message = "Dictionaries nested deeper than 100 levels in the following ";
        throw DataError(message.append(Surroundings()));
    }
    ++pProgress;  // "["
    auto dict = std::make_shared<Dictionary>();
    Dictionary& d = *dict;
    into.set(std::string(name), DicEntry(std::move(dict)));
    for (;;) {
        pSkipWhiteSpace();
        pReadString("#");
        std::string_view key = pGetIdentifier(':');
        pSkipWhiteSpace();
        pReadString(":");
        pSkipWhiteSpace();
        pParseValue(d, key);
        pSkipWhiteSpace();
        if (!CharIs(',')) break;
        ++pProgress;
    }
    pSkipWhiteSpace();
    pReadString("]");
    --pDepth;
}

// "[" base values separated by "," "]"; "[]" is the empty list.
void pParseList(Dictionary& into, std::string_view name) {
    ++pProgress;  // "["
    auto list = std::make_shared<DicList>();
    DicList& l = *list;
    into.set(std::string(name), DicEntry(std::move(list)));
    pSkipWhiteSpace();
    if (CharIs(']')) {
        ++pProgress;
        return;
    }
    for (;;) {
        pSkipWhiteSpace();
        l.push_back(pTypeBaseValue(pGetBaseValue()));
        pSkipWhiteSpace();
        if (!CharIs(',')) break;
        ++pProgress;
    }
    pSkipWhiteSpace();
    pReadString("]");
}

void pParseValue(Dictionary& into, std::string_view name) {
    if (CharIs('[')) {
        if (pProgress + 1 < pTextLength && pText[pProgress + 1] == '#')
            pParseDict(into, name);
        else
            pParseList(into, name);
        return;
    }
    DicEntry value = pTypeBaseValue(pGetBaseValue());
    into.set(std::string(name), std::move(value));
}

void pParseLine() {
    pSkipWhiteSpace();
    if (pTestForNewLine()) return;
    if (pTestForString("//")) {
        pSkipUntilNewLine();
        return;
    }
    if (pCurrentParseSetName.empty()) {
        if (pTestForStringWithinLine("_Begin")) {
            std::string_view name = pGetIdentifier('_');
            pReadString("_Begin");
            auto dict = std::make_shared<Dictionary>();
            pCurrentSet = dict.get();
            // Replaces an earlier entry of that name rather than merging into it.
            pDictionaryVar->set(std::string(name), DicEntry(std::move(dict)));
            pCurrentParseSetName = name;
        } else {
            pSkipWhiteSpace();
            // A last line of stray white without a line break.
            if (pTextLength - pProgress <= 1) {
                pProgress = pTextLength;
                return;
            }
            std::string_view identifier = pGetIdentifier();
            pSkipWhiteSpace();
            pParseValue(*pDictionaryVar, identifier);
        }
    } else {
        std::string_view rest = pText.substr(pProgress);
        if (rest.starts_with(pCurrentParseSetName) &&
            rest.substr(pCurrentParseSetName.size()).starts_with("_End")) {
            pProgress += pCurrentParseSetName.size() + 4;
            pCurrentParseSetName.clear();
            pCurrentSet = nullptr;
        } else {
            std::string_view identifier = pGetIdentifier();
            pSkipWhiteSpace();
            pParseValue(*pCurrentSet, identifier);
        }
    }
    pSkipUntilNewLine();
}

// Clears the reader's state however LoadText ends, so no view into the caller's text outlives it.
struct ReadStateGuard {
    ~ReadStateGuard() {
        pDictionaryVar = nullptr;
        pCurrentSet = nullptr;
        pCurrentParseSetName.clear();
        pText = {};
        pProgress = pTextLength = 0;
        pDepth = 0;
    }
};

// ---------------------------------------------------------------------------------------------
// Writing

void pSaveProp(const DicEntry& entry, std::string& out, int depth);

void AppendFloat(float value, std::string& out) {
    if (!std::isfinite(value)) throw DataError("Attempted to write a float that is not a finite number.");
    char buffer[32];
    // %G-style with 7 significant digits: fixed for exponents -4..6, else 1.234568E+07.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    bool marked = false;
    for (char* p = buffer; p < end; ++p) {
        if (*p == 'e') *p = 'E';
        if (*p == '.' || *p == 'E') marked = true;
    }
    out.append(buffer, end);
    if (!marked) out.append(".0");  // so that it reads back as a FLOAT
}

void pSaveBaseProp(const DicEntry& entry, std::string& out) {
    switch (entry.type()) {
        case DicEntry::EntryType::BOOL:
            out.append(entry.b() ? "true" : "false");
            return;
        case DicEntry::EntryType::INT: {
            char buffer[16];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, entry.i());
            out.append(buffer, end);
            return;
        }
        case DicEntry::EntryType::FLOAT:
            AppendFloat(entry.f(), out);
            return;
        case DicEntry::EntryType::STRING:
            out.append(entry.s());
            return;
        default:
            return;
    }
}

void pSaveDict(const Dictionary& dict, std::string& out, int depth) {
    if (dict.empty())
        throw DataError("Attempted to write an empty dictionary, this is currently not possible.");
    // A dictionary that holds itself would never end.
    if (depth > kMaxDepth)
        throw DataError("Attempted to write dictionaries nested more than 100 levels deep.");
    out.push_back('[');
    bool first = true;
    for (const auto& [key, value] : dict) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back('#');
        out.append(key);
        out.push_back(':');
        pSaveProp(value, out, depth + 1);
    }
    out.push_back(']');
}

void pSaveList(const DicList& list, std::string& out, int depth) {
    out.push_back('[');
    bool first = true;
    for (const DicEntry& element : list) {
        if (!first) out.push_back(',');
        first = false;
        pSaveProp(element, out, depth + 1);
    }
    out.push_back(']');
}

void pSaveProp(const DicEntry& entry, std::string& out, int depth) {
    switch (entry.type()) {
        case DicEntry::EntryType::DICT:
            pSaveDict(entry.d(), out, depth);
            return;
        case DicEntry::EntryType::LIST:
            pSaveList(entry.l(), out, depth);
            return;
        default:
            pSaveBaseProp(entry, out);
            return;
    }
}

void pSaveMainProp(const std::string& name, const DicEntry& entry) {
    pSaveString.append(name);
    pSaveString.push_back(' ');
    pSaveProp(entry, pSaveString, 0);
    pSaveString.append("\r\n");
}

}  // namespace

TextLoader::TextLoader() {
    throw DataError("There's no need to create an instance of this class. Use TextLoader.loadText instead.");
}

void TextLoader::LoadText(std::string_view text, Dictionary& target) {
    ReadStateGuard guard;
    pDictionaryVar = &target;
    pCurrentParseSetName.clear();
    pCurrentSet = nullptr;
    pText = text;
    pProgress = 0;
    pTextLength = text.size();
    pDepth = 0;
    while (pProgress < pTextLength) pParseLine();
}

std::string TextLoader::SaveText(const Dictionary& source) {
    const DicEntry* list = source.find("SaveList");
    if (!list) throw DataError("TextLoader::saveText, no save list was given or found");
    std::vector<std::string> saveList;
    for (const DicEntry& element : list->l()) saveList.push_back(element.s());
    return SaveText(source, saveList);
}

std::string TextLoader::SaveText(const Dictionary& source, const std::vector<std::string>& saveList) {
    pSaveString.clear();
    for (const std::string& name : saveList) {
        const DicEntry* entry = source.find(name);
        if (!entry) {
            Log::Error("TextLoader::saveText, property " + name +
                       " was not found in given dictionary! Saving of this property is skipped.");
            continue;
        }
        pSaveMainProp(name, *entry);
    }
    std::string text = std::move(pSaveString);
    pSaveString.clear();
    return text;
}

std::string TextLoader::ValueText(const DicEntry& entry) {
    std::string text;
    pSaveProp(entry, text, 0);
    return text;
}

}  // namespace kx
