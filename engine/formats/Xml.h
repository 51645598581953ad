#pragma once
// XML documents through pugixml (level documents, atlas descriptions, particle settings).
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace engine::formats {

struct XmlResult {
    std::shared_ptr<pugi::xml_document> document;  // null on failure
    std::string error;                             // "NAME:LINE:COLUMN: message"; empty on success
    bool ok() const { return error.empty(); }
};

XmlResult parseXml(std::string_view text, std::string_view name = "xml");
XmlResult loadXmlFile(const std::string& path);

}  // namespace engine::formats
