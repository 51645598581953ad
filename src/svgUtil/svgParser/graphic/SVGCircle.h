#pragma once
#include <limits>

#include "svgUtil/svgParser/graphic/SVGGraphic.h"

namespace tristate {

// A circle: centre and radius before any transform; one circle command.
class SVGCircle : public SVGGraphic {
public:
    SVGCircle() : SVGGraphic("SVGCircle") {}
    double cx = std::numeric_limits<double>::quiet_NaN();
    double cy = std::numeric_limits<double>::quiet_NaN();
    double r = std::numeric_limits<double>::quiet_NaN();

protected:
    bool setAttribute(std::string_view name, const char* value) override;
    void parseCommands() override;
};

}  // namespace tristate
