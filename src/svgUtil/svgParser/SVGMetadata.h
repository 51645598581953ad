#pragma once
// The level settings of a document: a JSON object read from a `description`
// element inside the metadata.
#include <optional>

#include "engine/formats/Value.h"

#include "svgUtil/svgParser/SVGBaseClass.h"

namespace tristate {

class SVGMetadata : public SVGBaseClass {
public:
    SVGMetadata() : SVGBaseClass("SVGMetadata") {}

    std::optional<engine::formats::Value> description;

    void dispose() override;

protected:
    bool setParam(std::string_view name, const pugi::xml_node& child) override;
};

}  // namespace tristate
