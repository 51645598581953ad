/*
 * Drives the static loading overlay through show and hide on a small display tree and checks what
 * it leaves behind: frame rate, root touchability, child order, ring angles and layout. A fixture
 * builds the tree and hands it to the overlay with a picture callback that counts lookups and can
 * withhold one picture. Since the overlay keeps its state in statics, the fixture registers in its
 * constructor and resets in its destructor, so the tests stay independent. Time moves only when a
 * test advances the framework, which makes the ring angles exact multiples of one step.
 */
#include <gtest/gtest.h>

#include <map>

#include "UIControls/window/LoadingScreen.h"
#include "engine/display/Framework.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

using namespace tristate;
using engine::display::DisplayObject;
using engine::display::Framework;
using engine::display::TouchPhase;

namespace {

// Picture sizes of the fixture atlas (logical units at scale 1).
const std::map<std::string, std::pair<float, float>> kPictures = {
    {"load_screen_back_3", {512, 320}}, {"ring_1", {220, 220}},       {"ring_2", {160, 160}}, {"drop", {96, 120}},
    {"description_holder", {300, 64}},  {"load_screen2", {200, 260}},
};

// A root with the layers the overlay uses and a button-sized quad under them.
struct Fixture {
    // The body runs after all members exist, so the callback given to the overlay may use
    // `lookups` and `missing` although they are declared last. It captures `this`, so the fixture
    // must not be copied or moved while the overlay holds it.
    explicit Fixture(float width = 1024, float height = 640)
        : runtime(engine::runtime::RuntimeConfig{}), framework([] { return engine::display::makeSprite(); }, width, height) {
        framework.createRoot();
        root = std::static_pointer_cast<engine::display::Sprite>(framework.root());
        button = std::make_shared<engine::display::Quad>(100, 100);
        // Centres the 100-unit button: at 1024 x 640 it sits at (462, 270), so a tap at +50 lands
        // on (512, 320), right where the rings are drawn.
        button->setPosition(width * 0.5f - 50, height * 0.5f - 50);
        button->addEventListener(engine::display::events::kTouch, [this](engine::display::Event&) { ++touches; });
        effects = engine::display::makeSprite();
        loadingLayer = engine::display::makeSprite();
        loadingLayer->setTouchable(false);
        root->addChild(button);
        root->addChild(effects);
        root->addChild(loadingLayer);
        framework.start();
        LoadingScreen::setup(
            {root, loadingLayer, effects, width, height, [this](const std::string& name, const std::string& atlas) {
                 // Counted before the name is looked up, so a failed lookup counts too.
                 ++lookups[atlas];
                 auto it = kPictures.find(name);
                 // `missing` is compared at call time, so a test may set it after construction, as
                 // long as the overlay has not yet fetched its pictures.
                 if (it == kPictures.end() || missing == name) return engine::display::TexturePtr{};
                 return engine::display::Texture::fromColor(it->second.first, it->second.second, 0xFF336699);
             }});
    }
    // Runs before the members are destroyed, so the overlay lets go of the layers and the callback
    // while they are still alive.
    ~Fixture() { LoadingScreen::resetStatics(); }

    double fps() { return runtime->stage().frameRate(); }
    // One tap is two touch events, so `touches` rises by 2 per tap that gets through.
    void tapButton() {
        framework.stage().handleTouch(TouchPhase::Began, button->x() + 50, button->y() + 50);
        framework.stage().handleTouch(TouchPhase::Ended, button->x() + 50, button->y() + 50);
    }
    // Raw pointers serve for comparing identity and order; they own nothing and hold only while
    // the layer keeps its children.
    std::vector<DisplayObject*> layerChildren() {
        std::vector<DisplayObject*> out;
        for (auto& c : loadingLayer->children()) out.push_back(c.get());
        return out;
    }

    // Declaration order matters: the runtime is built before the framework and the display
    // objects, and is destroyed after them.
    engine::runtime::RuntimeScope runtime;
    Framework framework;
    engine::display::SpritePtr root, effects, loadingLayer;
    std::shared_ptr<engine::display::Quad> button;
    int touches = 0;
    std::map<std::string, int> lookups;
    std::string missing;
};

}  // namespace

TEST(LoadingScreen, ShowAndHideAreIdempotentAndUncounted) {
    Fixture f;
    ASSERT_EQ(f.fps(), 30);
    LoadingScreen::show();
    // Taken after the first show, so the later comparison isolates what the second one adds.
    int gcAfterShow = f.runtime->gcHintCount();
    LoadingScreen::show();
    EXPECT_TRUE(LoadingScreen::isShown());
    EXPECT_EQ(f.fps(), 24);
    EXPECT_FALSE(f.root->touchable());
    EXPECT_EQ(f.runtime->gcHintCount(), gcAfterShow) << "the second show does nothing";
    // Bottom to top: background, the two rings, the droplet, the caption plate.
    std::vector<DisplayObject*> expected = {LoadingScreen::background().get(), LoadingScreen::ring1().get(),
                                            LoadingScreen::ring2().get(), LoadingScreen::drop().get(),
                                            LoadingScreen::caption().get()};
    EXPECT_EQ(f.layerChildren(), expected);
    // One lookup for each of the five pictures; the second show added none.
    EXPECT_EQ(f.lookups["LoadingScreen"], 5);

    // One hide after two shows hides it.
    LoadingScreen::hide();
    EXPECT_FALSE(LoadingScreen::isShown());
    EXPECT_EQ(f.fps(), 30);
    EXPECT_TRUE(f.root->touchable());
    EXPECT_TRUE(f.layerChildren().empty());
    EXPECT_FALSE(LoadingScreen::ring1()->isDisposed()) << "hidden pictures are kept for the next show";

    // A hide while hidden touches neither the frame rate nor the root.
    f.runtime->stage().setFrameRate(20);
    f.root->setTouchable(false);
    int gc = f.runtime->gcHintCount();
    LoadingScreen::hide();
    EXPECT_EQ(f.fps(), 20);
    EXPECT_FALSE(f.root->touchable());
    EXPECT_EQ(f.runtime->gcHintCount(), gc);

    // The next show reuses the pictures.
    auto ring = LoadingScreen::ring1();
    LoadingScreen::show();
    EXPECT_EQ(LoadingScreen::ring1(), ring);
    EXPECT_EQ(f.lookups["LoadingScreen"], 5);
}

TEST(LoadingScreen, TouchesReachNothingWhileItShows) {
    Fixture f;
    f.tapButton();
    // Proves the button is reachable before the overlay shows; otherwise the unchanged count below
    // would mean nothing.
    ASSERT_EQ(f.touches, 2);
    LoadingScreen::show();
    f.tapButton();
    EXPECT_EQ(f.touches, 2);
    LoadingScreen::hide();
    f.tapButton();
    EXPECT_EQ(f.touches, 4);
}

TEST(LoadingScreen, RingsTurnPerFrameWhileShownAndKeepTheirAngles) {
    Fixture f;
    LoadingScreen::show();
    auto r1 = LoadingScreen::ring1(), r2 = LoadingScreen::ring2();
    for (int i = 0; i < 3; ++i) f.framework.advanceTime(1.0 / 24);
    // Each frame turns the rings by 0.2 radians in opposite directions: three frames give 0.6 and
    // -0.6.
    EXPECT_NEAR(r1->rotation(), 0.6, 1e-5);
    EXPECT_NEAR(r2->rotation(), -0.6, 1e-5);
    // Per frame, not per second: a long frame turns them just as far.
    f.framework.advanceTime(2.0);
    EXPECT_NEAR(r1->rotation(), 0.8, 1e-5);
    // A stopped framework (suspension) stops them.
    f.framework.stop();
    f.framework.advanceTime(1.0 / 24);
    EXPECT_NEAR(r1->rotation(), 0.8, 1e-5);
    f.framework.start();
    LoadingScreen::hide();
    f.framework.advanceTime(1.0 / 24);
    EXPECT_NEAR(r1->rotation(), 0.8, 1e-5);
    LoadingScreen::show();
    EXPECT_NEAR(r1->rotation(), 0.8, 1e-5);
    f.framework.advanceTime(1.0 / 24);
    // Of the seven advances, the stopped one and the hidden one turned nothing, which leaves 5 x
    // 0.2 = 1.0.
    EXPECT_NEAR(r1->rotation(), 1.0, 1e-5);
    EXPECT_NEAR(r2->rotation(), -1.0, 1e-5);
}

TEST(LoadingScreen, EachShowDisposesTheEffectsLayer) {
    Fixture f;
    auto effect = engine::display::makeSprite();
    f.effects->addChild(effect);
    LoadingScreen::show();
    EXPECT_EQ(f.effects->numChildren(), 0);
    EXPECT_TRUE(effect->isDisposed());
    // A show while shown changes nothing, also in the effects layer.
    auto later = engine::display::makeSprite();
    f.effects->addChild(later);
    LoadingScreen::show();
    EXPECT_FALSE(later->isDisposed());
    // The hide is needed first, because only a show that starts from hidden clears the effects
    // layer.
    LoadingScreen::hide();
    LoadingScreen::show();
    EXPECT_TRUE(later->isDisposed());
}

TEST(LoadingScreen, LayoutFollowsTheScreen) {
    struct Case {
        float width, height, backgroundScale;
    };
    // Landscape scales the background by width, portrait by height.
    for (Case c : {Case{1024, 640, 2.0f}, Case{640, 1024, 3.2f}, Case{1280, 640, 2.5f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A new fixture per case resets the statics, so the pictures are laid out afresh for each
        // size.
        Fixture f(c.width, c.height);
        LoadingScreen::show();
        auto bg = LoadingScreen::background();
        // The divisor is the picture's own side: 1024 / 512 = 2, 1024 / 320 = 3.2 in portrait,
        // 1280 / 512 = 2.5.
        EXPECT_FLOAT_EQ(bg->scaleX(), c.backgroundScale);
        // The offset turns negative where the picture overhangs: at 640 x 1024 it is 1638.4 wide,
        // so x = -499.2 and y = 0; at 1280 x 640 it is 800 high, so y = -80.
        EXPECT_FLOAT_EQ(bg->x(), (c.width - 512 * c.backgroundScale) * 0.5f);
        EXPECT_FLOAT_EQ(bg->y(), (c.height - 320 * c.backgroundScale) * 0.5f);
        for (auto& p : {LoadingScreen::ring1(), LoadingScreen::ring2(), LoadingScreen::drop()}) {
            EXPECT_FLOAT_EQ(p->scaleX(), c.backgroundScale);
            EXPECT_FLOAT_EQ(p->x(), c.width * 0.5f);
            EXPECT_FLOAT_EQ(p->y(), c.height * 0.5f);
        }
        // Half of the 220-unit ring, so its position is its centre and it turns on the spot.
        EXPECT_FLOAT_EQ(LoadingScreen::ring1()->pivotX(), 110);
        auto plate = LoadingScreen::caption();
        // Subtracting 0.3 from the scale takes 90 units off the 300-unit holder's full-width fit:
        // 1024 wide gives 934, 640 gives 550.
        EXPECT_FLOAT_EQ(plate->scaleX(), c.width / 300 - 0.3f);
        EXPECT_FLOAT_EQ(plate->x(), c.width * 0.5f);
        EXPECT_FLOAT_EQ(plate->y(), c.height - 100);
        // The plate is only its holder picture: no text shows.
        ASSERT_EQ(plate->numChildren(), 1);
        EXPECT_EQ(plate->childAt(0), plate->holder());
    }
}

TEST(LoadingScreen, MissingPictureOrLayerIsLoggedNotFatal) {
    // Declared outside the inner block so that it captures the messages of both halves.
    engine::LogCapture log;
    {
        Fixture f;
        f.missing = "ring_2";
        LoadingScreen::show();
        EXPECT_TRUE(log.contains("texture 'ring_2' of the atlas 'LoadingScreen' is missing"));
        // The picture without a texture still takes its place in the layer, so the count stays at
        // five.
        EXPECT_EQ(f.loadingLayer->numChildren(), 5);
        EXPECT_EQ(f.fps(), 24);
        LoadingScreen::hide();
    }
    // Without a loading layer there is nothing to show.
    engine::runtime::RuntimeScope runtime;
    LoadingScreen::show();
    EXPECT_FALSE(LoadingScreen::isShown());
    EXPECT_EQ(runtime->stage().frameRate(), 30);
    EXPECT_TRUE(log.contains("show() before the loading layer exists"));
}

TEST(LoadingScreen, ShowHidesTheFirstLaunchVariant) {
    Fixture f;
    LoadingScreen::showFirst();
    ASSERT_TRUE(LoadingScreen::isFirstShown());
    EXPECT_FALSE(f.root->touchable());
    EXPECT_EQ(f.loadingLayer->numChildren(), 2);
    LoadingScreen::show();
    EXPECT_FALSE(LoadingScreen::isFirstShown());
    // The five pictures replace the first variant's two instead of joining them, and the root
    // stays untouchable across the switch.
    EXPECT_EQ(f.loadingLayer->numChildren(), 5);
    EXPECT_FALSE(f.root->touchable());
    EXPECT_FALSE(LoadingScreen::background()->isDisposed());
}
