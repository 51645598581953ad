#pragma once
// What every layer reader shares: the lookup of its layer by label, the element kinds,
// the three placement rules and the four rules for reading an element's params, which
// are kept apart on purpose (the level documents depend on each one):
//   valueOrDefault  missing, null, false, 0 or "" give the default; a number is used
//                   unchanged; other text is read as a decimal from its start (so "0"
//                   gives 0, and "abc" gives NaN);
//   flag            set only by the text "1" or the number 1 (true does not set it);
//   looseTruthy     set by true, a non-zero number, or a non-empty text whose number is
//                   not 0 ("false" sets it; "", "0", 0, false, null do not);
//   strictNumber    a present key: a number as it is, a numeric text its number, "" and
//                   null 0, other text NaN; a missing key 0.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/formats/Value.h"
#include "svgUtil/svgToPath/RectModel.h"
#include "svgUtil/svgToPath/RectModelNew.h"

namespace tristate {

class SVGGraphic;
class SVGLayer;
class SVGRect;

namespace layers {

// The layer of the running level's document with exactly this label, or null.
const SVGLayer* find(std::string_view label);
// The layer labelled label + suffix, else label.
const SVGLayer* findWithSuffix(std::string_view label, std::string_view suffix);

// Element kinds (an image is a rect).
const SVGRect* asRect(const SVGGraphic& element);
bool isPath(const SVGGraphic& element);

double valueOrDefault(const engine::formats::Value& params, const char* key, double fallback);
bool flag(const engine::formats::Value& params, const char* key);
bool looseTruthy(const engine::formats::Value& params, const char* key);
double strictNumber(const engine::formats::Value& params, const char* key);
// A text param unchanged (a number as its decimal text); none when missing or null.
std::optional<std::string> text(const engine::formats::Value& params, const char* key);

// Placements.
struct Corner {
    double x = 0, y = 0, width = 0, height = 0;
};
// The rect's corner plus the translation of its full transform, with its size.
Corner rectCorner(const SVGRect& rect);
// A placed-object model with the full transform.
std::unique_ptr<RectModelNew> model(const SVGGraphic& element);
// The path rectangle (corner moved by the transform's translation), or none.
std::optional<RectModel> pathRectangle(const SVGGraphic& element);

// Whether a level object's body can stand on an element's place: the corner and the far
// corner finite and within the physics layer's coordinate limit and, where the object's
// shape takes the place's size (withArea), a positive width and height. When not, one log
// line names the reader, the layer and the element, and the reader leaves the element out
// (a zero-width rect or a size that is no number is an ordinary slip in a drawing).
bool placeable(std::string_view reader, std::string_view label, const SVGGraphic& element, double x, double y, double width,
               double height, bool withArea);

}  // namespace layers
}  // namespace tristate
