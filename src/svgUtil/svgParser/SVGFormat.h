#pragma once
// A level document: its size, its level settings and its layers. Read from the
// root `svg` element of a parsed XML tree, or from the document's text.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "svgUtil/svgParser/SVGBaseClass.h"
#include "svgUtil/svgParser/SVGLayer.h"
#include "svgUtil/svgParser/SVGMetadata.h"

namespace tristate {

class SVGFormat;

// The outcome of reading a document's text: the document, or an error text
// when the bytes are no XML or the root is not an `svg` element.
struct SVGReadResult {
    std::unique_ptr<SVGFormat> format;
    std::string error;
    bool ok() const { return format != nullptr; }
};

class SVGFormat : public SVGBaseClass {
public:
    SVGFormat() : SVGBaseClass("SVGFormat") {}

    std::string version;
    double width = std::numeric_limits<double>::quiet_NaN();
    double height = std::numeric_limits<double>::quiet_NaN();
    std::unique_ptr<SVGMetadata> metadata;
    std::vector<std::unique_ptr<SVGLayer>> layers;
    std::size_t layersCount() const { return layers.size(); }

    // Reads the whole document below the given root element.
    static std::unique_ptr<SVGFormat> fromRoot(const pugi::xml_node& root);
    // Parses the text as XML and reads it. Logs and returns the error on failure.
    static SVGReadResult fromText(std::string_view text);

    // The last layer with exactly this label, or null.
    SVGLayer* getLayerByName(std::string_view label) const;

    void dispose() override;

protected:
    bool setAttribute(std::string_view name, const char* value) override;
    bool setParam(std::string_view name, const pugi::xml_node& child) override;
};

}  // namespace tristate
