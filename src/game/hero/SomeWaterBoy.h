#pragma once
// A hanging droplet: a liquid droplet fixed to the level at its top ball. Its ring
// balls carry the floor's callback type, so the player lands on it, bounces and
// jumps off it. It has no face, takes no input and never changes state: nothing in a
// level ticks its meters (its centre sensor's filter meets no tile, and its balls
// carry only the floor type), so its tint stays on all level.
//
// The ring is the player's (radius 25.25, three distance rings) plus, per ball, a
// line joint and a pivot joint to the centre; ball 0 is a static body. The compound
// is in the world from construction; the joints no list keeps (line joints,
// distance rings) leave with the compound in the base disposal.
#include <memory>

#include "game/hero/WaterBoy.h"

namespace tristate {

class SomeWaterBoy : public WaterBoy {
public:
    static std::shared_ptr<SomeWaterBoy> make(engine::physics::Vec2 start);

protected:
    SomeWaterBoy() = default;
    const char* typeId() const override { return SOME_WATER_BOY; }
    void initPosition(std::optional<engine::physics::Vec2> start) override { placeAtStart(start); }
    void initGraphic() override { initSkeleton(); }
    void initPhysic() override;
    void updateAnimationOfBody() override;
    void clearWaterBoyParam() override {}
};

}  // namespace tristate
