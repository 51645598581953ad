#pragma once
// The look of one sensor tile: its look state ("moss", "toMoss", "noMoss", "fire"),
// the transitions that move on by themselves when their clip completes (growing or
// melting moves on to "moss", an ice tile's freezing to "noMoss"), the "canFire"
// notice when the look enters "moss", and the smoke that rises over a fire tile while
// an ignition is pending (rise, idle passes, fade).
//
// The frames come from the atlas "SomeAll" and are looked up once per level, shared
// by every look (Moss::clear empties the caches when the level is disposed). A picture
// whose frames are missing is not shown (one log line per missing name until the
// caches are cleared): a transition without its clip moves on at once, so the tile's
// logic never waits on art. A fixed look (tileState) shows its own picture for
// decoration only; it keeps no look state and ignores state and smoke requests
// (logged once per process), so its tile never counts as ignitable and nothing fails.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/MovieClip.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace tristate {

class PWithR;

class Moss : public engine::display::Sprite {
public:
    static constexpr const char* IDLE = "moss";
    static constexpr const char* AFTER_ACTIVE = "noMoss";
    static constexpr const char* TO_IDLE = "toMoss";
    static constexpr const char* ACTIVE = "fire";
    static constexpr const char* CAN_FIRE = "canFire";
    static constexpr const char* SMOKE_START = "smokeStart";
    static constexpr const char* SMOKE_IDLE = "smokeIdle";
    static constexpr const char* SMOKE_END = "smokeEnd";
    static constexpr const char* SMOKE_NULL = "smokeNull";
    static constexpr float ICE_PIVOT_Y = 14;
    static constexpr const char* ATLAS = "SomeAll";

    Moss(std::string sensorType, const std::string& stateType, const PWithR* pWithR,
         std::optional<std::string> tileState = std::nullopt);
    ~Moss() override;

    void changeState(const std::string& stateType);
    void setTileState(const std::string& tileState);
    void startSmoke();
    void changeSmokeState(const std::string& stateType);
    void pause();
    void resume();
    void dispose() override;

    const std::string& nowState() const { return _nowState; }
    bool canFire() const { return _nowState == IDLE; }
    const std::string& smokeState() const { return _nowSmokeState; }
    const std::optional<std::string>& tileState() const { return _tileState; }
    // The picture shown now (a clip or the still bare-moss image), or null.
    engine::display::DisplayObject* shownPicture() const;
    engine::display::MovieClip* smokeClip() const { return _smokeAnim.get(); }
    float nativeWidth() const { return _nativeWidth; }
    // Called when the look enters "moss" (its tile listens after the starting look).
    std::function<void()> onCanFire;

    // The frames of a prefix in the shared caches (looked up on first use).
    static const std::vector<engine::display::TexturePtr>& frames(const char* prefix);
    static void initSmoke();
    // Empties every frame cache (the level is disposed); the next look looks them up again.
    static void clear();
    static void resetStatics();
    // Whether a name is one of the fixed looks a tile can be given ("fire", "noMoss",
    // "toMoss", "moss", "toIce", "ice", "toNoIce", "noIce").
    static bool isFixedLook(std::string_view name);

private:
    using ClipPtr = engine::display::MovieClipPtr;
    static void warnFixedLook(const std::string& what);
    ClipPtr makeClip(const char* prefix, float fps, bool loop, bool randomStart, float pivotY, bool pivotFromHeight);
    ClipPtr makeSmoke(const char* prefix, Subscription& done);
    void buildPictures();
    void buildFixed(const std::string& name);
    void clearShown();
    void show(const ClipPtr& clip, bool followUp);
    void showImage();
    void onLookComplete();
    void onFixedComplete();
    void onSmokeComplete();

    std::string _sensorType;
    std::shared_ptr<engine::display::Image> _image;  // shown now
    ClipPtr _clip;                                   // shown now
    ClipPtr _smokeAnim;                              // shown now
    ClipPtr _smokeStart, _smokeIdle, _smokeEnd;
    ClipPtr _freeze, _melt, _grow, _fire, _moss, _noIce, _ice;
    std::shared_ptr<engine::display::Image> _noMoss;
    float _nativeWidth = 0;
    double _x = 0, _y = 0, _r = 0;
    std::string _nowState;
    std::string _nextState;
    std::optional<std::string> _tileState;
    std::string _nextTileState;
    std::string _nowSmokeState;
    std::string _nextSmokeState;
    Subscription _lookDone;      // the completion of the transition shown now
    Subscription _smokeDone[3];  // the completions of the smoke clips, for the tile's life
    bool _disposed = false;
    int _depth = 0;
};

// A free-standing smoke loop from the tiles' shared frames (the focused sun ray shows
// it where the ray ends).
class SmokeAnim : public engine::display::Sprite {
public:
    SmokeAnim();
    ~SmokeAnim() override;
    void onIdleSmoke();
    void offSmoke();
    void dispose() override;
    const std::string& smokeState() const { return _nowSmokeState; }

private:
    engine::display::MovieClipPtr _smokeAnim, _smokeIdle;
    std::string _nowSmokeState;
    EventCallback _pause, _resume;
    bool _disposed = false;
};

}  // namespace tristate
