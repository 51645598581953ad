#pragma once
// The top panel's atom counter of the normal mode: three slots H, O, H. Which
// slots are filled is class state (atomIsOn0/1/2): an atom picked up before the
// counter exists shows as soon as the counter is built, and only disposing a
// counter clears the flags (so every normal-mode level starts empty).
#include <array>
#include <memory>
#include <string_view>

#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class OneAtomOnThePanel;

class AtomsPanel : public engine::display::Sprite {
public:
    inline static bool atomIsOn0 = false;  // the first H
    inline static bool atomIsOn1 = false;  // the O
    inline static bool atomIsOn2 = false;  // the second H

    AtomsPanel();
    ~AtomsPanel() override;

    // "typeO" fills slot 1; "typeH" fills slot 0, or slot 2 once slot 0 is full;
    // anything else does nothing. The live counter's slot lights at once.
    static void setAtom(std::string_view type);
    // 0 to 3: the number of filled slots.
    static int atomCount();
    // The live counter's slot (0 to 2), or null while no counter exists.
    static OneAtomOnThePanel* slot(int index);

    void dispose() override;
    static void resetStatics();

private:
    std::array<std::shared_ptr<OneAtomOnThePanel>, 3> own_;
    inline static std::array<OneAtomOnThePanel*, 3> slots_{};
    inline static AtomsPanel* live_ = nullptr;
};

}  // namespace tristate
