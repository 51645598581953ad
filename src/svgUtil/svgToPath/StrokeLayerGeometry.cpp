/*
 * Reads a layer's path elements into sub-paths of cubic segments, samples them into tiles, and
 * hands the tiles out as picture placements or sensor rows. svgParse drives the work: readElement
 * fills subPaths with the help of the shared pen, then each sub-path is sampled at the layer's
 * spacing. tilePlacements and sensorRows only read the result, so they give nothing before
 * svgParse has run or after dispose. The layer table and the texture choice stand apart from this
 * and depend only on their arguments.
 */
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"

#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGParams.h"
#include "svgUtil/svgParser/command/SVGPathCommand.h"
#include "svgUtil/svgToPath/BezierSegment.h"

namespace tristate {

// Picks these keys out of the element's params for the sensor rows. The "reflect" flag is not
// among them, as only tilePlacements reads it.
StrokeTileRowParams StrokeTileRowParams::from(const engine::formats::Value& params) {
    StrokeTileRowParams p;
    p.startWithActive = SVGParams::isOneFlag(params, "startWithActive");
    p.eternal = SVGParams::intList(params, "eternal");
    p.destroyId = SVGParams::text(params, "destroyId");
    p.noPhysic = SVGParams::isOneFlag(params, "noPhysic");
    p.tileState = SVGParams::text(params, "tileState");
    return p;
}

const std::vector<StrokeLayerDef>& strokeLayerDefs() {
    // Built on the first call and kept until the program ends, so callers may hold on to
    // references into it.
    static const std::vector<StrokeLayerDef> defs = {
        {"svgGrassStrokeLayer", "Grass", "GrassStroke", "fire", 28, 6, false, true, ""},
        {"svgGrassStrokeLayerBack", "GrassBack", "GrassStroke", "fire", 28, 6, false, true, "back"},
        {"svgGrassStroke2Layer", "Grass2", "GrassStroke2", "fire", 28, 30, true, false, ""},
        {"svgGrassStroke2LayerBack", "Grass2Back", "GrassStroke2", "fire", 28, 30, true, false, ""},
        {"svgBarkStrokeLayer", "Bark", "BarkStroke", "fire", 40, 12, true, false, ""},
        {"svgBarkStrokeBgLayer", "BarkBg", "BarkStrokeBg", "fire", 40, 12, true, false, ""},
        {"svgIceStrokeLayer", "Ice", "IceStroke", "ice", 28, 30, false, true, ""},
        {"svgIceStrokeLayerBack", "IceBack", "IceStroke", "ice", 28, 30, false, true, "back"},
        {"svgIceStrokeLayerFront", "IceFront", "IceStroke", "ice", 28, 30, false, true, "front"},
        {"svgDirtyDeathStrokeLayer", "DirtyDeathStroke", "DirtyDeathStroke", "dirty", 42, 0, false, true, ""},
    };
    return defs;
}

// Only the two bark labels depend on the art set; other layers keep the texture of their table
// row. "BarkBg" with the set "Cave" at night gives "LavaStrokeBgNight", while "Bark" with the same
// arguments gives "LavaStroke".
std::string strokeTexture(const StrokeLayerDef& def, const std::string& artSet, bool nightBg) {
    const std::string label = def.label;
    const std::string bark = artSet == "Cave" ? "LavaStroke" : "BarkStroke";
    if (label == "Bark") return bark;
    if (label == "BarkBg") return bark + "Bg" + (nightBg && (artSet.empty() || artSet == "Cave") ? "Night" : "");
    return def.texture;
}

StrokeLayerGeometry::StrokeLayerGeometry(std::string label, double tileSpacing)
    : label_(std::move(label)), tileSpacing_(tileSpacing) {}

StrokeLayerGeometry::~StrokeLayerGeometry() { dispose(); }

// Sub-paths are appended to those already held, so this is meant to run once per object. A null
// document or a missing layer adds none.
void StrokeLayerGeometry::svgParse(const SVGFormat* document) {
    const SVGLayer* layer = document ? document->getLayerByName(label_) : nullptr;
    if (layer && !layer->paths.empty()) {
        pen.clear();
        for (const auto& element : layer->paths) {
            // Each element starts from the origin, so a relative opening move does not depend on
            // where the element before it ended.
            pen.moveTo(0, 0);
            const Matrix& m = element->allTransform();
            readElement(*element, m.tx, m.ty);
        }
    }
    pen.clear();
    for (auto& sub : subPaths) {
        // The spacing must be set before sampling, because it also sets the end threshold. A
        // spacing of 28 gives 16.8, so a remainder of 17 at a segment's end gets one more tile and
        // one of 16 does not.
        sub->setTileWidth(tileSpacing_);
        sub->updateArr();
    }
}

// Only cubic curves add segments. Straight lines move the pen and nothing more, so no tiles lie
// along them, and a sub-path made of lines alone stays without tiles.
void StrokeLayerGeometry::readElement(const SVGGraphic& element, double tx, double ty) {
    BezierSegmentPath* current = nullptr;
    bool firstCommand = true;
    for (const auto& command : element.commands) {
        const char letter = command->type.size() == 1 ? command->type[0] : '\0';
        const bool rel = !command->absolute;
        const auto* move = dynamic_cast<const SVGMoveToCommand*>(command.get());
        // The pen already includes the translation, so relative commands add the pen alone. With
        // tx = 50, "M 10 0" and then "l 5 0" bring it to 65.
        const double ox = rel ? pen.penPosX : tx;
        const double oy = rel ? pen.penPosY : ty;
        switch (letter) {
            case 'M':
            case 'm': {
                auto sub = std::make_unique<BezierSegmentPath>();
                sub->params = element.params;
                // The raw pointer stays valid when subPaths grows, since the vector moves the
                // owning pointers and not the sub-paths themselves.
                current = sub.get();
                subPaths.push_back(std::move(sub));
                double x = move->x + ox;
                double y = move->y + oy;
                // For an opening relative move the pen is at the origin, so the translation is
                // still to be added. Later relative moves find it in the pen.
                if (rel && firstCommand) {
                    x += tx;
                    y += ty;
                }
                pen.moveTo(x, y);
                break;
            }
            case 'L':
            case 'l': pen.lineTo(move->x + ox, move->y + oy); break;
            case 'H':
            case 'h': pen.lineTo(move->x + ox, pen.penPosY); break;
            case 'V':
            case 'v': pen.lineTo(pen.penPosX, move->y + oy); break;
            case 'C':
            case 'c': {
                const auto* curve = static_cast<const SVGCurveToCubicCommand*>(command.get());
                const double c1x = curve->x1 + ox, c1y = curve->y1 + oy;
                const double c2x = curve->x2 + ox, c2y = curve->y2 + oy;
                const double ex = curve->x + ox, ey = curve->y + oy;
                // A curve before any move starts a sub-path of its own, so no
                // segment is left without an owner.
                if (!current) {
                    auto sub = std::make_unique<BezierSegmentPath>();
                    sub->params = element.params;
                    current = sub.get();
                    subPaths.push_back(std::move(sub));
                }
                // The segment takes its start from the pen, so it must be made before the pen
                // moves on. The argument order differs too: here the end point comes before the
                // control points, while the pen's call takes it last.
                current->addSegment(BezierSegment::getBezierSegment(pen.penPosX, pen.penPosY, ex, ey, c1x, c1y, c2x, c2y));
                pen.cubicCurveTo(c1x, c1y, c2x, c2y, ex, ey);
                break;
            }
            default: break;  // Z and the object commands of rects, images, circles and ellipses
        }
        firstCommand = false;
    }
}

std::vector<StrokeTilePlacement> StrokeLayerGeometry::tilePlacements() const {
    std::vector<StrokeTilePlacement> out;
    for (const auto& sub : subPaths) {
        // The flag belongs to the path element, so all tiles of a sub-path share it.
        const bool mirrored = SVGParams::isOneFlag(sub->params, "reflect");
        for (const PWithR* t : sub->pWithRArr->items()) out.push_back({t->x, t->y, t->r, mirrored});
    }
    return out;
}

std::vector<StrokeSensorRow> StrokeLayerGeometry::sensorRows(const std::string& kind, const std::string& displayLayer) const {
    std::vector<StrokeSensorRow> rows;
    const bool dirty = kind == "dirty";
    // Any other kind, an empty one included, gives no rows.
    if (!dirty && kind != "fire" && kind != "ice") return rows;
    for (const auto& sub : subPaths) {
        StrokeSensorRow row;
        row.kind = kind;
        row.displayLayer = dirty ? std::string() : displayLayer;
        // The row shares the sub-path's list of tiles instead of building its own.
        row.tiles = sub->pWithRArr;
        row.width = tileSpacing_;
        // A spacing of 28 gives fire and ice rows a height of 14; dirty rows have a height of 5
        // whatever the spacing.
        row.height = dirty ? 5 : tileSpacing_ / 2;
        row.params = StrokeTileRowParams::from(sub->params);
        rows.push_back(std::move(row));
    }
    return rows;
}

void StrokeLayerGeometry::dispose() {
    // Each sub-path gives back its pooled segments and tiles before clear destroys it.
    for (auto& sub : subPaths) sub->dispose();
    subPaths.clear();
    pen.dispose();
}

}  // namespace tristate
