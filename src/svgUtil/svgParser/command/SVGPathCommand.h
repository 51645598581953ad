#pragma once
// Path commands read from path data and from the SVG object elements. Each keeps
// its letter and whether it is absolute; consumers resolve relative coordinates
// and the one-axis lines against their own pen. Lines and curves derive from the
// move command, so "is a move" also holds for them; `type` tells them apart.
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svgUtil/svgParser/Matrix.h"

namespace tristate {

class SVGPathCommand {
public:
    SVGPathCommand(std::string type, bool absolute, std::string_view shortClassName);
    virtual ~SVGPathCommand() = default;
    SVGPathCommand(const SVGPathCommand&) = delete;
    SVGPathCommand& operator=(const SVGPathCommand&) = delete;

    std::string type;  // the letter as written, or "rect", "circle", "ellipse"
    bool absolute = false;
    std::string_view shortClassName;  // a literal: commands are many, so no copy each

    virtual void dispose() {}
    // "[ClassName]" followed by the command's values.
    std::string toString() const;

protected:
    virtual std::string getParamStr() const;
    static std::string paramToStr(const char* name, double value);
};

using SVGPathCommandList = std::vector<std::unique_ptr<SVGPathCommand>>;

class SVGMoveToCommand : public SVGPathCommand {
public:
    SVGMoveToCommand(std::string type, double x, double y);
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();

protected:
    SVGMoveToCommand(std::string type, double x, double y, std::string_view shortClassName);
    std::string getParamStr() const override;
};

// L and l; also H and h (value in x, y = 0) and V and v (value in y, x = 0).
class SVGLineToCommand : public SVGMoveToCommand {
public:
    SVGLineToCommand(std::string type, double x, double y);
};

class SVGCurveToCubicCommand : public SVGMoveToCommand {
public:
    SVGCurveToCubicCommand(std::string type, double x1, double y1, double x2, double y2, double x, double y);
    double x1;
    double y1;
    double x2;
    double y2;

protected:
    std::string getParamStr() const override;
};

// Z and z; never absolute.
class SVGClosePathCommand : public SVGPathCommand {
public:
    explicit SVGClosePathCommand(std::string type);
};

class SVGObjectCommand : public SVGPathCommand {
public:
    std::optional<Matrix> transform;  // never set by the parser
    void dispose() override;

protected:
    SVGObjectCommand(std::string type, std::string_view shortClassName);
};

class SVGRectCommand : public SVGObjectCommand {
public:
    SVGRectCommand(double x, double y, double width, double height);
    double x, y, width, height;
};

class SVGCircleCommand : public SVGObjectCommand {
public:
    SVGCircleCommand(double x, double y, double r);
    double x, y, r;
};

class SVGEllipseCommand : public SVGObjectCommand {
public:
    SVGEllipseCommand(double x, double y, double rx, double ry);
    double x, y, rx, ry;
};

}  // namespace tristate
