// The level document reader on arbitrary bytes: as a whole document, and as the
// path data, transform and params of an element in a well-formed document. The
// reader either refuses the bytes with an error or builds a document whose
// models and strokes can be computed, and every pooled value comes back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGParserCommon.h"
#include "svgUtil/svgToPath/BezierSegment.h"
#include "svgUtil/svgToPath/RectModel.h"
#include "svgUtil/svgToPath/RectModelNew.h"
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"
#include "utils/P.h"
#include "utils/PWithR.h"

using namespace tristate;

namespace {

void exercise(SVGFormat& doc) {
    const auto tiles = PWithR::allCount();
    const auto segments = BezierSegment::allCount();
    const auto models = RectModelNew::allCount();
    RectModel rect;
    for (const auto& layer : doc.layers) {
        for (const auto& g : layer->paths) {
            auto m = RectModelNew::getRectModelNew("fuzz");
            m->parseSVGGraphics(*g);
            m->dispose();
            rect.parsePath(&g->commands);
            (void)StrokeTileRowParams::from(g->params);
        }
        StrokeLayerGeometry stroke(layer->label, 28);
        stroke.svgParse(&doc);
        (void)stroke.tilePlacements();
    }
    if (PWithR::allCount() != tiles || BezierSegment::allCount() != segments || RectModelNew::allCount() != models)
        __builtin_trap();
    (void)doc.getLayerByName("Floor");
    doc.dispose();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    auto whole = SVGFormat::fromText(bytes);
    if (whole.ok() == !whole.error.empty()) __builtin_trap();
    if (whole.ok()) exercise(*whole.format);

    // The same bytes inside a well-formed document, split at the first two
    // newlines into path data, a transform list and a desc text.
    std::string parts[3];
    std::size_t part = 0;
    for (char c : bytes) {
        if (c == '\n' && part < 2) {
            ++part;
            continue;
        }
        if (c == '\0') c = ' ';  // XML text holds no NUL
        parts[part].push_back(c);
    }
    (void)SVGParserCommon::parsePathData(parts[0]);
    (void)SVGParserCommon::parseTransformation(parts[1]);
    pugi::xml_document tree;
    pugi::xml_node root = tree.append_child("svg");
    pugi::xml_node layer = root.append_child("g");
    layer.append_attribute("inkscape:label") = "Grass";
    layer.append_attribute("transform") = parts[1].c_str();
    pugi::xml_node path = layer.append_child("path");
    path.append_attribute("d") = parts[0].c_str();
    path.append_attribute("transform") = parts[1].c_str();
    path.append_child("desc").text() = parts[2].c_str();
    pugi::xml_node circle = layer.append_child("circle");
    circle.append_attribute("r") = parts[0].c_str();
    circle.append_attribute("transform") = parts[1].c_str();
    auto doc = SVGFormat::fromRoot(root);
    exercise(*doc);
    return 0;
}
