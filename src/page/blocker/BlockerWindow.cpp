/*
 * Runs the quiz window from a gate's opening to its disposal. Opening registers a listener on the
 * shared load counter, starts the counter and requests the atlas; the counter's completion then
 * leads to the one build of the screen. The two flags _built and _closed decide what a late load
 * or a repeated close may still do. The static held_ owns the window while inst is a plain pointer
 * to it, so disposal has to clear both.
 */
#include "page/blocker/BlockerWindow.h"

#include "Options.h"
#include "UIControls/window/LoadingScreen.h"
#include "engine/display/Button.h"
#include "engine/display/Quad.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "managers/BlockerManager.h"
#include "models/ProgressModel.h"
#include "models/data/BlockerItemData.h"
#include "page/StartClass.h"
#include "page/blocker/BlockerQuestions.h"
#include "statistic/AnalyticsManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

// The gate manager opens and closes the quiz through its hooks.
[[maybe_unused]] const bool g_gateQuizHooked = [] {
    BlockerManager::screens.openQuiz = [](const BlockerItemData& gate) {
        // With a window already open, its quiz is kept and the new gate is ignored; the existing
        // window is just added to the layer again.
        if (!BlockerWindow::inst) BlockerWindow::create(gate);
        if (BlockerWindow::inst && StartClass::windows) StartClass::windows->addChild(BlockerWindow::inst->self());
    };
    BlockerManager::screens.closeQuiz = [] {
        if (BlockerWindow::inst) BlockerWindow::inst->close();
    };
    return true;
}();

std::shared_ptr<BlockerWindow> BlockerWindow::create(const BlockerItemData& gate) {
    if (inst) return nullptr;
    auto window = std::shared_ptr<BlockerWindow>(new BlockerWindow(gate.id));
    // inst and held_ are set before open(), because without a load counter open() builds the whole
    // screen before it returns.
    inst = window.get();
    held_ = window;
    engine::logLine("[NoBlockerWindow] Init");
    window->open(BlockerManager::questionsOf(gate));
    return window;
}

BlockerWindow::~BlockerWindow() {
    if (inst == this) inst = nullptr;
}

void BlockerWindow::open(std::vector<const QuestionData*> questions) {
    _list = std::move(questions);
    const int level = Options::progressModel ? Options::progressModel->currentLevelInt() : 0;
    AnalyticsManager::logEvent("open", {{"page", "BlockerWindow"}, {"level", level}});
    engine::trace("windowOpen", {{"window", "BlockerWindow"}, {"gate", _gateID}});
    LoadingScreen::show();
    auto* counter = StartClass::startLoadManager.get();
    // With no counter to wait on, the atlas is requested and the screen is built in the same call.
    if (!counter || !counter->dispatcher()) {
        AssetsStorage::initBlockerAsset();
        build();
        return;
    }
    // Held weakly, so a pending load does not keep a closed window alive.
    std::weak_ptr<display::DisplayObject> weak = weak_from_this();
    _onLoaded = EventCallback([weak, counter] {
        if (counter->dispatcher()) counter->dispatcher()->removeEventListeners();
        LoadingScreen::hide();
        if (auto s = weak.lock()) static_cast<BlockerWindow*>(s.get())->build();
    });
    // The listener and the count are in place before the load is requested, so a load that
    // finishes at once is still heard.
    counter->dispatcher()->addEventListener(LoadManager::COMPLETE, _onLoaded);
    counter->start(1);
    AssetsStorage::initBlockerAsset();
}

void BlockerWindow::build() {
    if (_built || _closed) return;  // closed while its atlas loaded: nothing is built
    _built = true;
    LoadingScreen::hide();
    const float w = static_cast<float>(ScreenMetrics::width() > 0 ? ScreenMetrics::width() : 1024);
    const float h = static_cast<float>(ScreenMetrics::height() > 0 ? ScreenMetrics::height() : 640);
    auto shield = std::make_shared<display::Quad>(w, h, 0x000000);
    shield->setAlpha(0);  // transparent, but it keeps touches off the map beneath
    addChild(shield);

    auto bgTexture = AssetsStorage::getTextureFromAtlasOfManager("standartBg", "Panels_2");
    const float bgHeight = bgTexture ? bgTexture->height() : 720;
    // Scales the art to the screen's height: a 640-high screen with the 720 fallback gives about
    // 0.89. The quiz and the back button use the same factor, so they stay in proportion to the
    // background.
    const float s = h / bgHeight;
    if (bgTexture) {
        auto bg = std::make_shared<display::Image>(bgTexture);
        bg->setPivot(bgTexture->width() / 2, bgTexture->height() / 2);
        bg->setScale(s);
        bg->setPosition(w / 2, h / 2);
        addChild(bg);
    }
    _questions = BlockerQuestions::create();
    _questions->setScale(s);
    _questions->setX((w - _questions->width()) / 2);
    addChild(_questions);
    std::weak_ptr<display::DisplayObject> weak = weak_from_this();
    // The window owns the quiz, so a strong capture here would form a cycle. The locked pointer
    // and the copied gate id stay valid even if the window closes during the manager's call.
    _questions->addEventListener(BlockerQuestions::COMPLETE, [weak](display::Event&) {
        auto self = weak.lock();
        if (!self) return;
        const std::string gate = static_cast<BlockerWindow*>(self.get())->_gateID;
        if (Options::blockerManager) Options::blockerManager->onQuizComplete(gate);
    });
    _questions->setData(_list);

    auto backTexture = AssetsStorage::getTextureFromAtlasOfManager("buttons/back", "Panels");
    auto back = std::make_shared<display::Button>(backTexture ? backTexture : display::Texture::fromColor(96, 96, 0xFF3A6EA5));
    back->setName("back");
    back->setScale(s);
    back->setPosition(8 * s, 0);
    back->addEventListener(display::events::kTriggered, [weak](display::Event&) {
        if (auto self = weak.lock()) static_cast<BlockerWindow*>(self.get())->close();
    });
    addChild(back);
    engine::trace("screenShown", {{"screen", "BlockerWindow"}});
}

void BlockerWindow::close() {
    if (_closed) return;
    // Removal from the parent and dispose() can each drop an owner; this reference keeps the
    // object alive until both are done.
    auto keep = weak_from_this().lock();
    engine::trace("windowClose", {{"window", "BlockerWindow"}});
    removeFromParent(false);
    dispose();
}

void BlockerWindow::dispose() {
    // The first call does the teardown. _closed is set before anything else, so a call that comes
    // back in goes straight to the base class.
    if (!_closed) {
        _closed = true;
        if (inst == this) inst = nullptr;
        auto* counter = StartClass::startLoadManager.get();
        // Still waiting for the atlas: the listener goes and the overlay is hidden here, since
        // build() will no longer do it.
        if (!_built && counter && counter->dispatcher() && _onLoaded) {
            counter->dispatcher()->removeEventListener(LoadManager::COMPLETE, _onLoaded);
            LoadingScreen::hide();
        }
        if (_questions) _questions->removeEventListeners();
        AssetsStorage::disposeBlockerAsset();
        // Moving the owner into a local clears held_ but delays the release until the base
        // dispose() has returned.
        auto keep = std::move(held_);
        held_.reset();
        display::Sprite::dispose();
        return;
    }
    display::Sprite::dispose();
}

void BlockerWindow::resetStatics() {
    // dispose() empties held_ itself; the reset below covers a window that was already disposed.
    if (held_ && !held_->isDisposed()) held_->dispose();
    held_.reset();
    inst = nullptr;
}

}  // namespace tristate
