#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kx {

// The saved progress strings of the game state (missions, weapons): a JSON object of records, each
// an object of boolean and integer fields, with every "," of the JSON text stored as "." so that the
// string stays one base value of the text format (where "," would end it). The swap also rewrites
// every "." inside the JSON, so only booleans, integers and names without "." or "," survive it: a
// float would come back broken. The saved record fields are booleans and integers only.
// The literal "Dynamic" means that nothing is stored.
class ProgressJson {
public:
    static constexpr std::string_view kDynamic = "Dynamic";

    using Value = std::variant<bool, int32_t>;
    struct Field {
        std::string name;
        Value value;
        bool operator==(const Field&) const = default;
    };
    struct Record {
        std::string name;  // "Mission3", "Weapon2"
        std::vector<Field> fields;
        bool operator==(const Record&) const = default;
    };

    // The stored form: compact JSON, members and fields in the given order, "," written as ".".
    static std::string Encode(const std::vector<Record>& records);
    // The records of a stored string in their stored order; none for "Dynamic". Throws DataError
    // naming `what` (e.g. "MissionProgress") when the text is not an object of such records.
    static std::vector<Record> Decode(std::string_view text, std::string_view what);

    // A field value as the record's kind: integers from booleans (1, 0) and booleans from integers
    // (non-zero), as the loaders convert.
    static int32_t AsInt(const Value& value);
    static bool AsBool(const Value& value);
};

}  // namespace kx
