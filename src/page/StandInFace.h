#pragma once
// What a stand-in screen or window shows until its real subsystem lands: a flat
// backdrop with the class name written on it in the main bitmap font.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"

namespace tristate {

inline std::shared_ptr<engine::display::Sprite> makeStandInFace(const std::string& name, float width, float height,
                                                                float fontSize, std::uint32_t backdrop) {
    auto face = engine::display::makeSprite();
    auto quad = std::make_shared<engine::display::Quad>(width, height, backdrop);
    quad->setName("backdrop");
    face->addChild(quad);
    auto label = std::make_shared<engine::display::TextField>(width, height, name, "Gretoon", fontSize, 0xFFFFFF);
    label->setName(name);
    face->addChild(label);
    return face;
}

}  // namespace tristate
