#pragma once
// The game's buses hand out the engine's one subscription handle (see there): dropping it
// removes exactly its listener, and a handle outliving its bus does nothing.
#include "engine/runtime/Subscription.h"

namespace tristate {

using Subscription = engine::runtime::Subscription;

}  // namespace tristate
