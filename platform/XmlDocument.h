#pragma once
// A small XML tree read by pugixml: elements with their attributes and text, enough for data files
// such as the language tables. Nothing of pugixml shows outside this layer.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in file order
    std::string text;                                             // the element's own text content
    std::vector<XmlElement> children;

    // The attribute's value, none when absent.
    std::optional<std::string> Attribute(std::string_view key) const;
};

class XmlDocument {
public:
    // Parses text; on malformed XML returns none and sets error to pugixml's description with the
    // byte offset.
    static std::optional<XmlElement> Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace kx
