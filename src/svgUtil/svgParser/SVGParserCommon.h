#pragma once
// Path data, transform lists and numbers as the level documents write them.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svgUtil/svgParser/Matrix.h"
#include "svgUtil/svgParser/command/SVGPathCommand.h"

namespace tristate {

struct SVGViewBox {
    double x, y, width, height;
};

struct SVGPreserveAspectRatio {
    bool defer = false;
    std::string align = "xmidymid";
    std::string meetOrSlice = "meet";
};

class SVGParserCommon {
public:
    static SVGPathCommandList parseRectData(double x, double y, double width, double height);
    static SVGPathCommandList parseCircleData(double x, double y, double r);
    static SVGPathCommandList parseEllipseData(double x, double y, double rx, double ry);

    // Commands of M, L, H, V, C and Z (absolute or relative), in order. Groups
    // that run short of numbers are filled with NaN; Q, T, S and A runs are
    // dropped silently and any other letter with a log line. Reading stops after the
    // run that passes maxCommands (the caller refuses such a path).
    static SVGPathCommandList parsePathData(std::string_view d,
                                            std::size_t maxCommands = std::numeric_limits<std::size_t>::max());

    // The numbers in the text, as texts: optional sign, digits with an optional
    // fraction (or a fraction alone), optional exponent with a small e.
    static std::vector<std::string> splitNumericArgs(std::string_view text);

    // One matrix for a transform list; the last item maps a point first.
    static Matrix parseTransformation(std::string_view text);

    static std::optional<SVGViewBox> parseViewBox(std::string_view text);
    static SVGPreserveAspectRatio parsePreserveAspectRatio(std::string_view text);

    // A token from splitNumericArgs as a number.
    static double toNumber(std::string_view token);
    // The decimal number at the start of the text (leading blanks, sign,
    // fraction and exponent in either case allowed; whatever follows is
    // ignored); NaN when the text does not begin with a number.
    static double parseLeadingNumber(std::string_view text);
};

}  // namespace tristate
