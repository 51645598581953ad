/*
 * Supplies the skeleton tests with one JSON document, an in-memory region provider for its
 * pictures and a capture of the log. readFixture joins the first two: it reads the document
 * through a loader with the prefix "demo", so the picture "hand" is looked up as "demo/hand". An
 * atlas therefore has to hold its names under that prefix before the read.
 */
#pragma once
// A small skeleton: a root and an arm bone, a weighted mesh on both, a region
// on the arm, two skins, one event and three animations.
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine::skeleton::test {

// The body's vertices are runs of a bone count followed by bone, x, y and weight for each bone.
// The run 2, 0, 10, -10, 0.5, 1, 10, -10, 0.5 is one vertex shared half and half by bones 0 and 1.
// The tests assert numbers worked out from this text, so a change here moves their expectations.
inline const char* const kSkeletonJson = R"({
  "skeleton": {"spine": "3.8.99", "width": 100, "height": 100},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "length": 50, "x": 10, "y": 20, "rotation": 90}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "hand", "bone": "arm", "attachment": "hand", "color": "ff000080", "blend": "additive"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"body": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0], "hull": 4,
               "vertices": [1, 0, -10, -10, 1,   2, 0, 10, -10, 0.5, 1, 10, -10, 0.5,
                            1, 1, 10, 10, 1,     1, 0, -10, 10, 1]}},
      "hand": {"hand": {"x": 5, "width": 20, "height": 10}}
    }},
    {"name": "ICE", "attachments": {"hand": {"hand": {"path": "hand_ice", "width": 20, "height": 10}}}}
  ],
  "events": {"step": {"int": 1, "string": "left"}},
  "animations": {
    "wave": {
      "bones": {"arm": {
        "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}],
        "translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 10, "y": 0}]}},
      "events": [{"time": 0.5, "name": "step"}]
    },
    "lift": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 0, "y": 40}]}}},
    "blink": {"slots": {"hand": {
      "attachment": [{"time": 0, "name": null}, {"time": 0.5, "name": "hand"}],
      "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}},
      "drawOrder": [{"time": 0.25, "offsets": [{"slot": "hand", "offset": -1}]}]}
  }
})";

// An atlas of named regions on one 128 × 64 texture.
class FakeAtlas : public RegionProvider {
public:
    FakeAtlas() {
        add("demo/body", 0, 0, 0.5f, 0.5f, false);
        add("demo/hand", 0.5f, 0, 1, 0.25f, false);
        add("demo/hand_ice", 0.5f, 0.5f, 0.75f, 1, true);
    }
    void add(const std::string& name, float u, float v, float u2, float v2, bool rotated) {
        TextureRegion r;
        // The atlas's own address stands in for a texture handle, which lets a test tell whose
        // texture a draw item carries by comparing pointers.
        r.texture = this;
        r.textureWidth = 128;
        r.textureHeight = 64;
        r.u = u, r.v = v, r.u2 = u2, r.v2 = v2;
        r.rotated = rotated;
        r.width = 20;
        r.height = 10;
        regions_[name] = r;
    }
    std::optional<TextureRegion> findRegion(std::string_view name) const override {
        // The map is keyed by std::string with the default comparison, so the view has to be
        // copied into a string for the lookup.
        auto it = regions_.find(std::string(name));
        if (it == regions_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, TextureRegion> regions_;
};

inline std::shared_ptr<SkeletonData> readFixture(const FakeAtlas& atlas, const char* json = kSkeletonJson) {
    AtlasAttachmentLoader loader(&atlas, "demo");
    SkeletonJson reader(&loader);
    auto r = reader.readText(json, "fixture");
    return r.data;
}

// Keeps the console quiet while a test runs and collects what was written.
struct QuietLog {
    QuietLog() { setLogEcho(false); }
    // Echo is turned on whatever it was before, so instances should follow one another, not nest.
    ~QuietLog() { setLogEcho(true); }
    LogCapture capture;
};

}  // namespace engine::skeleton::test
