/*
 * Looks keys up in a data dictionary and turns failures into DataErrors that say where the data is
 * wrong. The Read functions go through the ReadKey template, which fetches the entry with
 * RequireKey and then runs a small lambda to convert it. A missing key throws from RequireKey
 * outside ReadKey's try block, so its message is not wrapped a second time; a DataError from the
 * conversion is caught and rebuilt by KeyErrorMessage.
 */
#include "core/KeyReader.h"

namespace kx {

std::string KeyErrorMessage(std::string_view context, std::string_view key, std::string_view message) {
    std::string text;
    if (!context.empty()) text.append(context).append(": ");
    text.append("key \"").append(key).append("\": ").append(message);
    return text;
}

namespace {

// Being noreturn, it lets both RequireKey overloads dereference the entry right after their null
// check.
[[noreturn]] void ThrowMissing(std::string_view context, std::string_view key) {
    std::string text;
    if (!context.empty()) text.append(context).append(": ");
    text.append("missing key \"").append(key).append("\"");
    throw DataError(text);
}

}  // namespace

const DicEntry& RequireKey(const Dictionary& dict, std::string_view key, std::string_view context) {
    const DicEntry* entry = dict.find(key);
    if (!entry) ThrowMissing(context, key);
    return *entry;
}

// The mutable twin: writes through the returned reference change the dictionary's own entry.
DicEntry& RequireKey(Dictionary& dict, std::string_view key, std::string_view context) {
    DicEntry* entry = dict.find(key);
    if (!entry) ThrowMissing(context, key);
    return *entry;
}

bool ReadBool(const Dictionary& dict, std::string_view key, std::string_view context) {
    return ReadKey(dict, key, context, [](const DicEntry& e) { return e.b(); });
}
int32_t ReadInt(const Dictionary& dict, std::string_view key, std::string_view context) {
    return ReadKey(dict, key, context, [](const DicEntry& e) { return e.i(); });
}
float ReadFloat(const Dictionary& dict, std::string_view key, std::string_view context) {
    return ReadKey(dict, key, context, [](const DicEntry& e) { return e.f(); });
}
std::string ReadString(const Dictionary& dict, std::string_view key, std::string_view context) {
    return ReadKey(dict, key, context, [](const DicEntry& e) { return e.s(); });
}
// Changes made through the returned pointer show in the source dictionary too.
DictionaryPtr ReadDict(const Dictionary& dict, std::string_view key, std::string_view context) {
    return ReadKey(dict, key, context, [](const DicEntry& e) { return e.dPtr(); });
}
DicListPtr ReadList(const Dictionary& dict, std::string_view key, std::string_view context) {
    return ReadKey(dict, key, context, [](const DicEntry& e) { return e.lPtr(); });
}

}  // namespace kx
