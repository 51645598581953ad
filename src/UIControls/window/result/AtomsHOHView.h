#pragma once
// The water molecule of a result: one atom picture per atom the list holds (the first
// "H" at (-40, -15), the "O" at (0, 35), the second "H" at (40, -15)), all joyful when
// the list holds exactly three entries and lonely otherwise. Which atoms, not their
// order, decide. Each atom plays "appear", then "joy" and "joy_idle" or "lonely_sigh"
// and "lonely_idle", the idle looping.
#include <memory>
#include <string>
#include <vector>

#include "UIControls/window/WindowArt.h"
#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class AtomsHOHView : public engine::display::Sprite {
public:
    // The whole molecule, which windows show as the goal.
    static const std::vector<std::string> ALL_ATOMS_ARRAY;

    explicit AtomsHOHView(const std::vector<std::string>& endHO);
    void dispose() override;

    // One atom of the molecule: the skeleton "Molecula" + type at scale 0.75.
    class Atom : public engine::display::Sprite {
    public:
        Atom(const std::string& hoType, bool isJoy);
        void dispose() override;
        const std::string& hoType() const { return hoType_; }
        bool isJoy() const { return isJoy_; }
        const std::string& state() const { return state_; }
        HeldSkeletonDisplay* skeleton() const { return skeleton_.get(); }

    private:
        void changeState(const std::string& state);
        std::string hoType_, state_;
        bool isJoy_;
        WindowArt::SkeletonPtr skeleton_;
    };

    // The atoms shown, in child order (first H, O, second H; absent ones left out).
    const std::vector<std::shared_ptr<Atom>>& atoms() const { return atoms_; }

private:
    std::vector<std::shared_ptr<Atom>> atoms_;
};

}  // namespace tristate
