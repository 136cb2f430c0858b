/*
 * Converts progress records to and from a compact text: a JSON object of objects whose commas are
 * written as dots. Encode swaps the characters after dumping and Decode swaps them back before
 * parsing. The swap covers the whole text, so record and field names must contain neither commas
 * nor dots. Values are booleans or 32-bit integers; with anything else Decode throws a DataError
 * that starts with the caller's label.
 */
#include "core/ProgressJson.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/DataError.h"

namespace kx {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(std::string_view what, const std::string& message) {
    throw DataError(std::string(what) + ": " + message);
}

}  // namespace

std::string ProgressJson::Encode(const std::vector<Record>& records) {
    Json root = Json::object();
    for (const Record& record : records) {
        Json fields = Json::object();
        // The visitor keeps each value's own type, so true is written as true and not as 1.
        for (const Field& field : record.fields)
            std::visit([&](auto v) { fields[field.name] = v; }, field.value);
        root[record.name] = std::move(fields);
    }
    std::string text = root.dump();
    // {"A":{"x":1,"y":true}} becomes {"A":{"x":1."y":true}}.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::vector<ProgressJson::Record> ProgressJson::Decode(std::string_view text, std::string_view what) {
    if (text == kDynamic) return {};
    std::string json(text);
    // A fraction cannot survive this: 1.5 turns into 1,5 and the parse fails.
    std::replace(json.begin(), json.end(), '.', ',');
    const Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) Fail(what, "not a JSON text: \"" + std::string(text) + "\"");
    if (!root.is_object()) Fail(what, "not a JSON object: \"" + std::string(text) + "\"");
    std::vector<Record> records;
    for (const auto& [name, fields] : root.items()) {
        if (!fields.is_object()) Fail(what, "member \"" + name + "\" is not an object");
        Record record{name, {}};
        for (const auto& [fieldName, value] : fields.items()) {
            if (value.is_boolean()) {
                record.fields.push_back({fieldName, value.get<bool>()});
            } else if (value.is_number_integer()) {
                // Unsigned values are capped before the cast; otherwise 18446744073709551615 would
                // wrap to -1 and pass the range check below.
                const int64_t wide = value.is_number_unsigned()
                                         ? int64_t(std::min<uint64_t>(value.get<uint64_t>(), INT64_MAX))
                                         : value.get<int64_t>();
                if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
                    Fail(what, name + "." + fieldName + " is out of the 32-bit range");
                record.fields.push_back({fieldName, int32_t(wide)});
            } else {
                Fail(what, name + "." + fieldName + " is neither a boolean nor an integer");
            }
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Lets a field stored as a boolean be read as a number: true gives 1, false gives 0.
int32_t ProgressJson::AsInt(const Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    return std::get<int32_t>(value);
}

bool ProgressJson::AsBool(const Value& value) {
    // Any nonzero integer counts as true, so 2 and -1 do as well.
    if (const int32_t* i = std::get_if<int32_t>(&value)) return *i != 0;
    return std::get<bool>(value);
}

}  // namespace kx
