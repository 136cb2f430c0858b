#pragma once
// Reading of the asset recipes (sound and texture JSON): every value is checked, every key must be
// known, and every error names the file, the entry and the key. Included only by the recipe renderers'
// sources, so nlohmann::json stays out of the public headers.
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

class RecipeObject {
public:
    // Parses recipe text; a syntax error names the source.
    static nlohmann::json Parse(std::string_view text, std::string_view source);

    RecipeObject(const nlohmann::json& value, std::string source, std::string entry);

    bool Has(std::string_view key) const;
    float Number(std::string_view key, float fallback, float min, float max);
    float RequiredNumber(std::string_view key, float min, float max);
    int Int(std::string_view key, int fallback, int min, int max);
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, std::string_view fallback);
    RecipeObject Object(std::string_view key);
    std::vector<RecipeObject> Objects(std::string_view key);  // an array of objects; empty when absent
    // An object of named objects, in their written order; empty when absent.
    std::vector<std::pair<std::string, RecipeObject>> Members(std::string_view key);
    // An array of numbers of the given size range, each in [min, max].
    std::vector<float> Numbers(std::string_view key, size_t minSize, size_t maxSize, float min, float max);
    // A key holding any JSON value (the caller checks it and reports through Fail).
    const nlohmann::json& Raw(std::string_view key);

    template <class E>
    E Choice(std::string_view key, E fallback, std::initializer_list<std::pair<std::string_view, E>> names) {
        if (!Has(key)) return fallback;
        std::string s = String(key, "");
        std::string known;
        for (const auto& [name, value] : names) {
            if (s == name) return value;
            known += known.empty() ? "" : ", ";
            known += name;
        }
        Fail(key, "unknown value \"" + s + "\" (expected one of " + known + ")");
    }

    // Every key of the object must have been read: a misspelt key is an error, not a silent default.
    void Finish() const;

    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;
    [[noreturn]] void FailEntry(std::string_view problem) const;

    const std::string& source() const { return source_; }
    const std::string& entry() const { return entry_; }
    const nlohmann::json& value() const { return value_; }

private:
    const nlohmann::json& Get(std::string_view key);
    std::string Child(std::string_view name) const;

    const nlohmann::json& value_;
    std::string source_;
    std::string entry_;
    std::set<std::string, std::less<>> used_;
};

}  // namespace kx
