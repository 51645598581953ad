#pragma once
// The skeleton of a level object (the web, the insect) from the asset store: one
// reference of its name, held by the display and released once when it is disposed.
// Without an asset queue or data of that name nothing is shown; the reference taken by
// the failed get is released at once and the name is logged once per run.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "game/Objects/floor/FloorSkeletons.h"

namespace tristate {

struct ObjectSkeleton {
    using Ptr = std::shared_ptr<HeldSkeletonDisplay>;
    struct Mix {
        const char* from;
        const char* to;
        float duration;
    };
    // The display, at its setup pose, with these mixes, on the framework's clock when one runs.
    static Ptr make(const std::string& name, const std::string& atlas, const std::string& prefix,
                    const std::vector<Mix>& mixes = {});
    // Released with SeedSkeleton::dispose (tweens, listeners, clock, display list, name).
    static void resetStatics();
};

}  // namespace tristate
