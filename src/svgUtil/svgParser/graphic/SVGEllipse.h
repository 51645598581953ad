#pragma once
#include <limits>

#include "svgUtil/svgParser/graphic/SVGGraphic.h"

namespace tristate {

// An ellipse: centre and radii; a non-zero `r` sets both radii.
class SVGEllipse : public SVGGraphic {
public:
    SVGEllipse() : SVGGraphic("SVGEllipse") {}
    double cx = std::numeric_limits<double>::quiet_NaN();
    double cy = std::numeric_limits<double>::quiet_NaN();
    double r = std::numeric_limits<double>::quiet_NaN();
    double rx = std::numeric_limits<double>::quiet_NaN();
    double ry = std::numeric_limits<double>::quiet_NaN();

protected:
    bool setAttribute(std::string_view name, const char* value) override;
    void parseCommands() override;
};

}  // namespace tristate
