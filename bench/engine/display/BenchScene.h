/*
 * Builds the same picture scene on each run, so that timings of different runs can be compared.
 * makeAtlases makes the textures and names their regions, and fill looks those regions up by name,
 * so the two must agree on the names r0 to r15. The caller owns the stage and passes the atlases
 * in.
 */
#pragma once
// The benchmark scene: 2 000 images from 3 atlases, one layer per atlas (the way
// screens stack their pictures), with seeded positions, rotations and scales.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/display/TextureAtlas.h"

namespace benchscene {

inline std::vector<engine::display::TextureAtlasPtr> makeAtlases() {
    std::vector<engine::display::TextureAtlasPtr> atlases;
    for (int a = 0; a < 3; ++a) {
        // The multiples 0x402010, 0x804020 and 0xC06030 give each page its own colour and stay
        // below the top byte; a fourth would carry out of the lower 24 bits.
        auto page = engine::display::Texture::fromColor(512, 512, 0xFF000000u | static_cast<std::uint32_t>(0x402010 * (a + 1)));
        auto atlas = std::make_shared<engine::display::TextureAtlas>(page);
        // Sixteen regions in a 4 by 4 grid of 128-pixel cells: r5 starts at (128, 128).
        for (int i = 0; i < 16; ++i)
            atlas->addRegion("r" + std::to_string(i),
                             {static_cast<float>(i % 4) * 128, static_cast<float>(i / 4) * 128, 120, 100});
        atlases.push_back(atlas);
    }
    return atlases;
}

// The list of atlases must not be empty when images is above zero, as each image indexes into it.
inline void fill(engine::display::Stage& stage, const std::vector<engine::display::TextureAtlasPtr>& atlases, int images = 2000) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, stage.stageWidth()), y(0, stage.stageHeight()), r(-3.1f, 3.1f), s(0.3f, 1.2f);
    std::vector<std::shared_ptr<engine::display::Sprite>> layers;
    for (std::size_t a = 0; a < atlases.size(); ++a)
        layers.push_back(std::static_pointer_cast<engine::display::Sprite>(stage.addChild(engine::display::makeSprite())));
    for (int i = 0; i < images; ++i) {
        // Splits the images into consecutive runs, one per atlas: of 2000, images 0 to 666 take
        // atlas 0, 667 to 1333 atlas 1 and the rest atlas 2.
        std::size_t a = static_cast<std::size_t>(i) * atlases.size() / static_cast<std::size_t>(images);
        auto img = std::make_shared<engine::display::Image>(atlases[a]->getTexture("r" + std::to_string(i % 16)));
        // Half of a region's 120 by 100, so that rotation and scale act about the picture's
        // centre.
        img->setPivot(60, 50);
        img->setPosition(x(rng), y(rng));
        img->setRotation(r(rng));
        img->setScale(s(rng));
        img->setAlpha(i % 5 == 0 ? 0.7f : 1.f);
        layers[a]->addChild(img);
    }
}

}  // namespace benchscene
