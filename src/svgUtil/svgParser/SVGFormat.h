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

    // What one level document may hold, far above the heaviest level, so that reading and
    // building a level has a bounded cost: a larger document is refused whole.
    static constexpr std::size_t kMaxDocumentBytes = std::size_t{8} << 20;
    static constexpr std::size_t kMaxElements = 50000;
    static constexpr std::size_t kMaxPathCommands = 500000;

    std::string version;
    double width = std::numeric_limits<double>::quiet_NaN();
    double height = std::numeric_limits<double>::quiet_NaN();
    std::unique_ptr<SVGMetadata> metadata;
    std::vector<std::unique_ptr<SVGLayer>> layers;
    std::size_t layersCount() const { return layers.size(); }
    // Set when the document passed a limit (the reason); it then holds no layers.
    std::string refusal;

    // Reads the whole document below the given root element; refusal is set (with a log
    // line) when it holds more elements or path commands than a level may.
    static std::unique_ptr<SVGFormat> fromRoot(const pugi::xml_node& root);
    // Parses the text as XML and reads it. Logs and returns the error on failure (a text
    // beyond kMaxDocumentBytes and a refused document are failures too).
    static SVGReadResult fromText(std::string_view text);

    // The last layer with exactly this label, or null.
    SVGLayer* getLayerByName(std::string_view label) const;

    void dispose() override;

protected:
    bool setAttribute(std::string_view name, const char* value) override;
    bool setParam(std::string_view name, const pugi::xml_node& child) override;

private:
    SVGReadBudget budget_{kMaxElements, kMaxPathCommands};
};

}  // namespace tristate
