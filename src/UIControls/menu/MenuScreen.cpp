/*
 * Carries a screen from loading to release and holds the layout helpers that screens build with.
 * loadGroup() hangs a shared Wait on the load counter. When the group completes, the Wait either
 * lets onLoaded() build the screen or, if the screen was disposed meanwhile, runs the stored
 * release action and then the queued follow-ups. The flags done, built_ and closed_ keep
 * completing, building and releasing to one run each.
 */
#include "UIControls/menu/MenuScreen.h"

#include <algorithm>

#include "Options.h"
#include "UIControls/window/GlobalMenuPlayButton.h"
#include "UIControls/window/LoadingScreen.h"
#include "UIControls/window/WindowArt.h"
#include "engine/display/Painter.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "events/EventCallback.h"
#include "managers/LoadManager.h"
#include "managers/ScreenNavigation.h"
#include "models/ProgressModel.h"
#include "statistic/AnalyticsManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

// The pending load of one screen. It lives on in the counter's listener when the
// screen goes away first, so the group is released only once it has loaded.
struct MenuScreen::Wait {
    std::weak_ptr<display::DisplayObject> screen;
    Action release;
    std::vector<Action> after;
    bool done = false, abandoned = false;

    void complete() {
        if (done) return;
        done = true;
        // The listeners go before any screen code runs, so a follow-up screen that registers on
        // this counter from a queued action keeps its own listener.
        if (auto* counter = ScreenNavigation::startLoadManager.get(); counter && counter->dispatcher())
            counter->dispatcher()->removeEventListeners();
        if (!abandoned) {
            if (auto self = screen.lock()) static_cast<MenuScreen*>(self.get())->onLoaded();
            return;
        }
        if (release) release();
        // Follow-ups run after the release and may load groups of their own. The overlay is hidden
        // here only when none is queued; otherwise it is left to them.
        auto actions = std::move(after);
        after.clear();
        if (actions.empty()) LoadingScreen::hide();
        for (auto& fn : actions)
            if (fn) fn();
    }
};

MenuScreen::MenuScreen(std::string name) : name_(std::move(name)) {}
MenuScreen::~MenuScreen() = default;

bool MenuScreen::loading() const { return wait_ && !wait_->done; }

// A shared_ptr must already own the screen, as weak_from_this() is empty during construction; that
// is why OneAtATime::open() calls start() after make_shared. Without a load action or a counter
// the screen builds at once and wait_ stays null.
void MenuScreen::loadGroup(Action load, Action release) {
    engine::trace("screenOpen", {{"screen", name_}});
    LoadingScreen::show();
    release_ = std::move(release);
    auto* counter = ScreenNavigation::startLoadManager.get();
    if (!load || !counter || !counter->dispatcher()) {
        if (load) load();
        onLoaded();
        return;
    }
    wait_ = std::make_shared<Wait>();
    wait_->screen = weak_from_this();
    // The listener owns the wait: it outlives the screen until the group completes
    // (the copy on the stack keeps it while the listener list is emptied).
    auto wait = wait_;
    counter->dispatcher()->addEventListener(LoadManager::COMPLETE, EventCallback([wait] {
                                                auto keep = wait;
                                                keep->complete();
                                            }));
    // The listener is in place and the counter started before load() runs, so a group that
    // completes inside load() is still noticed.
    counter->start(1);
    load();
}

void MenuScreen::buildNow() {
    engine::trace("screenOpen", {{"screen", name_}});
    onLoaded();
}

void MenuScreen::onLoaded() {
    if (built_ || closed_) return;
    built_ = true;
    build();
    LoadingScreen::hide();
    engine::logLine("[" + name_ + "] shown");
    engine::trace("screenShown", {{"screen", name_}});
}

void MenuScreen::afterRelease(Action fn) {
    // Only a closed screen with a pending load queues fn, so call this after close(); on a screen
    // still open, fn runs at once.
    if (wait_ && !wait_->done && closed_) {
        wait_->after.push_back(std::move(fn));
        return;
    }
    if (fn) fn();
}

void MenuScreen::dispose() {
    if (!closed_) {
        closed_ = true;
        if (wait_ && !wait_->done) {
            // The group is still loading: it is released when it completes.
            wait_->abandoned = true;
            wait_->release = std::move(release_);
            engine::logLine("[" + name_ + "] closed while its assets load; they are released once loaded");
        } else if (release_) {
            // The action is moved to a local and closed_ is already set before it runs, so a
            // nested dispose() does not release the group twice.
            auto release = std::move(release_);
            release();
        }
        release_ = nullptr;
        engine::trace("screenClose", {{"screen", name_}});
    }
    display::Sprite::dispose();
}

display::TexturePtr MenuScreen::texture(const std::string& name, const std::string& atlas) {
    return WindowArt::texture(name, atlas);
}

std::shared_ptr<display::DisplayObject> MenuScreen::picture(const std::string& name, const std::string& atlas) {
    auto image = WindowArt::image(name, atlas);
    image->setName(name);
    return image;
}

display::ButtonPtr MenuScreen::button(const std::string& name, const std::string& atlas) {
    auto b = WindowArt::button(name, atlas);
    b->setName(name);
    return b;
}

std::shared_ptr<display::TextField> MenuScreen::text(float w, float h, const std::string& value, const std::string& font,
                                                     float size, std::uint32_t color) {
    auto t = std::make_shared<display::TextField>(w, h, value, font, size, color);
    t->setTouchable(false);
    return t;
}

display::ButtonPtr MenuScreen::makePlayButton() {
    auto b = std::make_shared<GlobalMenuPlayButton>();
    b->setName("play");
    return b;
}

std::shared_ptr<display::DisplayObject> MenuScreen::coverBackground() {
    auto bg = picture("load_screen_back", "LoadingScreen");
    bg->setBlendMode(display::BlendMode::None);
    bg->setTouchable(false);
    centrePivot(*bg);
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    const float bw = bg->width() > 0 ? bg->width() : 1, bh = bg->height() > 0 ? bg->height() : 1;
    // Only one side is fitted: an 800 x 600 picture on a 1000 x 500 screen gets 1000 / 800 = 1.25
    // and is drawn 1000 x 750, overflowing evenly above and below.
    bg->setScale(w >= h ? w / bw : h / bh);
    bg->setPosition(w * 0.5f, h * 0.5f);
    return bg;
}

display::QuadPtr MenuScreen::shade() {
    auto q = std::make_shared<display::Quad>(static_cast<float>(ScreenMetrics::width()),
                                             static_cast<float>(ScreenMetrics::height()), 0x000000);
    q->setAlpha(0.5f);
    q->setName("shade");
    return q;
}

float MenuScreen::fitAcross(float scale, float reach, float room) {
    // With scale 1.5, reach 500 and room 400 the content would reach 750, so 400 / 500 = 0.8 is
    // returned. A reach of zero keeps the scale, which is how addPanel() treats its default
    // fitWidth.
    if (reach <= 0 || room <= 0 || reach * scale <= room) return scale;
    return room / reach;
}

float MenuScreen::reachAbout(const display::DisplayObjectContainer& c, float x, const display::DisplayObject* skip) {
    float reach = 0;
    for (const auto& child : c.children()) {
        if (child.get() == skip) continue;
        const auto b = child->bounds(&c);
        reach = std::max({reach, x - b.x, b.right() - x});
    }
    return reach;
}

void MenuScreen::coverScreen(display::DisplayObject& background, float groupScale) {
    const float bw = background.width(), bh = background.height();
    if (bw <= 0 || bh <= 0 || groupScale <= 0) return;
    // On an 800 x 1200 screen, a 1200 x 800 background in a group at 0.8 is drawn 960 x 640, so
    // cover is the larger of 0.83 and 1.875. Shifting pivot and position by the same half size
    // keeps the picture in place, so it grows about its centre.
    const float cover = std::max(static_cast<float>(ScreenMetrics::width()) / (bw * groupScale),
                                 static_cast<float>(ScreenMetrics::height()) / (bh * groupScale));
    if (cover <= 1) return;
    background.setPivot(bw * 0.5f, bh * 0.5f);
    background.setPosition(background.x() + bw * 0.5f, background.y() + bh * 0.5f);
    background.setScale(cover);
}

MenuScreen::Panel MenuScreen::addPanel(const std::string& background, const std::string& atlas, float fitWidth) {
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    addChild(shade());
    Panel panel;
    panel.group = display::makeSprite();
    panel.group->setName("group");
    auto bg = picture(background, atlas);
    panel.k = fitAcross(h / (bg->height() > 0 ? bg->height() : h), fitWidth * 0.5f, w * 0.5f);
    panel.group->addChild(bg);
    // The centre is read before coverScreen() may scale the background; that call leaves the
    // centre where it is, so it still serves as the group's pivot.
    panel.cx = bg->width() * 0.5f, panel.cy = bg->height() * 0.5f;
    coverScreen(*bg, panel.k);
    panel.group->setPivot(panel.cx, panel.cy);
    panel.group->setScale(panel.k);
    panel.group->setPosition(w * 0.5f, h * 0.5f);
    addChild(panel.group);
    return panel;
}

display::ButtonPtr MenuScreen::addPanelButton(const std::string& name, const Panel& panel, float x, float y, Action onTap) {
    auto b = button(name, "Panels");
    b->setScale(panel.k);
    // The button is a child of the screen, not of the group, so it is placed from the screen's
    // corner: x = 10 at k = 0.8 lands at 8.
    b->setPosition(x * panel.k, y * panel.k);
    b->addEventListener(display::events::kTriggered, [onTap = std::move(onTap)](display::Event&) { onTap(); });
    addChild(b);
    return b;
}

void MenuScreen::logOpen(const std::string& page) {
    int level = Options::progressModel ? Options::progressModel->currentLevelInt() : 0;
    AnalyticsManager::logEvent("open", {{"page", page}, {"level", level}});
}

void MenuScreen::centrePivot(display::DisplayObject& obj) { WindowArt::centrePivot(obj); }

}  // namespace tristate
