/*
 * Keeps one shared record of the overlay's set-up, flags and pictures, and moves those pictures on
 * and off the loading layer. setup() has to come first: without a living layer the three show
 * calls only log and return. Each show blocks the root's touches and its matching hide gives them
 * back, while the flags make repeated calls do nothing.
 */
#include "UIControls/window/LoadingScreen.h"

#include "engine/display/EventDispatcher.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"

namespace tristate {
namespace {

using engine::display::DisplayObject;
using engine::display::ImagePtr;
using engine::display::Sprite;

// The flags tell what is on screen; the pictures do not, since hide() leaves them built. A turning
// of 0 means that no frame listener is attached.
struct State {
    LoadingScreenSetup setup;
    bool shown = false;
    bool firstShown = false;
    bool blackQuadShown = false;
    ImagePtr background, ring1, ring2, drop;
    std::shared_ptr<LoadingText> caption;
    ImagePtr firstPicture;
    std::shared_ptr<engine::display::Quad> blackQuad;
    engine::display::ListenerId turning = 0;
};

// Never destroyed: the pictures must not outlive the texture bookkeeping in
// static destruction at exit. resetStatics() releases them.
State& state() {
    static State* s = new State;
    return *s;
}

void setRootTouchable(bool touchable) {
    if (auto root = state().setup.root.lock()) root->setTouchable(touchable);
}

void setFrameRate(double fps) { engine::runtime::Runtime::current().stage().setFrameRate(fps); }

void collectGarbage() { engine::runtime::Runtime::current().gcHint(); }

// Pivot at the middle of the object's own (unscaled) rectangle.
void centre(DisplayObject& o) {
    // Measured in the object's own space, so the result is the same before and after scaling.
    auto b = o.bounds(&o);
    o.setPivot(b.x + b.width * 0.5f, b.y + b.height * 0.5f);
}

void buildBackground() {
    auto& s = state();
    if (s.background) return;
    float w = s.setup.width, h = s.setup.height;
    s.background = makeLoadingPicture(s.setup.textures, LoadingScreen::BACKGROUND);
    auto& bg = *s.background;
    // Fits the height on a portrait screen and the width otherwise; the overflow or gap is shared
    // equally. A 2000 x 1400 picture on a 1000 x 600 screen gets scale 0.5, becomes 1000 x 700 and
    // sits at y = -50.
    float scale = w < h ? h / bg.height() : w / bg.width();
    bg.setScale(scale);
    bg.setPosition((w - bg.width()) * 0.5f, (h - bg.height()) * 0.5f);
}

void buildPictures() {
    auto& s = state();
    float w = s.setup.width, h = s.setup.height;
    buildBackground();
    // Rings and droplet take the background's scale, which keeps their proportions to it; the
    // background must therefore be built first.
    float scale = s.background->scaleX();
    auto centred = [&](ImagePtr& slot, const char* name) {
        if (slot) return;
        slot = makeLoadingPicture(s.setup.textures, name);
        slot->setScale(scale);
        centre(*slot);
        slot->setPosition(w * 0.5f, h * 0.5f);
    };
    centred(s.ring1, LoadingScreen::RING_1);
    centred(s.ring2, LoadingScreen::RING_2);
    centred(s.drop, LoadingScreen::DROP);
    if (!s.caption) {
        s.caption = std::make_shared<LoadingText>("", s.setup.textures);
        float plateWidth = s.caption->width();
        // The 0.3 comes off the scale, not off the screen width: a 500 wide plate on a 1000 wide
        // screen gets 2 - 0.3 = 1.7 and is 850 wide. A plate without width keeps scale 1, which
        // avoids a division by zero.
        s.caption->setScale(plateWidth > 0 ? w / plateWidth - 0.3f : 1);
        centre(*s.caption);
        s.caption->setPosition(w * 0.5f, h - 100);
    }
}

void turnRings() {
    auto& s = state();
    if (s.ring1) s.ring1->setRotation(s.ring1->rotation() + LoadingScreen::RING_TURN);
    if (s.ring2) s.ring2->setRotation(s.ring2->rotation() - LoadingScreen::RING_TURN);
}

void stopTurning() {
    auto& s = state();
    // The listener sits on ring1, so it must be removed while that ring is still held. Zeroing the
    // id makes a second call harmless.
    if (s.turning && s.ring1) s.ring1->removeEventListener(engine::display::events::kEnterFrame, s.turning);
    s.turning = 0;
}

}  // namespace

void LoadingScreen::setup(LoadingScreenSetup setup) { state().setup = std::move(setup); }

bool LoadingScreen::isShown() { return state().shown; }
bool LoadingScreen::isFirstShown() { return state().firstShown; }
bool LoadingScreen::isBlackQuadShown() { return state().blackQuadShown; }
ImagePtr LoadingScreen::background() { return state().background; }
ImagePtr LoadingScreen::ring1() { return state().ring1; }
ImagePtr LoadingScreen::ring2() { return state().ring2; }
ImagePtr LoadingScreen::drop() { return state().drop; }
std::shared_ptr<LoadingText> LoadingScreen::caption() { return state().caption; }

void LoadingScreen::show() {
    auto& s = state();
    if (s.shown) return;
    auto layer = s.setup.loadingLayer.lock();
    if (!layer) {
        engine::logLine("[LoadingScreen] show() before the loading layer exists; ignored");
        return;
    }
    // Must precede the steps below: hideFirst() makes the root touchable again and, as shown is
    // still false, drops the background, which buildPictures() then makes anew.
    if (s.firstShown) hideFirst();
    setRootTouchable(false);
    if (auto effects = s.setup.effects.lock()) effects->removeChildren(0, -1, true);
    s.shown = true;
    buildPictures();
    // Children added later are drawn on top, so this order puts the background at the bottom and
    // the caption in front.
    layer->addChild(s.background);
    layer->addChild(s.ring1);
    layer->addChild(s.ring2);
    layer->addChild(s.drop);
    layer->addChild(s.caption);
    // Attached at each show and removed by hide(), so the rings stand still while hidden.
    s.turning = s.ring1->addEventListener(engine::display::events::kEnterFrame, [](engine::display::Event&) { turnRings(); });
    collectGarbage();
    setFrameRate(FRAME_RATE_LOADING);
    engine::trace("loadingScreen", {{"shown", true}});
}

void LoadingScreen::hide() {
    auto& s = state();
    // Without this guard a stray hide() would change the frame rate and open the root to touches.
    if (!s.shown) return;
    s.shown = false;
    stopTurning();
    for (DisplayObject* o : {static_cast<DisplayObject*>(s.background.get()), static_cast<DisplayObject*>(s.ring1.get()),
                             static_cast<DisplayObject*>(s.ring2.get()), static_cast<DisplayObject*>(s.drop.get()),
                             static_cast<DisplayObject*>(s.caption.get())})
        if (o) o->removeFromParent(false);
    collectGarbage();
    setFrameRate(FRAME_RATE);
    setRootTouchable(true);
    engine::trace("loadingScreen", {{"shown", false}});
}

void LoadingScreen::showFirst() {
    auto& s = state();
    if (s.firstShown) return;
    auto layer = s.setup.loadingLayer.lock();
    if (!layer) {
        engine::logLine("[LoadingScreen] showFirst() before the loading layer exists; ignored");
        return;
    }
    s.firstShown = true;
    setRootTouchable(false);
    buildBackground();
    s.firstPicture = makeLoadingPicture(s.setup.textures, FIRST_LAUNCH);
    auto& p = *s.firstPicture;
    float pictureHeight = p.height();
    // Makes the picture 574/768 of the screen height: on a 768 high screen a picture 1148 high
    // gets scale 0.5 and is 574 high. A picture without height keeps scale 1.
    p.setScale(pictureHeight > 0 ? s.setup.height * 574.0f / 768.0f / pictureHeight : 1);
    auto b = p.bounds(&p);
    // The pivot lies 36% down the picture, so centring it on the screen leaves more below the
    // middle than above: of 574 pixels, about 207 above and 367 below.
    p.setPivot(b.x + b.width * 0.5f, b.y + b.height * 0.36f);
    p.setPosition(s.setup.width * 0.5f, s.setup.height * 0.5f);
    layer->addChild(s.background);
    layer->addChild(s.firstPicture);
}

void LoadingScreen::hideFirst() {
    auto& s = state();
    if (!s.firstShown) return;
    s.firstShown = false;
    // Disposed rather than kept, as showFirst() makes a new picture each time.
    if (s.firstPicture) s.firstPicture->removeFromParent(true);
    s.firstPicture.reset();
    // The next show builds a new background; one the overlay shows stays.
    if (!s.shown) {
        if (s.background) s.background->removeFromParent(true);
        s.background.reset();
    }
    setRootTouchable(true);
}

void LoadingScreen::showBlackQuad() {
    auto& s = state();
    if (s.blackQuadShown) return;
    auto layer = s.setup.loadingLayer.lock();
    if (!layer) {
        engine::logLine("[LoadingScreen] showBlackQuad() before the loading layer exists; ignored");
        return;
    }
    s.blackQuadShown = true;
    setRootTouchable(false);
    // A new quad is made for each showing, so it takes the screen size of the current set-up.
    s.blackQuad = std::make_shared<engine::display::Quad>(s.setup.width, s.setup.height, 0x000000);
    layer->addChild(s.blackQuad);
}

void LoadingScreen::hideBlackQuad() {
    auto& s = state();
    if (!s.blackQuadShown) return;
    s.blackQuadShown = false;
    if (s.blackQuad) s.blackQuad->removeFromParent(true);
    s.blackQuad.reset();
    setRootTouchable(true);
}

void LoadingScreen::resetStatics() {
    auto& s = state();
    // Comes before the pictures are disposed, because it needs ring1 to detach the listener.
    stopTurning();
    for (DisplayObject* o : {static_cast<DisplayObject*>(s.background.get()), static_cast<DisplayObject*>(s.ring1.get()),
                             static_cast<DisplayObject*>(s.ring2.get()), static_cast<DisplayObject*>(s.drop.get()),
                             static_cast<DisplayObject*>(s.caption.get()), static_cast<DisplayObject*>(s.firstPicture.get()),
                             static_cast<DisplayObject*>(s.blackQuad.get())})
        if (o) o->removeFromParent(true);
    // The set-up goes too, so later shows are ignored until setup() is called again.
    s = State{};
}

}  // namespace tristate
