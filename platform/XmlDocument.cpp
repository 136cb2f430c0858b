/*
 * Turns XML text into a tree of XmlElement that owns all its strings, so nothing in the result
 * points into the pugixml document, which dies when Parse returns.
 */
#include "platform/XmlDocument.h"

#include <pugixml.hpp>

namespace kx {

// Scans in file order; if a key occurs twice, the first one wins.
std::optional<std::string> XmlElement::Attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return v;
    return std::nullopt;
}

namespace {

// Recurses once per nesting level. Text and CDATA pieces are joined even across child elements: x,
// a child, then y gives "xy". Comments are dropped.
XmlElement Convert(const pugi::xml_node& node) {
    XmlElement element;
    element.name = node.name();
    for (const pugi::xml_attribute& a : node.attributes())
        element.attributes.emplace_back(a.name(), a.value());
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            element.children.push_back(Convert(child));
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            element.text += child.value();
    }
    return element;
}

}  // namespace

std::optional<XmlElement> XmlDocument::Parse(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!result) {
        if (error) *error = std::string(result.description()) + " at byte " + std::to_string(result.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        if (error) *error = "no root element";
        return std::nullopt;
    }
    return Convert(root);
}

}  // namespace kx
