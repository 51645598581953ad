#pragma once
#include <limits>

#include "svgUtil/svgParser/graphic/SVGGraphic.h"

namespace tristate {

// A rect: its corner and size before any transform; one rect command.
class SVGRect : public SVGGraphic {
public:
    SVGRect() : SVGRect("SVGRect") {}
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();
    double width = std::numeric_limits<double>::quiet_NaN();
    double height = std::numeric_limits<double>::quiet_NaN();

protected:
    explicit SVGRect(std::string shortClassName) : SVGGraphic(std::move(shortClassName)) {}
    bool setAttribute(std::string_view name, const char* value) override;
    void parseCommands() override;
};

}  // namespace tristate
