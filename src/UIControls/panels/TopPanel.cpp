/*
 * Builds and lays out the bar over a level, runs the hint button's pulse and slides the bar away
 * and back. The constructor places the fixed items first, then the counters, lets fitCounters
 * resolve overlaps, and only then records the heights the slide returns to. Pulses and slides run
 * on the framework's juggler, and without a framework those steps are skipped. The static inst_
 * admits one panel at a time. dispose() takes the callbacks and tweens off the clock before it
 * releases the items they use.
 */
#include "UIControls/panels/TopPanel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Options.h"
#include "UIControls/panels/AtomsPanel.h"
#include "UIControls/panels/PanelPictures.h"
#include "UIControls/panels/PuzzlePanel.h"
#include "UIControls/panels/SmallLightPanel.h"
#include "UIControls/soundHead/SoundHeadUI.h"
#include "engine/display/Button.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "game/Game.h"
#include "managers/GameModeManager.h"
#include "managers/PuzzleManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

// The per-frame step of the hint button's pulse while it is on the clock. Made with the
// panel and put on the clock and taken off it again, so that the pulse allocates nothing.
class TopPanel::Pulse : public display::Animatable {
public:
    explicit Pulse(TopPanel* panel) : panel_(panel) {}
    void advanceTime(double) override {
        if (panel_ && running_) panel_->pulseFrame();
    }
    // The juggler shares ownership of this object, so it may outlive the panel. Clearing panel_
    // makes it both harmless and finished.
    bool finished() const override { return panel_ == nullptr || !running_; }
    TopPanel* panel_;
    bool running_ = false;
};

namespace {
std::shared_ptr<display::Button> panelButton(const char* region) {
    auto button = std::make_shared<display::Button>(AssetsStorage::getTextureFromAtlasOfManager(region, PanelPictures::ATLAS));
    button->setScale(float(ScreenMetrics::scale()));
    // The pivot is in unscaled units: the centre of the face.
    button->setPivot(button->width() / button->scaleX() / 2, button->height() / button->scaleY() / 2);
    return button;
}

// The pivot at the centre of what the object holds.
void centrePivot(display::DisplayObject& object) {
    // Bounds taken in the object's own space do not depend on its scale or position, which is what
    // a pivot needs. Contents from x = -20 with width 100 give a pivot x of 30.
    const auto b = object.bounds(&object);
    object.setPivot(b.x + b.width / 2, b.y + b.height / 2);
}

display::Framework* clockOwner() { return display::Framework::current(); }
}  // namespace

TopPanel::TopPanel() {
    // The throw comes before inst_ is written. A constructor that throws runs no destructor, so
    // the panel already registered stays registered.
    if (inst_) throw std::logic_error("TopPanel is init");
    inst_ = this;
    pulse_ = std::make_shared<Pulse>(this);
    const float W = float(ScreenMetrics::width());

    bg_ = PanelPictures::centred("panel");
    bg_->setPivot(bg_->width(), 0);  // hangs from the screen's top-right corner
    bg_->setPosition(W, 0);
    addChild(bg_);
    const float B = bg_->height();

    head_ = std::make_shared<SoundHeadUI>();
    const float headW = head_->width(), headH = head_->height();
    head_->setPosition(W - headW * 0.5f - 5, headH * 0.5f + 5);
    addChild(head_);
    Options::soundHeadUI = head_.get();

    pauseButton_ = panelButton("buttons/paused");
    pauseButton_->setName("pauseButton");
    pauseButton_->setPosition(pauseButton_->width() * 0.5f + 10, pauseButton_->height() * 0.5f + 10);
    addChild(pauseButton_);

    hintButton_ = panelButton("buttons/hint_button");
    hintButton_->setName("hintButton");
    hintButton_->setVisible(false);
    // Right to left: the head's left edge, a gap of 5, then half the button, as its pivot is its
    // centre. With the head at x 945 and 100 wide and a button 80 wide, x is 945 - 50 - 5 - 40 =
    // 850. The place is set even while the button is hidden, because fitCounters measures against
    // it.
    hintButton_->setPosition(head_->x() - headW * 0.5f - 5 - hintButton_->width() * 0.5f, 5 + hintButton_->height() * 0.5f);
    addChild(hintButton_);

    const auto& modes = Game::gameModeManager();
    timeText_ = std::make_shared<display::TextField>(150.f, 75.f, modes ? modes->startTimeText() : std::string("00:00"), "Bomba",
                                                     32.f, 0xFFFFFF);
    timeText_->setPivot(75, 37.5f);
    timeText_->setTouchable(false);
    timeText_->setPosition(pauseButton_->x() + pauseButton_->width() + 30, B * 0.4f + 5);
    addChild(timeText_);

    // At most one mode counter is made, and in other modes neither. modeCounter() and the puzzle
    // layout below depend on that.
    if (modes && modes->isNormalType()) {
        atomsPanel_ = std::make_shared<AtomsPanel>();
        atomsPanel_->setTouchable(false);
        centrePivot(*atomsPanel_);
        atomsPanel_->setPosition(W / 2, B * 0.4f);
        addChild(atomsPanel_);
    } else if (modes && modes->isSmallLightType()) {
        smallLightPanel_ = std::make_shared<SmallLightPanel>();
        centrePivot(*smallLightPanel_);
        smallLightPanel_->setPosition(W / 2, B * 0.4f + 5);
        addChild(smallLightPanel_);
    }

    if (Options::puzzleManager && Options::isPuzzleMode && Options::puzzleManager->isAvailablePuzzle(Options::levelID)) {
        puzzlePanel_ = std::make_shared<PuzzlePanel>();
        centrePivot(*puzzlePanel_);
        puzzlePanel_->setY(B * 0.4f + 5);
        // The pair is spread around the screen's middle. With no mode counter x is not set here,
        // and fitCounters moves the puzzle counter if it overlaps the clock.
        if (atomsPanel_) {
            atomsPanel_->setX(W / 2 - 80);
            puzzlePanel_->setX(W / 2 + 70);
        } else if (smallLightPanel_) {
            smallLightPanel_->setX(W / 2 - 80);
            puzzlePanel_->setX(W / 2 + 90);
        }
        addChild(puzzlePanel_);
    }
    // Has to run before the heights are recorded, as it may move the counters to a lower line and
    // the slide must bring the mode counter back there.
    fitCounters(B);

    // Entry i belongs to item i of slidingItems(), so the items and their order must not change
    // after this.
    for (auto* item : slidingItems()) startHeights_.push_back(item->y());
    if (Options::noNeedUI) setAlpha(0);
}

// The counters keep their places where they fit. Where the puzzle counter would cover
// the mode counter it moves right of it; where the row would cover the clock it moves
// right of the clock; a row that then reaches the hint button (portrait screens) goes
// on a line of its own under the bar and the buttons, centred.
void TopPanel::fitCounters(float barHeight) {
    constexpr float GAP = 10;
    std::vector<display::DisplayObject*> row;
    if (auto* counter = modeCounter()) row.push_back(counter);
    if (puzzlePanel_) row.push_back(puzzlePanel_.get());
    if (row.empty()) return;
    auto left = [](display::DisplayObject* o) { return o->boundsInParent().x; };
    auto right = [](display::DisplayObject* o) { return o->boundsInParent().right(); };
    auto shift = [&](float dx) {
        for (auto* o : row) o->setX(o->x() + dx);
    };
    // If the mode counter ends at 500 and the puzzle counter begins at 480, the latter moves by
    // 500 + 10 - 480 = 30 and begins at 510.
    if (row.size() == 2 && left(row[1]) < right(row[0]) + GAP) row[1]->setX(row[1]->x() + right(row[0]) + GAP - left(row[1]));
    const float clockRight = timeText_->boundsInParent().right();
    // The row moves as one, so the gap just made between the counters is kept. A clock ending at
    // 300 and a row starting at 290 give a shift of 20.
    if (left(row.front()) < clockRight + GAP) shift(clockRight + GAP - left(row.front()));
    // The limit applies whether or not the hint button is visible, so showing it later needs no
    // new layout.
    if (right(row.back()) <= hintButton_->boundsInParent().x - GAP) return;
    const float width = right(row.back()) - left(row.front());
    // Moves the row's left edge to where the row is centred. On a screen 720 wide, a row 400 wide
    // starting at 300 shifts by 360 - 200 - 300 = -140 and starts at 160.
    shift(float(ScreenMetrics::width()) / 2 - width / 2 - left(row.front()));
    const float top = std::max({barHeight, pauseButton_->boundsInParent().bottom(), hintButton_->boundsInParent().bottom()}) + 5;
    float height = 0;
    for (auto* o : row) height = std::max(height, o->boundsInParent().height);
    // The counters' pivots are at their centres, so half the tallest height puts the tallest one's
    // top edge at top and lines up the others' middles with it.
    for (auto* o : row) o->setY(top + height / 2);
}

TopPanel::~TopPanel() { dispose(); }

// Null when the mode has no counter. Callers test for it.
display::DisplayObject* TopPanel::modeCounter() const {
    if (atomsPanel_) return atomsPanel_.get();
    return smallLightPanel_.get();
}

// The head and the puzzle counter are left out. The mode counter goes last because it is optional,
// so the indices of the other four stay fixed.
std::vector<display::DisplayObject*> TopPanel::slidingItems() const {
    std::vector<display::DisplayObject*> items = {bg_.get(), pauseButton_.get(), hintButton_.get(), timeText_.get()};
    if (auto* counter = modeCounter()) items.push_back(counter);
    return items;
}

// Works once per panel: hintShown_ stays set after hideHintButton(), so a later call does not show
// the button again.
void TopPanel::showHintButton() {
    if (hintShown_ || !hintButton_) return;
    hintShown_ = true;
    hintButton_->setVisible(true);
    auto* framework = clockOwner();
    if (!framework) return;
    // Both calls capture this, so their subscriptions are kept as members for hideHintButton() to
    // drop.
    pulseOn_ = framework->juggler().subscribeDelayCall([this] { startPulse(); }, PULSE_START);
    pulseOff_ = framework->juggler().subscribeDelayCall([this] { stopPulse(); }, PULSE_END);
}

// Also the cleanup step of dispose(), so it has to work when the button was never shown and no
// pulse was started.
void TopPanel::hideHintButton() {
    if (hintButton_) hintButton_->setVisible(false);
    stopPulse();
    pulseOn_.reset();
    pulseOff_.reset();
}

void TopPanel::startPulse() {
    pulseOn_.reset();
    // A button hidden during the delay gets no pulse, and a pulse already running is not added to
    // the clock twice.
    if (!pulse_ || !pulse_->panel_ || pulse_->running_ || !hintButton_ || !hintButton_->visible()) return;
    pulse_->running_ = true;
    if (auto* framework = clockOwner()) framework->juggler().add(pulse_);
}

bool TopPanel::pulsing() const { return pulse_ && pulse_->running_; }

void TopPanel::stopPulse() {
    if (!pulse_ || !pulse_->running_) return;
    pulse_->running_ = false;  // finished: the clock drops it
    if (auto* framework = clockOwner()) framework->juggler().remove(pulse_.get());
}

// Each axis follows 0.97 + 0.03 * sin(t), so it stays between 0.94 and 1.00. t_ grows by 0.6 per
// frame, which makes one full swing about 10.5 frames long. The pace depends on the frame count,
// as advanceTime ignores the elapsed time.
void TopPanel::pulseFrame() {
    if (!hintButton_) return;
    // Absolute scales (they replace the UI scale), the two axes 0.3 rad apart.
    t_ += PULSE_STEP;
    hintButton_->setScaleX(float(0.97 + 0.03 * std::sin(t_)));
    t_ += PULSE_STEP;
    hintButton_->setScaleY(float(0.97 + 0.03 * std::sin(t_)));
}

void TopPanel::hide() { setVisible(false); }

void TopPanel::hideWithoutHead() {
    if (!pauseButton_) return;
    // The pause button is pivoted at its centre, so y plus its full height is more than it needs
    // to leave the screen. At y 50 and height 80 its bottom edge goes from 90 to -40. The other
    // items move by the same amount and keep their layout.
    const float shift = pauseButton_->y() + pauseButton_->height();
    for (auto* item : slidingItems()) item->setY(item->y() - shift);
}

// Targets are the recorded absolute heights, not the shift undone, so the items end in the right
// place from wherever they are now.
void TopPanel::showWithoutHead() {
    auto* framework = clockOwner();
    if (!framework) return;
    const auto items = slidingItems();
    for (std::size_t i = 0; i < items.size() && i < startHeights_.size(); ++i) {
        // An earlier slide still running would write the same y as the new tween.
        framework->juggler().removeTweens(items[i]);
        auto tween = display::Tween::create(items[i]->self(), 0.35);
        tween->animate("y", startHeights_[i]);
        framework->juggler().add(tween);
    }
}

void TopPanel::dispose() {
    if (isDisposed()) return;
    // Cleared only if it still points here: after resetStatics() another panel may have registered
    // itself.
    if (inst_ == this) inst_ = nullptr;
    startHeights_.clear();
    hideHintButton();  // off the clock, pending pulse calls cancelled
    if (pulse_) pulse_->panel_ = nullptr;
    // slidingItems() reads the member pointers, so this has to come before they are reset.
    if (auto* framework = clockOwner())
        for (auto* item : slidingItems()) framework->juggler().removeTweens(item);
    bg_.reset(), pauseButton_.reset(), hintButton_.reset(), timeText_.reset(), atomsPanel_.reset(), smallLightPanel_.reset();
    if (head_) {
        // Another head may have been published since, and that pointer must stay.
        if (Options::soundHeadUI == head_.get()) Options::soundHeadUI = nullptr;
        head_->dispose();
        head_.reset();
    }
    puzzlePanel_.reset();
    // Every child still held (pictures, buttons, the clock, the counters) is disposed with the container.
    engine::display::DisplayObjectContainer::dispose();
}

}  // namespace tristate
