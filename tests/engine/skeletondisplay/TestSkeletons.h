#pragma once
// A small atlas image and skeletons over it, shared by the skeleton display tests.
//
// Atlas "t" (64 x 64):
//   t/red    (0, 0, 16, 16)   opaque red
//   t/green  (16, 0, 16, 16)  opaque green
//   t/picR   (32, 0, 8, 16)   the 16 x 8 picture "left blue, right yellow", stored turned clockwise
//   t/black  (48, 0, 16, 64)  opaque black, tall (for the tint gradient)
//   t/pic    (0, 32, 16, 8)   the same picture upright
//   t/clear  (32, 16, 16, 16) fully transparent
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/TextureAtlas.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeletondisplay/AtlasRegions.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"

namespace testskel {

namespace d = engine::display;
namespace s = engine::skeleton;

inline d::TextureAtlasPtr makeAtlas() {
    const int w = 64, h = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    auto fill = [&](int x0, int y0, int fw, int fh, std::uint32_t rgb) {
        for (int y = y0; y < y0 + fh; ++y)
            for (int x = x0; x < x0 + fw; ++x) {
                auto i = static_cast<std::size_t>((y * w + x) * 4);
                px[i] = static_cast<std::uint8_t>(rgb >> 16), px[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
                px[i + 2] = static_cast<std::uint8_t>(rgb), px[i + 3] = 255;
            }
    };
    fill(0, 0, 16, 16, 0xFF0000);
    fill(16, 0, 16, 16, 0x00FF00);
    fill(32, 0, 8, 8, 0x0000FF);  // the picture's left half lies along the stored top
    fill(32, 8, 8, 8, 0xFFFF00);
    fill(48, 0, 16, 64, 0x000000);
    fill(0, 32, 8, 8, 0x0000FF);
    fill(8, 32, 8, 8, 0xFFFF00);
    auto atlas = std::make_shared<d::TextureAtlas>(d::Texture::fromRgba(w, h, px.data()));
    atlas->addRegion("t/red", {0, 0, 16, 16});
    atlas->addRegion("t/green", {16, 0, 16, 16});
    atlas->addRegion("t/picR", {32, 0, 8, 16}, {}, true);
    atlas->addRegion("t/black", {48, 0, 16, 64});
    atlas->addRegion("t/pic", {0, 32, 16, 8});
    atlas->addRegion("t/clear", {32, 16, 16, 16});
    return atlas;
}

// Bones "root" and "arm" (on root, moved by the animation "move": x 0 -> 10 over 1 s).
// Slots: "r" a red region centred at (-12, 10) on root (y up: above the origin),
// "m" a green square mesh from (4, -8) to (20, 8) on arm, "add" (additive blend, no
// attachment in the setup pose).
inline nlohmann::json regionAndMesh() {
    return nlohmann::json::parse(R"({
      "skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
      "slots": [
        {"name": "r", "bone": "root", "attachment": "red"},
        {"name": "m", "bone": "arm", "attachment": "green"},
        {"name": "add", "bone": "root", "blend": "additive"}
      ],
      "skins": [{"name": "default", "attachments": {
        "r": {"red": {"x": -12, "y": 10, "width": 16, "height": 16}},
        "m": {"green": {"type": "mesh", "uvs": [0, 1, 1, 1, 1, 0, 0, 0], "triangles": [0, 1, 2, 2, 3, 0],
                         "vertices": [4, -8, 20, -8, 20, 8, 4, 8], "hull": 4}},
        "add": {"red": {"x": 30, "width": 4, "height": 4}}
      }}],
      "animations": {"move": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]}}}}
    })");
}

// The 16 x 8 picture drawn three ways: upright region "p" centred at (-12, 0), the
// rotated-stored region "q" centred at (12, 0), and a mesh "mq" of the rotated-stored
// region covering (4, -20) to (20, -12).
inline nlohmann::json rotatedPictures() {
    return nlohmann::json::parse(R"({
      "skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}],
      "slots": [
        {"name": "p", "bone": "root", "attachment": "pic"},
        {"name": "q", "bone": "root", "attachment": "picR"},
        {"name": "mq", "bone": "root", "attachment": "picR"}
      ],
      "skins": [{"name": "default", "attachments": {
        "p": {"pic": {"x": -12, "width": 16, "height": 8}},
        "q": {"picR": {"x": 12, "width": 16, "height": 8}},
        "mq": {"picR": {"type": "mesh", "uvs": [0, 1, 1, 1, 1, 0, 0, 0], "triangles": [0, 1, 2, 2, 3, 0],
                         "vertices": [4, -20, 20, -20, 20, -12, 4, -12], "hull": 4}}
      }}]
    })");
}

// The tall black region, 16 x 64, with its top at the origin, and the transparent
// one at (24..40, 0..16) in display axes.
inline nlohmann::json tall() {
    return nlohmann::json::parse(R"({
      "skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}],
      "slots": [{"name": "b", "bone": "root", "attachment": "black"}, {"name": "c", "bone": "root", "attachment": "clear"}],
      "skins": [{"name": "default", "attachments": {"b": {"black": {"x": 8, "y": -32, "width": 16, "height": 64}},
                                                    "c": {"clear": {"x": 32, "y": -8, "width": 16, "height": 16}}}}]
    })");
}

inline std::shared_ptr<s::SkeletonData> read(const nlohmann::json& doc, const d::TextureAtlasPtr& atlas) {
    engine::skeletondisplay::AtlasRegionProvider regions(atlas);
    s::AtlasAttachmentLoader loader(&regions, "t");
    auto r = s::SkeletonJson(&loader).read(doc, "test");
    return r.data;
}

// The tint filter of the droplet: colour, strength a and offset s in constants 1 and 0,
// the gradient scale in constant 2; keys (n << 1) + active.
class TintFilter : public s::SkeletonFilter {
public:
    static inline int count = 0;
    TintFilter(std::uint32_t color, float alpha, float offset = 1) : n_(++count) {
        ones_[3] = offset;
        color_[0] = static_cast<float>((color >> 16) & 255) / 255.f;
        color_[1] = static_cast<float>((color >> 8) & 255) / 255.f;
        color_[2] = static_cast<float>(color & 255) / 255.f;
        color_[3] = alpha;
    }
    int ID() const override { return (n_ << 1) + (active_ ? 1 : 0); }
    std::string getFilterCode() const override {
        if (!active_) return {};
        return "float k = vTexel.y / fc2.y + 0.5 * fc0.w;\n"
               "float w = fc1.a * k;\n"
               "color.rgb = fc1.rgb * w + color.rgb * (1.0 - w);";
    }
    void prepareContext(s::FilterContext& context, const s::FilterTexture& t) override {
        if (!active_) return;
        ++prepared;
        const float sOff = ones_[3];
        const float size[4] = {static_cast<float>(t.width) * 0.5f / sOff, static_cast<float>(t.height) * 0.5f / sOff, 0, 0};
        context.setFragmentConstants(0, ones_);
        context.setFragmentConstants(1, color_);
        context.setFragmentConstants(2, size);
    }
    bool active() const override { return active_; }
    void setActive(bool on) override { active_ = on; }
    int prepared = 0;

private:
    int n_;
    bool active_ = true;
    float ones_[4] = {1, 0.5f, 2, 1};
    float color_[4] = {1, 1, 1, 1};
};

}  // namespace testskel
