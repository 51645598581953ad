#pragma once
// The flat parameter maps that the analytics and event-tracking services take.
// Both adapters hand them on with their keys in sorted order, so what the
// services receive, and the log and trace lines that show it, do not depend on
// the order in which a caller built the map.
#include "engine/formats/ValueFwd.h"

namespace tristate {

// A copy of an object with its keys in sorted order (the values as they are);
// any other value is returned unchanged.
engine::formats::Value withSortedKeys(const engine::formats::Value& flat);

}  // namespace tristate
