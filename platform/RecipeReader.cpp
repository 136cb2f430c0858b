/*
 * Reads JSON objects through checked, typed getters that throw on a bad value. Parse turns text
 * into JSON, a RecipeObject wraps one object of it, and nested objects get wrappers of their own
 * with a longer path for messages. Getters record the keys they read, and Finish, called after the
 * last read, rejects a key that was not. Wrappers refer to the parsed JSON without copying it, so
 * it must outlive them.
 */
#include "platform/RecipeReader.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace kx {

using nlohmann::json;

json RecipeObject::Parse(std::string_view text, std::string_view source) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        throw std::runtime_error(std::string(source) + ": not valid JSON: " + e.what());
    }
}

// value_ is bound as a reference, so passing a temporary would leave it dangling once the
// statement ends.
RecipeObject::RecipeObject(const json& value, std::string source, std::string entry)
    : value_(value), source_(std::move(source)), entry_(std::move(entry)) {
    if (!value_.is_object()) FailEntry("expected an object");
}

// Does not count as reading the key; Finish still rejects a key that was only tested.
bool RecipeObject::Has(std::string_view key) const {
    return value_.contains(key);
}

// The one place where a key is recorded as read, so a getter that reached the JSON another way
// would make Finish reject a valid key.
const json& RecipeObject::Get(std::string_view key) {
    if (!Has(key)) Fail(key, "missing");
    used_.emplace(key);
    return value_.find(key).value();
}

void RecipeObject::Fail(std::string_view key, std::string_view problem) const {
    throw std::runtime_error(source_ + ": " + entry_ + ": key '" + std::string(key) +
                             "': " + std::string(problem));
}

void RecipeObject::FailEntry(std::string_view problem) const {
    throw std::runtime_error(source_ + ": " + entry_ + ": " + std::string(problem));
}

static std::string Range(float min, float max) {
    std::ostringstream s;
    s << "[" << min << ", " << max << "]";
    return s.str();
}

// The fallback is returned as it is, without a check against min and max.
float RecipeObject::Number(std::string_view key, float fallback, float min, float max) {
    if (!Has(key)) return fallback;
    return RequiredNumber(key, min, max);
}

float RecipeObject::RequiredNumber(std::string_view key, float min, float max) {
    if (!Has(key)) Fail(key, "missing");
    const json& v = Get(key);
    if (!v.is_number()) Fail(key, "expected a number");
    float f = v.get<float>();
    // The isfinite test is needed on its own, since NaN compares false with both bounds and would
    // pass them.
    if (!std::isfinite(f) || f < min || f > max) Fail(key, "out of range " + Range(min, max));
    return f;
}

int RecipeObject::Int(std::string_view key, int fallback, int min, int max) {
    if (!Has(key)) return fallback;
    const json& v = Get(key);
    // Goes by how the number is written: 3 is accepted, 3.0 is not.
    if (!v.is_number_integer()) Fail(key, "expected a whole number");
    // Read wide and compared before narrowing; 4294967297 cut straight to a 32-bit int would turn
    // into 1 and could pass the range.
    long long i = v.get<long long>();
    if (i < min || i > max) Fail(key, "out of range " + Range(float(min), float(max)));
    return int(i);
}

bool RecipeObject::Bool(std::string_view key, bool fallback) {
    if (!Has(key)) return fallback;
    const json& v = Get(key);
    if (!v.is_boolean()) Fail(key, "expected true or false");
    return v.get<bool>();
}

std::string RecipeObject::String(std::string_view key, std::string_view fallback) {
    if (!Has(key)) return std::string(fallback);
    const json& v = Get(key);
    if (!v.is_string()) Fail(key, "expected a string");
    return v.get<std::string>();
}

// The key is required here, unlike in Members and Objects. Only the key itself is recorded; the
// returned object tracks its own keys and needs its own Finish.
RecipeObject RecipeObject::Object(std::string_view key) {
    const json& v = Get(key);
    if (!v.is_object()) Fail(key, "expected an object");
    return RecipeObject(v, source_, Child(key));
}

// The root's entry name is left out of paths: under "recipe", "a" stays "a", while under "a[2]",
// "b" becomes "a[2].b".
std::string RecipeObject::Child(std::string_view name) const {
    return entry_ == "recipe" ? std::string(name) : entry_ + "." + std::string(name);
}

std::vector<std::pair<std::string, RecipeObject>> RecipeObject::Members(std::string_view key) {
    std::vector<std::pair<std::string, RecipeObject>> out;
    if (!Has(key)) return out;
    const json& v = Get(key);
    if (!v.is_object()) Fail(key, "expected an object of named entries");
    for (auto it = v.begin(); it != v.end(); ++it) {
        // Checked before the wrapper is built, so the message names the key in this object along
        // with the faulty entry.
        if (!it.value().is_object()) Fail(key, "entry \"" + it.key() + "\" is not an object");
        out.emplace_back(it.key(),
                         RecipeObject(it.value(), source_, Child(std::string(key) + "." + it.key())));
    }
    return out;
}

std::vector<RecipeObject> RecipeObject::Objects(std::string_view key) {
    std::vector<RecipeObject> out;
    if (!Has(key)) return out;
    const json& v = Get(key);
    if (!v.is_array()) Fail(key, "expected an array of objects");
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_object()) Fail(key, "element " + std::to_string(i) + " is not an object");
        // The index goes into the path, so an error in the third element of "a" is reported under
        // "a[2]".
        out.emplace_back(v[i], source_, Child(std::string(key) + "[" + std::to_string(i) + "]"));
    }
    return out;
}

// The key is required, and one bad element rejects the whole array. Sizes 3 and 3 give the message
// "an array of 3 numbers", 2 and 4 give "2 to 4 numbers".
std::vector<float> RecipeObject::Numbers(std::string_view key, size_t minSize, size_t maxSize, float min,
                                         float max) {
    const json& v = Get(key);
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize)
        Fail(key, "expected an array of " + std::to_string(minSize) +
                      (minSize == maxSize ? "" : " to " + std::to_string(maxSize)) + " numbers");
    std::vector<float> out;
    for (const json& e : v) {
        if (!e.is_number()) Fail(key, "expected numbers only");
        float f = e.get<float>();
        if (!std::isfinite(f) || f < min || f > max) Fail(key, "value out of range " + Range(min, max));
        out.push_back(f);
    }
    return out;
}

// Counts as a read of the whole value, so Finish does not look at what is inside it.
const json& RecipeObject::Raw(std::string_view key) {
    if (!Has(key)) Fail(key, "missing");
    return Get(key);
}

// Checks this object's direct keys and throws at the first unread one. Optional keys must be read
// before this call even when their value goes unused.
void RecipeObject::Finish() const {
    for (auto it = value_.begin(); it != value_.end(); ++it)
        if (!used_.contains(it.key())) Fail(it.key(), "unknown key");
}

}  // namespace kx
