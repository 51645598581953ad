#pragma once
// The demo scene of the sample pack: a tiled textured ground fill, pictures and a
// frame animation from an atlas, an animated skeleton ("demoSkeleton") and a
// particle emitter ("demoSparks") drawing from the same atlas, and text in a
// bitmap font, built on the framework's root. It shows that the display list and renderer work end to end.
#include <string>

#include "engine/display/AssetQueue.h"
#include "engine/display/Framework.h"

namespace app {

// Enqueues the demo's files on `queue` (paths relative to the queue's base
// directory, which holds assets/).
void enqueueDemoAssets(engine::display::AssetQueue& queue);

// Builds the scene from a loaded queue onto the framework's root (created if
// needed). Missing assets are logged and left out; returns false when nothing of
// the demo could be found.
bool buildDemoScene(engine::display::Framework& framework, const engine::display::AssetQueue& queue);

}  // namespace app
