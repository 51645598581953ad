#pragma once
// Base of the drawable elements of a layer: params from the `desc` child (a
// JSON object, empty when there is none), a name from `title`, and the
// element's geometry as path commands.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "engine/formats/Value.h"

#include "svgUtil/svgParser/SVGBaseClass.h"
#include "svgUtil/svgParser/command/SVGPathCommand.h"

namespace tristate {

class SVGGraphic : public SVGBaseClass {
public:
    explicit SVGGraphic(std::string shortClassName);

    // Always a JSON object once read.
    engine::formats::Value params = engine::formats::Value::object();
    std::optional<std::string> name;
    SVGPathCommandList commands;

    void parseSVG(const pugi::xml_node& node, const Matrix* parentTransform = nullptr) override;
    void dispose() override;
    // The class, the id and the title, for log lines.
    std::string describeElement() const;
    // Path data is read up to the run that passes this many commands (the document's
    // remaining budget, set by its layer before the element is read).
    std::size_t commandLimit = std::numeric_limits<std::size_t>::max();

protected:
    bool setParam(std::string_view name, const pugi::xml_node& child) override;
    // Builds `commands` from the fields just read.
    virtual void parseCommands() {}

private:
    std::optional<engine::formats::Value> readParams_;
    std::string paramsError_;
};

}  // namespace tristate
