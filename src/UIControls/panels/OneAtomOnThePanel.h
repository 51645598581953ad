#pragma once
// One atom slot of the top panel's atom counter: a frame centred on the slot and,
// above it, the atom's picture (hidden until the atom is collected).
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"

namespace engine::display {
class Image;
}

namespace tristate {

class OneAtomOnThePanel : public engine::display::Sprite {
public:
    // type: "typeH" or "typeO".
    explicit OneAtomOnThePanel(std::string type);
    ~OneAtomOnThePanel() override;

    const std::string& type() const { return type_; }
    // True when the atom picture exists and shows.
    bool isOn() const;
    void setIsOn(bool on);
    void dispose() override;

private:
    std::string type_;
    std::shared_ptr<engine::display::Image> frame_, atom_;
};

}  // namespace tristate
