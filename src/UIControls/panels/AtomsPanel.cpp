/*
 * Shows the collected atoms of the level and records them in class state that outlives a single
 * panel. Pickups arrive through hooks set during static initialisation; they change the flags
 * first and then light the live panel's slot, if there is one. A new panel reads the flags while
 * it is built.
 */
#include "UIControls/panels/AtomsPanel.h"

#include "UIControls/panels/OneAtomOnThePanel.h"
#include "constants/OneAtomType.h"
#include "game/Objects/collect/HOPoint.h"

namespace tristate {

// A taken atom lights its slot through the atom's hook.
[[maybe_unused]] const bool g_atomSlotsHooked = [] {
    HOPoint::atomSlots.setAtom = [](std::string_view type) { AtomsPanel::setAtom(type); };
    HOPoint::atomSlots.atomCount = [] { return AtomsPanel::atomCount(); };
    return true;
}();

AtomsPanel::AtomsPanel() {
    static constexpr std::string_view kTypes[] = {OneAtomType::TYPE_H, OneAtomType::TYPE_O, OneAtomType::TYPE_H};
    const bool flags[] = {atomIsOn0, atomIsOn1, atomIsOn2};
    float x = 0;
    for (std::size_t i = 0; i < own_.size(); ++i) {
        own_[i] = std::make_shared<OneAtomOnThePanel>(std::string(kTypes[i]));
        own_[i]->setX(x);
        own_[i]->setIsOn(flags[i]);
        addChild(own_[i]);
        // Slots follow each other with a gap of 2: at a width of 40 they stand at x = 0, 42 and
        // 84.
        x += own_[i]->width() + 2;
        slots_[i] = own_[i].get();
    }
    // The newest panel becomes the one that pickups light.
    live_ = this;
}

AtomsPanel::~AtomsPanel() { dispose(); }

OneAtomOnThePanel* AtomsPanel::slot(int index) { return index >= 0 && index < 3 ? slots_[std::size_t(index)] : nullptr; }

void AtomsPanel::setAtom(std::string_view type) {
    // Stays -1 for an unknown type, for which slot() returns null. A third H lights slot 2 again
    // and leaves the count unchanged.
    int lit = -1;
    if (type == OneAtomType::TYPE_O) {
        atomIsOn1 = true;
        lit = 1;
    } else if (type == OneAtomType::TYPE_H) {
        if (atomIsOn0) {
            atomIsOn2 = true;
            lit = 2;
        } else {
            atomIsOn0 = true;
            lit = 0;
        }
    }
    if (auto* s = slot(lit)) s->setIsOn(true);
}

int AtomsPanel::atomCount() { return int(atomIsOn0) + int(atomIsOn1) + int(atomIsOn2); }

void AtomsPanel::dispose() {
    if (isDisposed()) return;
    for (auto it = own_.rbegin(); it != own_.rend(); ++it)
        if (*it) {
            (*it)->removeFromParent(true);
            it->reset();
        }
    // Only the live panel may clear the shared slots; an older one disposed later would otherwise
    // cut off its successor.
    if (live_ == this) {
        live_ = nullptr;
        slots_.fill(nullptr);
    }
    atomIsOn0 = atomIsOn1 = atomIsOn2 = false;
    engine::display::DisplayObjectContainer::dispose();
}

void AtomsPanel::resetStatics() {
    // Resets the class state without touching a panel that still exists; that panel is no longer
    // reached by pickups.
    atomIsOn0 = atomIsOn1 = atomIsOn2 = false;
    slots_.fill(nullptr);
    live_ = nullptr;
}

}  // namespace tristate
