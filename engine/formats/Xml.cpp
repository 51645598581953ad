/*
 * Parses XML text or a file into a shared pugixml document, turning a failure into a positioned
 * error and leaving the document null.
 */
#include "engine/formats/Xml.h"

#include "engine/formats/TextPosition.h"

namespace engine::formats {

XmlResult parseXml(std::string_view text, std::string_view name) {
    XmlResult r;
    auto doc = std::make_shared<pugi::xml_document>();
    // The declaration is kept as a node of its own, so callers should start from
    // document_element(), not the first child. load_buffer copies the text, which need not outlive
    // the call.
    auto parsed = doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    if (!parsed) {
        std::size_t offset = parsed.offset < 0 ? 0 : static_cast<std::size_t>(parsed.offset);
        r.error = positionedError(name, text, offset, parsed.description());
        return r;
    }
    if (!doc->document_element()) {
        r.error = positionedError(name, text, 0, "no root element");
        return r;
    }
    r.document = std::move(doc);
    return r;
}

XmlResult loadXmlFile(const std::string& path) {
    std::string bytes, error;
    if (!readWholeFile(path, bytes, error)) {
        XmlResult r;
        r.error = error;
        return r;
    }
    return parseXml(bytes, path);
}

}  // namespace engine::formats
