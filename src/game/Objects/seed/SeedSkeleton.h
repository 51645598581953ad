#pragma once
// The skeletons of the start seed and the finish flowers ("SeedFlower", "LensFlareSeed",
// "Seed" from the atlas "SomeAll" under "seedMoleculasWindow/seed"), also used for the
// atoms' molecules and glow under their own region prefixes. Each display holds
// one reference of its skeleton name and releases it once when it is disposed.
#include <memory>
#include <string>

#include "game/Objects/floor/FloorSkeletons.h"

namespace tristate {

struct SeedSkeleton {
    using Ptr = std::shared_ptr<HeldSkeletonDisplay>;
    static constexpr const char* ATLAS = "SomeAll";
    static constexpr const char* PREFIX = "seedMoleculasWindow/seed";

    // The skeleton at its setup pose, scaled, holding `animation` on its first frame
    // (animation-state time scale 0), on the framework's clock. Null, with one log line
    // per skeleton name, when the data or the animation is missing.
    static Ptr make(const std::string& name, double scale, const std::string& animation, const char* prefix = PREFIX);
    // Plays the animation once from its start at animation-state time scale 1.
    static void play(const Ptr& skeleton, const std::string& animation);
    // Display time scale: 0 holds everything (pause), 1 runs it.
    static void setPaused(const Ptr& skeleton, bool paused);
    // Stops tweens and listeners, clears the tracks, takes it off the display list and
    // disposes it (which releases its skeleton name). Null does nothing.
    static void dispose(Ptr& skeleton);
    // Forgets which missing names were logged (the process reset).
    static void resetStatics();
};

}  // namespace tristate
