/*
 * Runs the pictures of a sensor tile as two small state machines, one for the look and one for the
 * smoke, both moved on by the completion of the clip being shown. changeState picks a clip, show
 * attaches it and subscribes, and onLookComplete feeds the stored follow-up back into changeState;
 * changeSmokeState and onSmokeComplete do the same for smoke. A fixed look goes through
 * setTileState instead and takes no part in either. Clips are built once per tile from shared
 * frame lists and reused until dispose. SmokeAnim plays only the idle smoke from the same lists.
 */
#include "game/tiles/Moss.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "Options.h"
#include "engine/display/Framework.h"
#include "engine/display/TextureAtlas.h"
#include "engine/runtime/Log.h"
#include "managers/PauseManager.h"
#include "storage/AssetsStorage.h"
#include "utils/PWithR.h"

namespace tristate {

namespace display = engine::display;

namespace {

// Frame prefixes of the looks (and the bare-moss still image).
constexpr const char* MOSS_FRAMES = "moss/moss_idle/moss_";
constexpr const char* NO_MOSS_TEXTURE = "moss/Moss_grow/moss_grow_0";
constexpr const char* GROW_FRAMES = "moss/Moss_grow/moss_grow";
constexpr const char* FIRE_FRAMES = "moss/Moss_fire/moss_in_fire";
constexpr const char* ICE_FRAMES = "moss/ice_freeze_idle/iceX4_";
constexpr const char* NO_ICE_FRAMES = "moss/ice_melt_idle/ice_melt_";
constexpr const char* FREEZE_FRAMES = "moss/ice_freeze/ice_freeze";
constexpr const char* MELT_FRAMES = "moss/ice_melt/ice_melt";
constexpr const char* SMOKE_START_FRAMES = "moss/smoke/Smoke_begin_";
constexpr const char* SMOKE_IDLE_FRAMES = "moss/smoke/Smoke_cycle_";
constexpr const char* SMOKE_END_FRAMES = "moss/smoke/Smoke_end_";

struct Caches {
    // The transparent comparison lets frames() search with a plain character pointer without
    // building a string for each lookup.
    std::map<std::string, std::vector<display::TexturePtr>, std::less<>> frames;
    // An empty optional means not looked up yet, while a null texture inside it means looked up
    // and not found.
    std::optional<display::TexturePtr> noMoss;
    std::set<std::string> loggedMissing;
};

Caches& caches() {
    static Caches c;
    return c;
}

// Kept outside Caches so that clear() leaves it alone; only resetStatics allows the warning again.
bool g_fixedLookWarned = false;

display::TextureAtlasPtr someAll() {
    return AssetsStorage::manager ? AssetsStorage::manager->getTextureAtlas(Moss::ATLAS) : nullptr;
}

// The set's insert reports whether the name is new, which limits the log to one line per name
// however many tiles lack the picture.
void logMissing(const std::string& name) {
    if (caches().loggedMissing.insert(name).second)
        engine::logLine("[Moss] no frames \"" + name + "\" in the atlas SomeAll: that tile picture is not shown");
}

const display::TexturePtr& noMossTexture() {
    auto& c = caches();
    if (!c.noMoss) {
        auto atlas = someAll();
        // A null result is stored too, even when the atlas itself is absent, so the lookup is not
        // repeated until clear().
        c.noMoss = atlas ? atlas->getTexture(NO_MOSS_TEXTURE) : nullptr;
        if (!*c.noMoss) logMissing(NO_MOSS_TEXTURE);
    }
    return *c.noMoss;
}

void placeOnTop(display::DisplayObjectContainer& parent, const display::DisplayObjectPtr& picture, double x, double y, double r) {
    picture->setTouchable(false);
    picture->setPosition(static_cast<float>(x), static_cast<float>(y));
    picture->setRotation(static_cast<float>(r));
    parent.addChild(picture);
}

void playOnClock(const display::MovieClipPtr& clip) {
    clip->play();
    // The clip may still be on the juggler from an earlier showing, and adding it only when absent
    // keeps it from being entered twice.
    if (auto* framework = display::Framework::current())
        if (!framework->juggler().contains(clip.get())) framework->juggler().add(clip);
}

// With dispose false the clip only leaves the display and the caller's pointer stays usable; with
// true the pointer is emptied as well.
void removeClip(display::MovieClipPtr& clip, bool dispose) {
    if (clip) Options::removeFrameClip(clip.get(), dispose);
    if (dispose) clip.reset();
}

}  // namespace

// The returned reference stays valid while other prefixes are added, since map nodes do not move,
// but clear() ends it. An empty list is cached like a full one, so callers must test for empty
// before using front().
const std::vector<display::TexturePtr>& Moss::frames(const char* prefix) {
    auto& c = caches();
    auto it = c.frames.find(prefix);
    if (it == c.frames.end()) {
        auto atlas = someAll();
        it = c.frames.emplace(prefix, atlas ? atlas->getTextures(prefix) : std::vector<display::TexturePtr>{}).first;
        if (it->second.empty()) logMissing(prefix);
    }
    return it->second;
}

// Fills the caches ahead of time, so that the first smoke does not have to search the atlas.
void Moss::initSmoke() {
    for (const char* p : {SMOKE_START_FRAMES, SMOKE_IDLE_FRAMES, SMOKE_END_FRAMES}) frames(p);
}

void Moss::clear() {
    caches().frames.clear();
    caches().noMoss.reset();
    caches().loggedMissing.clear();
}

void Moss::resetStatics() {
    clear();
    g_fixedLookWarned = false;
}

Moss::Moss(std::string sensorType, const std::string& stateType, const PWithR* pWithR, std::optional<std::string> tileState)
    : _sensorType(std::move(sensorType)), _tileState(std::move(tileState)) {
    setTouchable(false);
    if (pWithR) _x = pWithR->x, _y = pWithR->y, _r = pWithR->r;
    // A fixed look builds just the pictures it needs. Otherwise all clips must exist before
    // changeState, which chooses among them. onCanFire is not set yet at this point, so a starting
    // look of "moss" gives no notice.
    if (_tileState) {
        setTileState(*_tileState);
    } else {
        buildPictures();
        changeState(stateType);
    }
    _nowSmokeState = SMOKE_NULL;
}

Moss::~Moss() { dispose(); }

Moss::ClipPtr Moss::makeClip(const char* prefix, float fps, bool loop, bool randomStart, float pivotY, bool pivotFromHeight) {
    const auto& list = frames(prefix);
    if (list.empty()) return nullptr;
    auto clip = std::make_shared<display::MovieClip>(list, fps);
    clip->setLoop(loop);
    clip->setTouchable(false);
    clip->setPivotX(0);
    // The pivot is measured from the top, or from the bottom when pivotFromHeight is set: a frame
    // 50 high with pivotY 6 gets pivot 44, which leaves 6 pixels below the path point.
    clip->setPivotY(pivotFromHeight ? list.front()->height() - pivotY : pivotY);
    // The random first frame keeps tiles that start together from having to run in step; a clip of
    // one frame has nothing to choose.
    if (randomStart && clip->numFrames() > 1) clip->setCurrentFrame(int(Options::randomMinMax(0, double(clip->numFrames() - 1))));
    return clip;
}

Moss::ClipPtr Moss::makeSmoke(const char* prefix, Subscription& done) {
    const auto& list = frames(prefix);
    if (list.empty()) return nullptr;
    auto clip = std::make_shared<display::MovieClip>(list, 24.0f);
    clip->setLoop(true);
    clip->setTouchable(false);
    // The pivot at the bottom centre makes the smoke rise from the point it is placed on.
    clip->setPivot(list.front()->width() / 2, list.front()->height());
    // Listened to once for the tile's life: only the smoke that runs now moves the states on.
    done = clip->subscribe("complete", [this, raw = clip.get()](display::Event&) {
        if (_smokeAnim.get() == raw) onSmokeComplete();
    });
    return clip;
}

void Moss::buildPictures() {
    if (_sensorType == "ice") {
        // Ice clips use a fixed pivot from the top, shifted per picture around 14: the frozen loop
        // gets 22, the melted loop 4, and both transitions 14.
        _ice = makeClip(ICE_FRAMES, 7, true, true, ICE_PIVOT_Y + 8, false);
        _noIce = makeClip(NO_ICE_FRAMES, 10, true, false, ICE_PIVOT_Y - 10, false);
        _freeze = makeClip(FREEZE_FRAMES, 10, false, false, ICE_PIVOT_Y, false);
        _melt = makeClip(MELT_FRAMES, 10, false, false, ICE_PIVOT_Y, false);
        // The settled picture's width later centres the smoke on the tile. It stays 0 when the
        // frames are missing, and the smoke then rises from the tile's starting point.
        if (_ice) _nativeWidth = _ice->width();
    } else {
        _grow = makeClip(GROW_FRAMES, 10, true, false, 6, true);
        _fire = makeClip(FIRE_FRAMES, 10, true, true, 6, true);
        _moss = makeClip(MOSS_FRAMES, 10, true, true, 6, true);
        if (const auto& t = noMossTexture()) {
            _noMoss = std::make_shared<display::Image>(t);
            _noMoss->setTouchable(false);
            _noMoss->setPivotY(t->height() - 6);
        }
        if (_moss) _nativeWidth = _moss->width();
    }
    _smokeStart = makeSmoke(SMOKE_START_FRAMES, _smokeDone[0]);
    _smokeIdle = makeSmoke(SMOKE_IDLE_FRAMES, _smokeDone[1]);
    _smokeEnd = makeSmoke(SMOKE_END_FRAMES, _smokeDone[2]);
}

bool Moss::isFixedLook(std::string_view name) {
    // These names have to agree with the branches in buildFixed and setTileState, which compare
    // the same strings on their own.
    for (std::string_view look : {"fire", "noMoss", "toMoss", "moss", "toIce", "ice", "toNoIce", "noIce"})
        if (name == look) return true;
    return false;
}

void Moss::warnFixedLook(const std::string& what) {
    if (g_fixedLookWarned) return;
    g_fixedLookWarned = true;
    engine::logLine("[Moss] a fixed-look tile ignores " + what);
}

display::DisplayObject* Moss::shownPicture() const {
    if (_clip) return _clip.get();
    return _image.get();
}

// Takes the picture off without asking for its disposal: the members such as _moss and _fire still
// own the clips, and a later state shows them again.
void Moss::clearShown() {
    if (_image) Options::removeImage(_image.get());
    _image.reset();
    if (_clip) Options::removeFrameClip(_clip.get());
    _clip.reset();
}

void Moss::show(const ClipPtr& clip, bool followUp) {
    _clip = clip;
    placeOnTop(*this, clip, _x, _y, _r);
    // The subscription is made before the clip plays. Assigning an empty one for a settled look
    // also drops the listener of the transition before it.
    _lookDone = followUp ? clip->subscribe("complete", [this](display::Event&) { onLookComplete(); }) : Subscription();
    playOnClock(clip);
}

void Moss::showImage() {
    _image = _noMoss;
    placeOnTop(*this, _image, _x, _y, _r);
}

void Moss::changeState(const std::string& stateType) {
    if (_tileState) {
        warnFixedLook("the state " + stateType);
        return;
    }
    _nextState.clear();
    // Asking for the look already shown does not restart its clip, and a tile that is "moss" does
    // not grow again.
    if (stateType == _nowState || (_nowState == IDLE && stateType == TO_IDLE)) return;
    // State and picture are updated before the branches run, so a callback from onCanFire already
    // sees canFire() as true and may change the look itself.
    _nowState = stateType;
    clearShown();
    const bool ice = _sensorType == "ice";
    ClipPtr clip;
    std::string followUp;
    if (stateType == IDLE) {
        if (onCanFire) {
            auto call = onCanFire;  // the tile may change this look again from inside
            call();
            if (_nowState != IDLE) return;  // a disposed look has no clips left to show
        }
        clip = ice ? _noIce : _moss;
    } else if (stateType == TO_IDLE) {
        // The state names are shared by both kinds of tile, so on ice "toMoss" means melting and
        // the "moss" that follows shows the melted loop.
        clip = ice ? _melt : _grow;
        followUp = IDLE;
    } else if (stateType == AFTER_ACTIVE) {
        // On ice "noMoss" is the frozen loop; on moss it is the still image, which has no
        // completion and stays until another state is asked for.
        clip = ice ? _ice : nullptr;
        if (!ice && _noMoss) showImage();
    } else if (stateType == ACTIVE) {
        // Idle smoke is sent to its fade as the fire starts. Smoke that is still rising is left to
        // run through its own states.
        if (_nowSmokeState == SMOKE_IDLE) changeSmokeState(SMOKE_END);
        clip = ice ? _freeze : _fire;
        // Freezing ends by itself and leads to the frozen look, while a moss fire loops until
        // another state is requested.
        if (ice) followUp = AFTER_ACTIVE;
    }
    if (!followUp.empty() && !clip) {
        // No transition clip: move on at once, as a clip without frames would.
        if (++_depth < 8) changeState(followUp);
        _depth = 0;
        return;
    }
    _nextState = followUp;
    if (clip) show(clip, !followUp.empty());
}

void Moss::onLookComplete() {
    // Ends the subscription after one completion, because a looping clip such as the growing one
    // reports every pass.
    _lookDone.reset();
    if (_tileState) {
        onFixedComplete();
        return;
    }
    if (_nextState.empty()) return;
    // The copy is needed because changeState takes a reference and clears _nextState first, which
    // would empty its own argument.
    const std::string next = _nextState;
    changeState(next);
}

// Builds what a fixed look needs, and for a transition also the look it settles into: "toIce"
// makes both the freezing and the frozen clip. Clips that exist already are kept, so the second
// step of a transition builds nothing new unless frames were missing.
void Moss::buildFixed(const std::string& name) {
    if (name == "fire") {
        if (!_fire) _fire = makeClip(FIRE_FRAMES, 10, true, true, 6, true);
    } else if (name == "noMoss") {
        if (!_noMoss)
            if (const auto& t = noMossTexture()) {
                _noMoss = std::make_shared<display::Image>(t);
                _noMoss->setPivotY(t->height() - 6);
            }
    } else if (name == "toMoss" || name == "moss") {
        if (name == "toMoss" && !_grow) _grow = makeClip(GROW_FRAMES, 10, true, false, 6, true);
        if (!_moss) _moss = makeClip(MOSS_FRAMES, 10, true, true, 6, true);
    } else if (name == "toIce" || name == "ice") {
        if (name == "toIce" && !_freeze) _freeze = makeClip(FREEZE_FRAMES, 10, false, false, ICE_PIVOT_Y, false);
        if (!_ice) _ice = makeClip(ICE_FRAMES, 7, true, true, ICE_PIVOT_Y + 8, false);
    } else if (name == "toNoIce" || name == "noIce") {
        if (name == "toNoIce" && !_melt) _melt = makeClip(MELT_FRAMES, 10, false, false, ICE_PIVOT_Y, false);
        if (!_noIce) _noIce = makeClip(NO_ICE_FRAMES, 10, true, false, ICE_PIVOT_Y - 10, false);
    } else {
        engine::logLine("[Moss] unknown fixed look \"" + name + "\": nothing is shown");
    }
}

void Moss::setTileState(const std::string& tileState) {
    // Having a value here is what makes the look fixed: from now on changeState and startSmoke
    // only log a warning and return.
    _tileState = tileState;
    _nextTileState.clear();
    clearShown();
    buildFixed(tileState);
    static const std::map<std::string, std::string, std::less<>> followUps = {
        {"toMoss", "moss"}, {"toIce", "ice"}, {"toNoIce", "noIce"}};
    ClipPtr clip;
    if (tileState == "fire") clip = _fire;
    else if (tileState == "toMoss") clip = _grow;
    else if (tileState == "moss") clip = _moss;
    else if (tileState == "toIce") clip = _freeze;
    else if (tileState == "ice") clip = _ice;
    else if (tileState == "toNoIce") clip = _melt;
    else if (tileState == "noIce") clip = _noIce;
    else if (tileState == "noMoss" && _noMoss) showImage();
    auto next = followUps.find(tileState);
    // A transition whose clip is missing moves on at once: "toMoss" without growing frames becomes
    // "moss" within the same call.
    if (next != followUps.end() && !clip) {
        if (++_depth < 8) setTileState(next->second);
        _depth = 0;
        return;
    }
    if (next != followUps.end()) _nextTileState = next->second;
    if (clip) show(clip, next != followUps.end());
}

void Moss::onFixedComplete() {
    if (_nextTileState.empty()) return;
    // Copied for the same reason as in onLookComplete: setTileState clears _nextTileState while
    // its argument is still in use.
    const std::string next = _nextTileState;
    setTileState(next);
}

void Moss::startSmoke() {
    if (_tileState) {
        warnFixedLook("smoke");
        return;
    }
    // Each request is folded into the running cycle instead of restarting it. During the idle pass
    // it buys one more pass, during the fade it makes the smoke rise again afterwards, and during
    // the rise it changes nothing, since idle comes next anyway.
    if (_nowSmokeState == SMOKE_NULL) changeSmokeState(SMOKE_START);
    else if (_nowSmokeState == SMOKE_IDLE) _nextSmokeState = SMOKE_IDLE;
    else if (_nowSmokeState == SMOKE_END) _nextSmokeState = SMOKE_START;
}

void Moss::changeSmokeState(const std::string& stateType) {
    // Off the clock and the tile, its listener kept: the smoke clips are the tile's own.
    if (auto leaving = std::exchange(_smokeAnim, nullptr)) {
        leaving->stop();
        if (auto* framework = display::Framework::current()) framework->juggler().remove(leaving.get());
        leaving->removeFromParent(false);
    }
    _nowSmokeState = stateType;
    ClipPtr clip;
    // Each state sets its default successor, so one startSmoke runs rise, one idle pass, fade and
    // then "smokeNull", where the empty successor ends the cycle. A request during idle overrides
    // the successor for that pass only.
    if (stateType == SMOKE_START) clip = _smokeStart, _nextSmokeState = SMOKE_IDLE;
    else if (stateType == SMOKE_IDLE) clip = _smokeIdle, _nextSmokeState = SMOKE_END;
    else if (stateType == SMOKE_END) clip = _smokeEnd, _nextSmokeState = SMOKE_NULL;
    else _nextSmokeState.clear();
    if (!clip) return;  // without frames the smoke state still runs its course when asked again
    _smokeAnim = clip;
    clip->setTouchable(false);
    const double half = double(_nativeWidth) / 2;
    // Moves half the tile's width along its slope to reach the middle: with width 40, a rotation
    // of 0 adds 20 to x and a quarter turn adds 20 to y.
    clip->setPosition(static_cast<float>(_x + half * std::cos(_r)), static_cast<float>(_y + half * std::sin(_r)));
    // The tile may lean, but the smoke keeps upright.
    clip->setRotation(0);
    // Index 0 puts the smoke behind the tile's look picture.
    addChildAt(clip, 0);
    playOnClock(clip);
}

void Moss::onSmokeComplete() {
    if (_nextSmokeState.empty()) return;
    const std::string next = _nextSmokeState;
    changeSmokeState(next);
}

// Only the clips shown now need pausing, as the others are off the juggler. The owner has to call
// this, since Moss does not register with the pause manager as SmokeAnim does.
void Moss::pause() {
    if (_clip) _clip->pause();
    if (_smokeAnim) _smokeAnim->pause();
}

void Moss::resume() {
    if (_clip) _clip->play();
    if (_smokeAnim) _smokeAnim->play();
}

void Moss::dispose() {
    if (_disposed) return;
    _disposed = true;
    // Listeners and the callback go before the clips, so nothing can call back into a tile that is
    // half taken down. The shown pointers are only aliases and are dropped before the owning
    // members are disposed of.
    _lookDone.reset();
    for (auto& done : _smokeDone) done.reset();
    onCanFire = nullptr;
    _clip.reset();
    _smokeAnim.reset();
    _image.reset();
    for (ClipPtr* clip : {&_smokeStart, &_smokeIdle, &_smokeEnd, &_freeze, &_melt, &_grow, &_fire, &_moss, &_noIce, &_ice})
        removeClip(*clip, true);
    if (_noMoss) Options::removeImage(_noMoss.get(), true);
    _noMoss.reset();
    removeChildren(0, -1, true);
    display::Sprite::dispose();
}

// ---- SmokeAnim ----------------------------------------------------------------------

SmokeAnim::SmokeAnim() {
    setTouchable(false);
    Moss::initSmoke();
    const auto& list = Moss::frames(SMOKE_IDLE_FRAMES);
    if (!list.empty()) {
        _smokeIdle = std::make_shared<display::MovieClip>(list, 24.0f);
        _smokeIdle->setLoop(true);
        _smokeIdle->setTouchable(false);
        _smokeIdle->setPivot(list.front()->width() / 2, list.front()->height());
    }
    _nowSmokeState = Moss::SMOKE_NULL;
    _pause = EventCallback([this] {
        if (_smokeAnim) _smokeAnim->pause();
    });
    _resume = EventCallback([this] {
        if (_smokeAnim) _smokeAnim->play();
    });
    if (Options::pauseManager) PauseManager::add(_pause, _resume);
}

SmokeAnim::~SmokeAnim() { dispose(); }

void SmokeAnim::onIdleSmoke() {
    // Takes the clip off first, so a second call while the smoke is running attaches it afresh.
    // Without frames the state still becomes "smokeIdle", though nothing is shown.
    if (_smokeAnim) Options::removeFrameClip(_smokeAnim.get());
    _smokeAnim = _smokeIdle;
    _nowSmokeState = Moss::SMOKE_IDLE;
    if (!_smokeAnim) return;
    addChild(_smokeAnim);
    playOnClock(_smokeAnim);
}

// _smokeIdle keeps the clip, so onIdleSmoke can show it again later.
void SmokeAnim::offSmoke() {
    if (_smokeAnim) Options::removeFrameClip(_smokeAnim.get());
    _smokeAnim.reset();
    _nowSmokeState = Moss::SMOKE_NULL;
}

void SmokeAnim::dispose() {
    if (_disposed) return;
    _disposed = true;
    // The callbacks capture this object, so they must leave the pause manager before the clips are
    // released.
    if (Options::pauseManager) PauseManager::remove(_pause, _resume);
    _smokeAnim.reset();
    removeClip(_smokeIdle, true);
    removeChildren(0, -1, true);
    display::Sprite::dispose();
}

}  // namespace tristate
