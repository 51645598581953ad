#pragma once
// The break of a glass bulb by an ice droplet: the bulb's picture gives way to a one-shot
// breaking skeleton with a glass sound, which removes itself when its animation has run,
// and the fire and ice rows that share the bulb's destroyId move to the default sensor
// layer. Every break under way belongs to the level that started it: the level's
// disposal (also a restart) cancels its timers and releases its skeletons, so nothing
// later touches a disposed layer or released skeleton data.
#include <string>

namespace tristate {

struct InGameObject;

struct BulbDestroy {
    static constexpr const char* SKELETON = "BulbDestroy";

    // Plays the break of one object (its shapes have left the floor; the caller
    // disposes it afterwards).
    static void addBulb(InGameObject& inGameObject);
    // The number of breaks under way.
    static int activeBreaks();
    // Cancels every break under way: the level is disposed.
    static void clear();
    static void resetStatics() { clear(); }
};

}  // namespace tristate
