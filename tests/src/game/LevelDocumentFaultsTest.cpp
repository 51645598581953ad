// Faults of a level document met on the player's road (changeLevel, one run of the program):
// - a rectangle or path whose size is no usable number (0, "abc", NaN, 1e308), one level per
//   layer kind: the level never crashes; the element is left out with one log line naming
//   the reader, the layer and the element, and the level builds and steps; a level left
//   without any main finish flower opens the map instead;
// - a document that is no regular file (a FIFO), larger than a level may be, or holding more
//   elements or path commands than a level may: the map opens, with a log line, at once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "Options.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/window/LoadingScreen.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/layers/LevelLayers.h"
#include "page/StartClass.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "tests/common/TempDir.h"
#include "tests/src/game/LevelRun.h"

using namespace tristate;
namespace fs = std::filesystem;

namespace {

// A pack of links to the sample pack's files whose level documents are real files.
struct LinkedPack : testsupport::TempDir {
    LinkedPack() : TempDir("tristate-places") {
        const fs::path pack = TRISTATE_SAMPLE_ASSETS;
        for (const auto& entry : fs::recursive_directory_iterator(pack)) {
            const fs::path to = path / fs::relative(entry.path(), pack);
            if (entry.is_directory()) fs::create_directories(to);
            else if (entry.path().parent_path().filename() == "svg") fs::copy_file(entry.path(), to);
            else fs::create_symlink(entry.path(), to);
        }
    }
};

// Sample level 3's terrain with its start seed and one main flower, and one extra layer.
std::string document(const std::string& extra) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" width="1024" height="640">
  <g inkscape:label="Floor"><path d="M 0 520 L 1024 520 L 1024 640 L 0 640 Z"/></g>
  <g inkscape:label="HeroStart"><rect x="460" y="300" width="40" height="40"/></g>
  <g inkscape:label="CheckPoint"><rect x="400" y="400" width="160" height="120"/></g>
)" + extra +
           "\n</svg>\n";
}

std::string replaced(std::string text, const std::string& value) {
    for (std::size_t at; (at = text.find("{W}")) != std::string::npos;) text.replace(at, 3, value);
    return text;
}

struct Kind {
    const char* reader;  // the log line's class, "" where no reader line is due
    const char* label;
    const char* element;  // {W} stands for the bad value
    bool leftOutAtZero;   // the object's shape takes the size, so 0 is left out too
    const char* mode = "NormalGameMode";
};

const Kind kKinds[] = {
    {"CheckPointLayer", "CheckPoint",
     R"(<rect x="600" y="400" width="{W}" height="120"><title>bad</title></rect><rect x="400" y="400" width="160" height="120"/>)",
     true},
    {"HeroStartLayer", "HeroStart", R"(<rect x="460" y="300" width="{W}" height="{W}"/>)", false},
    {"HOPointLayer", "Atom", R"(<rect x="300" y="400" width="{W}" height="20"/>)", false},
    {"SmallLightLayer", "SmallLight", R"(<rect x="300" y="200" width="{W}" height="24"/>)", false, "SmallLightGameMode"},
    {"SoundHeadLayer", "HeadSound", R"(<rect x="240" y="420" width="{W}" height="60"><desc>{"id": "Drop Hints 1"}</desc></rect>)",
     true},
    {"BigWaterLayer", "BigWater", R"(<rect x="660" y="60" width="{W}" height="20"/>)", false},
    {"ToWaterLayer", "ToWater", R"(<rect x="720" y="480" width="{W}" height="40"/>)", true},
    {"NPCLayer", "Insect", R"(<rect x="380" y="500" width="{W}" height="20"><desc>{"nextX": 460, "nextTime": 2}</desc></rect>)",
     true},
    {"GeyserLayer", "Geyser", R"(<rect x="520" y="540" width="40" height="{W}"/>)", false},
    {"StickyLayer", "Sticky", R"(<rect x="860" y="520" width="{W}" height="20"/>)", true},
    {"SomeWaterBoyLayer", "Droplet", R"(<rect x="900" y="100" width="{W}" height="30"/>)", false},
    {"AngryWaterBoyLayer", "AngryWater", R"(<rect x="600" y="480" width="{W}" height="30"/>)", false},
    {"TutorialStep", "TutorialTrigger",
     R"(<rect x="180" y="380" width="{W}" height="100"><desc>{"step": 1, "isEvent": "1", "events": ["x"]}</desc></rect>)", false},
    {"HintStep", "HintTrigger",
     R"(<rect x="560" y="380" width="{W}" height="100"><desc>{"step": 1, "isOnOff": "1", "events": ["x"]}</desc></rect>)", false},
    {"SpiderNetLayer", "SpiderNet", R"(<path d="m 560,80 {W},0 0,60"/>)", true},
    {"MagnetBodyLayer", "MagnetBody", R"(<path d="m 480,120 {W},0 0,30"/>)", true},
    {"SunshineLayer", "Sun", R"(<path d="m 40,0 80,0 0,{W}"/>)", false},
    // Layers without a reader line: placed pictures, strokes and fills.
    {"", "Objects",
     R"(<image sodipodi:absref="C:\art\objects\stone.png" x="440" y="300" width="{W}" height="96"><desc>{"canDestroy": "1"}</desc></image>)",
     false},
    {"", "Grass", R"(<path d="M 100 500 C 200 500 300 500 {W} 500"/>)", false},
    {"", "DirtyDeathStroke", R"(<path d="M 100 500 C 200 500 {W} 500 400 500"/>)", false},
    {"", "Sponge", R"(<path d="M 280 400 L {W} 400 L 400 450 L 280 450 Z"/>)", false},
};

const char* const kValues[] = {"0", "abc", "NaN", "1e308"};

class LevelDocumentFaults : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogEcho(false);
        sink_ = engine::addLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        engine::removeLogSink(sink_);
        engine::setLogEcho(true);
    }
    bool logged(const std::string& start, const std::string& part) const {
        for (const auto& line : log_)
            if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos) return true;
        return false;
    }
    static bool levelStepped() {
        Game* g = Game::inst();
        return g && g->built() && g->buildTimes().contains("firstStep") && !LoadingScreen::isShown();
    }
    static bool mapOpen() { return StartClass::menu() && StartClass::menu()->built() && !Game::inst(); }

    LinkedPack pack;
    testsupport::LevelFolder folder;
    std::vector<std::string> log_;
    int sink_ = 0;
};

TEST_F(LevelDocumentFaults, ABadSizeLeavesTheElementOutAndTheLevelBuilds) {
    const fs::path svg = pack.path / "assets/svg/level3.svg";
    std::ofstream(svg, std::ios::trunc) << document("");
    testsupport::LevelRun run(folder.path, "3", "NormalGameMode", pack.path);
    ASSERT_TRUE(run.until(levelStepped));
    for (const Kind& kind : kKinds)
        for (const char* value : kValues) {
            SCOPED_TRACE(std::string(kind.label) + " " + value);
            const std::string extra =
                std::string(R"(<g inkscape:label=")") + kind.label + R"(">)" + replaced(kind.element, value) + "</g>";
            std::ofstream(svg, std::ios::trunc) << document(extra);
            log_.clear();
            StartClass::changeLevel(LevelRef{3, kind.mode}, true, true, true, false);  // as a replay: the art stays loaded
            run.frames(1);
            ASSERT_TRUE(run.until(levelStepped, 300));
            run.frames(10);  // the droplet released, the world stepped on
            EXPECT_TRUE(Game::inst() && Game::inst()->built());
            // A path's text that is no number gives no rectangle at all: nothing to leave out.
            const bool rect = std::string_view(kind.element).starts_with("<rect"), zero = std::string(value) != "1e308";
            const bool leftOut = *kind.reader && (!zero || (kind.leftOutAtZero && (rect || std::string(value) == "0")));
            if (leftOut) {
                EXPECT_TRUE(logged(std::string("[") + kind.reader + "] layer " + kind.label + ", element 1 ", "left out"));
            }
            if (std::string(kind.label) == "CheckPoint") {
                ASSERT_NE(Options::checkPointLayer, nullptr);
                EXPECT_EQ(Options::checkPointLayer->someArr.size(), 1u);
            }
            if (std::string(kind.label) == "HeroStart" && leftOut) {
                ASSERT_EQ(Options::heroStartLayer->someArr.size(), 1u);
                EXPECT_DOUBLE_EQ(Options::heroStartLayer->someArr[0]->x, 200);  // the default place
            }
        }
}

TEST_F(LevelDocumentFaults, ALevelWhoseOnlyMainFlowerIsLeftOutOpensTheMap) {
    const fs::path svg = pack.path / "assets/svg/level3.svg";
    std::ofstream(svg, std::ios::trunc) << document(
        R"(<g inkscape:label="CheckPoint"><rect x="400" y="400" width="0" height="120"/>)"
        R"(<rect x="800" y="440" width="80" height="80"><desc>{"notMain": "1"}</desc></rect></g>)");
    testsupport::LevelRun run(folder.path, "3", "NormalGameMode", pack.path);
    ASSERT_TRUE(run.until(mapOpen));
    EXPECT_FALSE(Options::inGame);
    EXPECT_TRUE(logged("[CheckPointLayer] layer CheckPoint, element 1 ", "left out"));
    EXPECT_TRUE(logged("[Game] level 3: ", "the level map opens"));
}

TEST_F(LevelDocumentFaults, ADocumentThatIsNoRegularFileOrTooLargeOpensTheMap) {
    const fs::path svg = pack.path / "assets/svg/level3.svg";
    auto many = [](std::size_t n, const char* element) {
        std::string out = R"(<g inkscape:label="Grass2">)";
        for (std::size_t i = 0; i < n; ++i) out += element;
        return out + "</g>";
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* logStart;
        const char* logPart;
    };
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(svg.c_str(), 0644), 0); }, "[AssetQueue] cannot load 'assets/svg/level3.svg'",
         "not a regular file"},
        {"too large",
         [&] {
             std::ofstream(svg) << document("");
             fs::resize_file(svg, SVGFormat::kMaxDocumentBytes + 1);
         },
         "[AssetQueue] cannot load 'assets/svg/level3.svg'", "larger than 8388608 bytes"},
        {"elements", [&] { std::ofstream(svg) << document(many(SVGFormat::kMaxElements, "<rect width='1' height='1'/>")); },
         "[Game] level 3: the level document is refused (it holds more than 50000 elements)", "the level map opens"},
        {"path commands",
         [&] {
             std::ofstream(svg) << document(
                 many(2, ("<path d='M 0 0" + std::string(SVGFormat::kMaxPathCommands, 'z') + "'/>").c_str()));
         },
         "[Game] level 3: the level document is refused (it holds more than 500000 path commands)", "the level map opens"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(svg);
        c.make();
        log_.clear();
        {
            testsupport::LevelRun run(folder.path, "3", "NormalGameMode", pack.path);
            ASSERT_TRUE(run.until(mapOpen));
            EXPECT_FALSE(Options::inGame);
        }
        EXPECT_TRUE(logged(c.logStart, c.logPart));
    }
}

}  // namespace
