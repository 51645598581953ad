// The map's items besides the level buttons (science pictures, locks, the puzzle
// button's count), the open pictures' random mix, and the droplet's arc heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "MapFixture.h"
#include "UIControls/menu/MapItems.h"
#include "UIControls/menu/MapPanels.h"
#include "game/hero/HeroInMenu.h"
#include "models/PuzzleModel.h"

namespace tristate::testing {
namespace {

class MapItemsTest : public MapFixture {
protected:
    template <class T>
    std::vector<T*> itemsOf() {
        std::vector<T*> out;
        auto* layer = map_->buttonContainer();
        for (int i = 0; i < layer->numChildren(); ++i)
            if (auto* it = dynamic_cast<T*>(layer->childAt(i).get())) out.push_back(it);
        return out;
    }
};

TEST_F(MapItemsTest, ScienceAndLockItems) {
    setProgress("3", "1");
    auto& map = openMap();
    std::vector<std::string> science;
    map.addEventListener(Menu::CLICK_SCIENCE, [&](engine::display::Event& e) {
        if (const auto* id = std::any_cast<std::string>(&e.data())) science.push_back(*id);
    });
    bool video = false;
    map.addEventListener(Menu::CLICK_VIDEO, [&](engine::display::Event&) { video = true; });
    // The professor counts among the science items; the two science pictures both carry "science_123".
    for (auto* it : itemsOf<LevelScienceItem>())
        if (it->lvlName() == "science_123") it->trigger();
    EXPECT_EQ(science, (std::vector<std::string>{"science_123", "science_123"}));
    EXPECT_FALSE(video);
    map.levelItem("0")->trigger();
    EXPECT_TRUE(video);
    // Science taps ignore the droplet: they work during a jump.
    item("2").trigger();
    ASSERT_TRUE(map.isHeroMove());
    itemsOf<LevelScienceItem>().back()->trigger();
    EXPECT_EQ(science.size(), 3u);

    // Locks: no count reads "0", -1 builds nothing, a count shows; none takes a touch.
    const auto locks = itemsOf<LevelLockItem>();
    ASSERT_EQ(locks.size(), 3u);
    EXPECT_TRUE(locks[0]->isDirty());
    ASSERT_TRUE(locks[0]->textField);
    EXPECT_EQ(locks[0]->textField->text(), "0");
    EXPECT_FALSE(locks[0]->button->touchable());
    EXPECT_FALSE(locks[1]->isDirty());
    EXPECT_EQ(locks[1]->button, nullptr);
    EXPECT_EQ(locks[1]->textField, nullptr);
    EXPECT_EQ(locks[2]->textField->text(), "7");
    EXPECT_EQ(locks[2]->atoms().size(), 1u);  // one dark star: a lock has no result
    EXPECT_FALSE(locks[2]->atomLit());
    // Locking a level with a tap handler keeps the handler but takes the touches away.
    item("1").setIsLock(true);
    EXPECT_TRUE(item("1").hasEventListener());
    EXPECT_FALSE(item("1").button->touchable());
}

TEST_F(MapItemsTest, PuzzleButtonCountsAssembledPictures) {
    Options::configModel->setData(
        Value::parse(R"({"puzzle": {"1": {"level": "1", "1": "101"}, "2": {"level": "2", "1": "201"}}})"));
    Options::puzzleModel = std::make_shared<PuzzleModel>(*Options::stores);
    auto assemble = [](const std::string& picture) {
        for (int p = 1; p <= 9; ++p) Options::puzzleModel->savePuzzlePart(picture, std::to_string(std::stoi(picture) + p));
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* count;
        bool mark;
    };
    for (const Step& s :
         {Step{"none assembled", [] {}, "0/2", false},
          Step{"assembled, opened", [&] { assemble("100"), Options::puzzleModel->savePlaying("100"); }, "1/2", false},
          Step{"one more, new", [&] { assemble("200"); }, "2/2", true}}) {
        SCOPED_TRACE(s.name);
        s.change();
        auto button = PuzzleButton::create();
        EXPECT_EQ(button->countText()->text(), s.count);
        EXPECT_EQ(button->markShown(), s.mark);
        button->dispose();
    }
}

TEST_F(MapItemsTest, OpenPicturesComeOneTwoOne) {
    std::map<std::string, int> seen;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        auto it = LevelItem::create<LevelItem>("", "1", "1");
        ++seen[it->upStateName()];
        it->dispose();
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen["button_green_001"], n / 4, n / 20);
    EXPECT_NEAR(seen["button_green_002"], n / 2, n / 20);
    EXPECT_NEAR(seen["button_green_003"], n / 4, n / 20);
}

// The apex lies 50 above the higher of the two points (y grows downwards), unscaled.
TEST_F(MapItemsTest, TheArcRisesFiftyAboveTheHigherPoint) {
    const double s = 640.0 / 720;
    struct Case {
        const char* from;
        const char* to;
        double topY;  // design units before the scale
    };
    // Level y: 1 at 400, 2 at 300, 3 at 400, 4 at 500.
    for (const Case& c :
         {Case{"3", "2", 300}, Case{"2", "3", 300}, Case{"1", "3", 400}, Case{"3", "3", 400}, Case{"3", "4", 400}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        setProgress("4", c.from);
        auto& map = openMap();
        item(c.to).trigger();
        double top = 1e9;
        for (int i = 0; i < 300; ++i) {
            engine::tween::TweenManager::shared().advance(1.0 / 240);
            top = std::min(top, static_cast<double>(map.hero()->y()));
        }
        EXPECT_NEAR(top, c.topY * s - 50, 0.5);
        EXPECT_NEAR(static_cast<double>(map.hero()->y()), map.levelItemDic().at(c.to).y, 1e-3);
        EXPECT_EQ(clicked_.back(), c.to);
    }
}

}  // namespace
}  // namespace tristate::testing
