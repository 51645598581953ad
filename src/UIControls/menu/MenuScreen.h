#pragma once
// Base of the screens outside a level that load an asset group of their own
// behind the loading overlay: the title screen, settings, about, the puzzle
// gallery, the fact page and the cross-promotion screen.
//
// Loading: open() traces "screenOpen", shows the overlay, listens for
// "complete" on the root's shared load counter, starts it at 1 and asks for
// the group; "complete" removes every listener of the counter, builds the
// screen, hides the overlay and traces "screenShown".
//
// A screen disposed while its group is still loading (the back key is not
// held back by the overlay) never builds: the group is released once it has
// loaded (not before, so nothing that never loaded is released and nothing
// loaded later stays behind), the overlay comes down, and the actions queued
// with afterRelease() run then, so a follow-up screen asks the counter only
// when it is free again.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"

namespace tristate {

class MenuScreen : public engine::display::Sprite {
public:
    using Action = std::function<void()>;

    explicit MenuScreen(std::string name);
    ~MenuScreen() override;

    const std::string& screenName() const { return name_; }
    bool built() const { return built_; }
    // The group was asked for and has not completed yet.
    bool loading() const;
    // Runs fn once the screen's group is released: at once unless a load is pending.
    void afterRelease(Action fn);
    void dispose() override;

    // Small builders shared by the screens, over the windows' ones (a region the
    // pack lacks gives a logged placeholder).
    static engine::display::TexturePtr texture(const std::string& name, const std::string& atlas);
    static std::shared_ptr<engine::display::DisplayObject> picture(const std::string& name, const std::string& atlas);
    static engine::display::ButtonPtr button(const std::string& name, const std::string& atlas);
    static std::shared_ptr<engine::display::TextField> text(float w, float h, const std::string& value, const std::string& font,
                                                            float size, std::uint32_t color = 0xFFFFFF);
    // The round play button of the title screen, gallery pages and banners.
    static engine::display::ButtonPtr makePlayButton();
    // The loading-screen background of the intro and science scenes: opaque, centred,
    // covering the width on a landscape screen and the height on a portrait one.
    static std::shared_ptr<engine::display::DisplayObject> coverBackground();
    // A black quad over the whole screen at alpha 0.5.
    static engine::display::QuadPtr shade();
    // A full-height overlay's panel: a group holding the background picture; k fits the
    // background to the screen's height and (cx, cy) is the background's centre.
    struct Panel {
        engine::display::SpritePtr group;
        float k = 1, cx = 0, cy = 0;
    };
    // Adds the shade and a panel of that background, pivoted at its centre, scaled by k and
    // centred on the screen; the caller fills panel.group. A fitWidth (in the background's
    // units: the step of a sliding row, the width of the content) caps k at screen width /
    // fitWidth, so that width lies across a narrow (portrait) screen; the background then
    // grows about its centre inside the group and still covers the screen.
    Panel addPanel(const std::string& background, const std::string& atlas, float fitWidth = 0);
    // A scale for content reaching `reach` units either side of its centre line: scale, or
    // less where the content would reach further than `room` screen pixels from the centre.
    static float fitAcross(float scale, float reach, float room);
    // How far the children of c (but skip) reach either side of x, in c's own units.
    static float reachAbout(const engine::display::DisplayObjectContainer& c, float x,
                            const engine::display::DisplayObject* skip);
    // Grows a background (at its own size, its pivot at its corner) inside a group drawn at
    // groupScale about the background's centre until it covers the screen, where it would
    // not at its own size.
    static void coverScreen(engine::display::DisplayObject& background, float groupScale);
    // A button at (x, y) times the panel's scale, scaled with it, added on top: a tap runs onTap.
    engine::display::ButtonPtr addPanelButton(const std::string& name, const Panel& panel, float x, float y, Action onTap);
    // Sends the analytics event "open" with {page, level: the furthest level as a number}.
    static void logOpen(const std::string& page);
    // Puts the pivot of obj at its own centre.
    static void centrePivot(engine::display::DisplayObject& obj);

protected:
    // Second phase of construction: loads the group (load) and builds when it completes.
    void loadGroup(Action load, Action release);
    // Builds at once, with no group.
    void buildNow();
    virtual void build() = 0;

private:
    struct Wait;
    void onLoaded();

    std::string name_;
    std::shared_ptr<Wait> wait_;
    Action release_;
    bool built_ = false, closed_ = false;
};

// The one-at-a-time overlays (settings, about, rate-us, cross-promotion, the puzzle
// gallery and the fact page): the open instance in a static `inst` of each class.
// A constructor while one is open builds nothing, so callers use open(), which
// returns the open instance or a new one that has started loading; close() takes
// it off its parent and disposes it. Opening again adds the open one again where
// the caller adds it.
template <class T>
class OneAtATime;

// The open instance of a one-at-a-time class. The base constructor sets it, before the
// class's own part exists, so it keeps the base and turns into the class only when it is
// read (by then the class is whole).
template <class T>
class OpenInstance {
public:
    OpenInstance& operator=(OneAtATime<T>* base) {
        base_ = base;
        return *this;
    }
    OpenInstance& operator=(std::nullptr_t) {
        base_ = nullptr;
        return *this;
    }
    T* get() const { return static_cast<T*>(base_); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }
    bool is(const OneAtATime<T>* base) const { return base_ == base; }

private:
    OneAtATime<T>* base_ = nullptr;
};

template <class T>
class OneAtATime : public MenuScreen {
public:
    explicit OneAtATime(std::string name) : MenuScreen(std::move(name)) {
        if (inst.is(nullptr)) inst = this, owner_ = true;
    }
    ~OneAtATime() override { forget(); }

    template <class... A>
    static std::shared_ptr<T> open(A&&... args) {
        if (inst) return std::static_pointer_cast<T>(inst->self());
        auto made = std::make_shared<T>(std::forward<A>(args)...);
        made->start();
        return made;
    }
    // Open for the back key: the instance exists and is on the display.
    static bool isOpen() { return inst && inst->parent() != nullptr; }
    void close() {
        auto keep = weak_from_this().lock();
        forget();
        removeFromParent(false);
        if (!isDisposed()) dispose();
    }
    void dispose() override {
        forget();
        MenuScreen::dispose();
    }
    static void resetStatics() { inst = nullptr; }
    // Whether this object became the open instance (a second construction did not).
    bool isInstance() const { return owner_; }

    inline static OpenInstance<T> inst;

private:
    void forget() {
        if (owner_ && inst.is(this)) inst = nullptr;
    }
    bool owner_ = false;
};

}  // namespace tristate
