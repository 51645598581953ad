#pragma once
// What the level windows and their widgets share to build themselves: pictures of
// the loaded atlases (a flat placeholder, logged once per name, where the pack lacks
// one), centred pivots, texts in the windows' font, the window skeletons and the
// click sound.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/utility/LevelRef.h"
#include "engine/display/Button.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"
#include "game/Objects/floor/FloorSkeletons.h"

namespace tristate {

struct WindowArt {
    using SkeletonPtr = std::shared_ptr<HeldSkeletonDisplay>;

    static constexpr const char* PANELS = "Panels";
    static constexpr const char* PANELS_2 = "Panels_2";
    static constexpr const char* SOME_ALL = "SomeAll";
    static constexpr const char* FONT = "Bomba";
    static constexpr const char* CLICK = "Click 1.1";
    static constexpr const char* FIREFLY = "smallLight/blue_firefly/blue_firefly_001";

    // The region of a loaded atlas; a grey 48 x 48 placeholder when it is missing.
    static engine::display::TexturePtr texture(std::string_view name, std::string_view atlas);
    static engine::display::ImagePtr image(std::string_view name, std::string_view atlas);
    static engine::display::ButtonPtr button(std::string_view name, std::string_view atlas);
    // Pivot at the middle of the object's own rectangle.
    static void centrePivot(engine::display::DisplayObject& object);
    // What an object draws, in the space of the root of its tree: the laid-out text of a
    // text field (not its box), the union of a container's pieces, hidden ones included
    // (the windows lay out pieces that show later). Empty when it draws nothing.
    static engine::display::Rect drawnBounds(engine::display::DisplayObject& object);
    // Moves `lower` down, where needed, until what it draws starts `gap` below what `upper`
    // draws (both in one tree): a window's goal, star and texts stay apart whatever the art.
    static void keepBelow(engine::display::DisplayObject& upper, engine::display::DisplayObject& lower, float gap = 6);
    // A text box in the windows' font, untouchable, centred both ways in its box.
    static engine::display::TextFieldPtr text(float width, float height, std::string text, float size,
                                              std::uint32_t color = 0xFFFFFF);
    // The localised text of a key, with its placeholder values; the key itself without localisation.
    static std::string localized(std::string_view key, const std::string& value = "");
    // "Level 12": the localised "level_text", a blank and the id.
    static std::string levelText(const LevelRef& levelID);

    // A window skeleton: hidden, at its setup pose, on the framework's clock, holding
    // one reference of its name. Null, with one log line per name, when the data is
    // missing (the windows then go on without it).
    // `mixes` are (from, to, seconds) blends of its animation state.
    struct Mix {
        std::string from, to;
        float seconds;
    };
    static SkeletonPtr skeleton(const std::string& name, const std::string& atlas, const std::string& prefix,
                                const std::vector<Mix>& mixes = {});
    // Tweens, clock, listeners, tracks, parent; then the disposal that releases the name.
    static void removeSkeleton(SkeletonPtr& skeleton);
    // The start and win windows' animated frame ("WindowWin"), taking no touches, at the
    // screen's centre moved down by dy; null when the pack lacks it.
    static SkeletonPtr resultFrame(float dy);
    // An invisible w x h quad at (centre x + 30, centre y - 30): it keeps touches on the
    // frame's face from reaching the window's background, whose tap closes the window.
    static engine::display::QuadPtr touchBlocker(float w, float h);

    // "Click 1.1" in the sounds group at its table volume.
    static void playClick();
    // Stops a sound of the sounds group when it is playing.
    static void stopSound(const std::string& name);

    static void resetStatics();
};

}  // namespace tristate
