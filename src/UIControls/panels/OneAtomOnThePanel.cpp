/*
 * Stacks an atom picture over its frame and uses that picture's visibility as the slot's on/off
 * state, so no separate flag can drift from what is shown.
 */
#include "UIControls/panels/OneAtomOnThePanel.h"

#include "UIControls/panels/PanelPictures.h"
#include "constants/OneAtomType.h"
#include "engine/display/Quad.h"

namespace tristate {

OneAtomOnThePanel::OneAtomOnThePanel(std::string type) : type_(std::move(type)) {
    frame_ = PanelPictures::centred("frame_for_atoms");
    addChild(frame_);
    // A type with no texture name leaves only the frame: setIsOn() then does nothing and isOn()
    // stays false.
    if (auto name = OneAtomType::getTextureNameFromType(type_)) {
        atom_ = PanelPictures::centred(*name);
        atom_->setVisible(false);
        addChild(atom_);
    }
}

// Does nothing more when dispose() has already run.
OneAtomOnThePanel::~OneAtomOnThePanel() { dispose(); }

bool OneAtomOnThePanel::isOn() const { return atom_ && atom_->visible(); }

void OneAtomOnThePanel::setIsOn(bool on) {
    if (atom_) atom_->setVisible(on);
}

void OneAtomOnThePanel::dispose() {
    if (isDisposed()) return;
    for (auto* picture : {&atom_, &frame_})
        if (*picture) {
            (*picture)->removeFromParent(true);
            picture->reset();
        }
    engine::display::DisplayObjectContainer::dispose();
}

}  // namespace tristate
