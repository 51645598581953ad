#include "UIControls/menu/AboutUsMenu.h"

#include <algorithm>

#include "Options.h"
#include "UIControls/menu/MenuLinks.h"
#include "Version.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "engine/display/TouchEvent.h"
#include "engine/display/Tween.h"
#include "managers/LocalizationManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* ATLAS = "AboutUsMenu";

// Calls fn every frame of the framework's clock until stopped.
class FrameTicker : public display::Animatable {
public:
    explicit FrameTicker(std::function<void()> fn) : fn_(std::move(fn)) {}
    void advanceTime(double) override {
        if (fn_) fn_();
    }
    bool finished() const override { return !fn_; }
    void stop() { fn_ = nullptr; }

private:
    std::function<void()> fn_;
};

std::string localized(const std::string& key, const std::string& arg = "") {
    if (!Options::localization) return key;
    return arg.empty() ? Options::localization->getText(key) : Options::localization->getText(key, arg);
}
}  // namespace

AboutUsMenu::AboutUsMenu() : OneAtATime("AboutUsMenu") {
    if (isInstance()) logOpen("AboutUsMenu");
}

void AboutUsMenu::start() {
    if (isInstance()) loadGroup(&AssetsStorage::initAboutUsMenuAsset, &AssetsStorage::disposeAboutUsMenuAsset);
}

void AboutUsMenu::build() {
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    addChild(shade());
    auto bg = picture("background", ATLAS);
    const float bgH = bg->height() > 0 ? bg->height() : h;
    const float bgW = bg->width();
    const float k = h / bgH;
    centrePivot(*bg);
    bg->setScale(k);
    bg->setPosition(w * 0.5f, h * 0.5f);
    addChild(bg);

    group_ = display::makeSprite();
    group_->setName("scroll");
    // The group lies in the background's own pixel space and is scaled by k as a whole, so
    // the backing is the background's own width: its middle is the group's pivot, on the
    // screen's centre line, where the background's middle stands too.
    auto backing = std::make_shared<display::Quad>(bgW > 0 ? bgW : w / k, h, 0x000000);
    backing->setAlpha(0);
    backing->setName("backing");
    group_->addChild(backing);
    auto logo = picture("Logo_with_drop", ATLAS);
    logo->setPosition(469, 65);
    group_->addChild(logo);
    auto version = text(264, 30, localized("version", Version::v), "Bomba", 24);
    version->setName("version");
    version->setPosition(506, 281);
    group_->addChild(version);
    privacy_ = button("buttons/empty_button", "Panels");
    privacy_->setText(localized("about_as_p_policy"));
    privacy_->setFontName("Bomba");
    privacy_->setFontSize(44);
    privacy_->setFontColor(0xFFFFFF);
    privacy_->setPosition(451, 339);
    privacy_->addEventListener(display::events::kTriggered, [](display::Event&) { MenuLinks::open(MenuLinks::PRIVACY_POLICY); });
    group_->addChild(privacy_);
    // Built but not shown: the licence-terms button has no action.
    eula_ = button("buttons/empty_button", "Panels");
    eula_->setText(localized("about_as_eula"));
    auto credits = text(376, 10, localized("about_us_menu_description"), "Bomba", 38);
    credits->setName("credits");
    credits->setAutoSize(display::AutoSize::Vertical);
    credits->setPosition(452, 471);
    group_->addChild(credits);
    maker_ = button("logo_pelzo", ATLAS);
    maker_->setPosition(518, group_->bounds(group_.get()).bottom() + 10);
    maker_->addEventListener(display::events::kTriggered, [](display::Event&) { MenuLinks::open(MenuLinks::MAKER_HOME); });
    group_->addChild(maker_);
    const auto gb = group_->bounds(group_.get());
    backing->setHeight(gb.height + 20);
    const float middle = group_->bounds(group_.get()).width * 0.5f;
    group_->setPivotX(middle);

    back_ = button("buttons/back", "Panels");
    back_->setScale(k);
    back_->setPosition(8 * k, 0);
    back_->addEventListener(display::events::kTriggered, [this](display::Event&) { close(); });

    // The column is scaled by k, unless it would then reach under the back button (a
    // portrait screen): there it narrows to stay clear of it on both sides.
    const float room = w * 0.5f - (back_->x() + back_->width()) - COLUMN_MARGIN;
    group_->setScale(fitAcross(k, reachAbout(*group_, middle, backing.get()), room));
    group_->setPosition(w * 0.5f, 0);
    addChild(group_);
    addChild(back_);

    addEventListener(display::events::kTouch, [this](display::Event& e) {
        auto& te = static_cast<display::TouchEvent&>(e);
        if (te.getTouch(*this, display::TouchPhase::Began)) stopAutoScroll();
        if (const auto* t = te.getTouch(*this, display::TouchPhase::Moved))
            scroll(DRAG_FACTOR * (t->globalY - t->previousGlobalY), DRAG_TIME);
    });
    // On the clock just before the overlay hides: the automatic scrolling starts.
    if (auto* fw = display::Framework::current()) {
        auto ticker = std::make_shared<FrameTicker>([this] { scroll(AUTO_STEP, AUTO_TIME); });
        ticker_ = ticker;
        fw->juggler().add(ticker);
    }
}

float AboutUsMenu::scrollTarget(float d) const {
    if (!group_) return 0;
    const float onScreen = group_->height();
    const float lowest = -(onScreen - static_cast<float>(ScreenMetrics::height()));
    // The upper bound wins where the range is empty (a group shorter than the screen).
    return std::min(std::max(group_->y() + d, lowest), 0.f);
}

void AboutUsMenu::scroll(float d, double t) {
    if (!group_ || isDisposed()) return;
    auto tween = display::Tween::create(group_, t);
    tween->animate("y", scrollTarget(d));
    if (auto* fw = display::Framework::current()) fw->juggler().add(tween);
}

void AboutUsMenu::stopAutoScroll() {
    if (!ticker_) return;
    static_cast<FrameTicker*>(ticker_.get())->stop();
    if (auto* fw = display::Framework::current()) fw->juggler().remove(ticker_.get());
    ticker_.reset();
}

void AboutUsMenu::dispose() {
    if (isDisposed()) return;
    stopAutoScroll();
    if (group_)
        if (auto* fw = display::Framework::current()) fw->juggler().removeTweens(group_.get());
    removeEventListeners(display::events::kTouch);
    if (eula_) eula_->dispose();
    eula_.reset(), privacy_.reset(), maker_.reset(), back_.reset(), group_.reset();
    OneAtATime::dispose();
}

}  // namespace tristate
