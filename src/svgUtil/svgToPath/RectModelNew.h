#pragma once
// The centre, size, rotation and mirror signs of a rect-like level element
// (rect, image, circle, ellipse) placed by its full transform.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "svgUtil/svgParser/Matrix.h"

namespace tristate {

class SVGGraphic;
class SVGRect;
class SVGCircle;
class SVGEllipse;

class RectModelNew {
public:
    std::string name;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;  // radians, within [-pi/2, pi/2]
    double scaleX = 1;    // -1 when the transform mirrors that axis
    double scaleY = 1;

    // A new model; models are never reused, so the free list stays empty.
    static std::unique_ptr<RectModelNew> getRectModelNew(std::string name, double x = 0, double y = 0, double width = 0,
                                                         double height = 0, double rotation = 0, double scaleX = 1,
                                                         double scaleY = 1);
    ~RectModelNew() = default;
    RectModelNew(const RectModelNew&) = delete;
    RectModelNew& operator=(const RectModelNew&) = delete;

    RectModelNew* setParam(std::string name, double x = 0, double y = 0, double width = 0, double height = 0, double rotation = 0,
                           double scaleX = 1, double scaleY = 1);
    // A rect or image, a circle or an ellipse; any other element leaves the model as it is.
    RectModelNew* parseSVGGraphics(const SVGGraphic& element);
    RectModelNew* parseRect(const SVGRect& rect);
    RectModelNew* parseCircle(const SVGCircle& circle);
    RectModelNew* parseEllipse(const SVGEllipse& ellipse);
    // Corner (px, py) and size w x h placed by the transform m; scaling in m is ignored.
    RectModelNew* parseParam(double px, double py, double w, double h, const Matrix& m);

    bool isEmpty() const;
    // First call only: clears the model and lowers allCount.
    void dispose();
    RectModelNew* doNoDispose();
    bool isDisposed() const { return disposed_; }
    std::string toString() const;

    static std::size_t allCount() { return allCount_; }
    static std::size_t pullCount() { return 0; }
    static const std::vector<RectModelNew*>& pull();
    // Tests only.
    static void resetStatics() { allCount_ = 0; }

private:
    RectModelNew() = default;
    bool disposed_ = false;
    static inline std::size_t allCount_ = 0;
};

}  // namespace tristate
