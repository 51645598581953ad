#pragma once
// The geometry of one stroke layer of a level: its path elements read into
// sub-paths of cubic segments, sampled into tile positions. Only the
// translation of each element's combined transform is applied. The drawing
// layer places its tile picture at tilePlacements() (pivot at the picture's
// left edge and at picture height minus the layer's picture offset); the
// sensor groups are built over sensorRows(), which share the sub-paths' lists.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/formats/Value.h"

#include "svgUtil/svgToPath/BezierSegmentPath.h"
#include "svgUtil/svgToPath/StrokePen.h"

namespace tristate {

class SVGFormat;
class SVGGraphic;

// One picture of a stroke row: at the tile, turned by its angle, mirrored
// vertically (vertical scale negated) when the row's "reflect" param is "1".
struct StrokeTilePlacement {
    double x = 0;
    double y = 0;
    double rotation = 0;
    bool mirrored = false;
};

// The params of one sensor row.
struct StrokeTileRowParams {
    bool startWithActive = false;
    // Tile numbers counted from 1 along the row that activate by themselves;
    // a value that is not an array of numbers gives none.
    std::vector<int> eternal;
    std::optional<std::string> destroyId;
    bool noPhysic = false;
    std::optional<std::string> tileState;

    static StrokeTileRowParams from(const engine::formats::Value& params);
};

// One row of sensor tiles over a sub-path, as the sensor groups need it: a
// "dirty" row is spacing x 5, a "fire" or "ice" row spacing x spacing/2 and
// goes into the display layer named ("back", "front", else the ordinary one).
struct StrokeSensorRow {
    std::string kind;
    std::string displayLayer;
    SharedPWithRList tiles;  // the sub-path's own list, not a copy
    double width = 0;
    double height = 0;
    StrokeTileRowParams params;
};

// The stroke layers a level builds, in creation order.
struct StrokeLayerDef {
    const char* slot;
    const char* label;
    const char* texture;     // the Bark and BarkBg textures depend on the art set, see strokeTexture
    const char* sensorKind;  // "fire", "ice", "dirty"
    double spacing;
    double pictureOffset;
    bool pictures;
    bool tiles;
    const char* tileLayer;  // the display layer name handed to the sensor rows
};

const std::vector<StrokeLayerDef>& strokeLayerDefs();
// The stroke texture of a layer for an art set ("", "Cave", ...); nightBg adds
// "Night" to the BarkBg texture (the firefly mode in the art sets "" and "Cave").
std::string strokeTexture(const StrokeLayerDef& def, const std::string& artSet, bool nightBg);

class StrokeLayerGeometry {
public:
    explicit StrokeLayerGeometry(std::string label, double tileSpacing = 1);
    ~StrokeLayerGeometry();
    StrokeLayerGeometry(const StrokeLayerGeometry&) = delete;
    StrokeLayerGeometry& operator=(const StrokeLayerGeometry&) = delete;

    const std::string& label() const { return label_; }
    double tileSpacing() const { return tileSpacing_; }
    StrokePen pen;
    std::vector<std::unique_ptr<BezierSegmentPath>> subPaths;

    // Reads the layer of that label from the document (a missing document or
    // layer gives no sub-paths) and samples every sub-path at the layer's spacing.
    void svgParse(const SVGFormat* document);
    // Reads one element's commands with the translation (tx, ty).
    void readElement(const SVGGraphic& element, double tx, double ty);

    // Every tile of every sub-path, in order.
    std::vector<StrokeTilePlacement> tilePlacements() const;
    // One row per sub-path for the sensor kinds "fire", "ice" and "dirty";
    // none for any other kind.
    std::vector<StrokeSensorRow> sensorRows(const std::string& kind, const std::string& displayLayer) const;

    void dispose();

private:
    std::string label_;
    double tileSpacing_;
};

}  // namespace tristate
