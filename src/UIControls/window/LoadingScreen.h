#pragma once
// The full-screen loading overlay: a background with two counter-rotating
// rings, a droplet and an empty caption plate, on the root's loading layer.
// One overlay for the whole run, shown and hidden by name from anywhere.
//
// Shows and hides are idempotent and not counted: the first hide() after any
// number of show() calls hides it. While it shows the root takes no touches,
// the runtime runs at 24 frames per second (30 otherwise) and each ring turns
// 0.2 radians per frame of the display framework, in opposite directions.
// Each show empties (and disposes) the root's effects layer. A garbage
// collection is asked for whenever it comes and goes.
//
// The pictures come from the atlas "LoadingScreen" of the loading-screen
// group; they are built at the first show and kept for the whole run, so a
// later show finds the rings at the angles they had.
#include <memory>

#include "UIControls/window/loading/LoadingText.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

struct LoadingScreenSetup {
    // The root screen: untouchable while the overlay shows.
    std::weak_ptr<engine::display::DisplayObject> root;
    // The root's layers the overlay uses.
    std::weak_ptr<engine::display::Sprite> loadingLayer;
    std::weak_ptr<engine::display::Sprite> effects;
    // The logical screen size (the root screen's metrics).
    float width = 0, height = 0;
    TextureLookup textures;
};

class LoadingScreen {
public:
    static constexpr double FRAME_RATE_LOADING = 24;
    static constexpr double FRAME_RATE = 30;
    static constexpr float RING_TURN = 0.2f;  // radians per frame

    static constexpr const char* BACKGROUND = "load_screen_back_3";
    static constexpr const char* RING_1 = "ring_1";
    static constexpr const char* RING_2 = "ring_2";
    static constexpr const char* DROP = "drop";
    static constexpr const char* FIRST_LAUNCH = "load_screen2";

    // Where the overlay lives; called by the root screen once its layers and
    // metrics exist. Replacing the set-up keeps the pictures already built.
    static void setup(LoadingScreenSetup setup);

    static void show();
    static void hide();
    static bool isShown();

    // Dormant variants kept for a first-launch picture and a black cover;
    // nothing calls them, except that show() first hides the first-launch one.
    static void showFirst();
    static void hideFirst();
    static bool isFirstShown();
    static void showBlackQuad();
    static void hideBlackQuad();
    static bool isBlackQuadShown();

    // The pictures, null until the first show (tests and diagnostics).
    static engine::display::ImagePtr background();
    static engine::display::ImagePtr ring1();
    static engine::display::ImagePtr ring2();
    static engine::display::ImagePtr drop();
    static std::shared_ptr<LoadingText> caption();

    // Forgets the set-up, the pictures and every flag (tests, shutdown).
    static void resetStatics();
};

}  // namespace tristate
