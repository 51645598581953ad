/*
 * Runs an asset queue over an in-memory file tree and checks what it registers, skips, replaces
 * and reports. Tests put files in the tree, enqueue paths, then start a load and step it with
 * advanceTime() until it is done. Progress goes to a callback, and a final report of exactly 1 is
 * expected once per load, even when files fail. The last tests swap in their own reader and clock,
 * or read real files.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "TestPng.h"
#include "engine/display/AssetQueue.h"
#include "engine/display/TextField.h"
#include "engine/runtime/Log.h"

using namespace engine::display;

namespace {
// An in-memory file tree behind the queue's reader.
struct Files {
    std::map<std::string, std::vector<std::uint8_t>> data;
    void put(const std::string& path, const std::string& text) { data[path] = {text.begin(), text.end()}; }
    void put(const std::string& path, std::vector<std::uint8_t> bytes) { data[path] = std::move(bytes); }
    void attach(AssetQueue& q) {
        // Both callbacks keep a pointer to this object, so it must outlive their use by the queue.
        q.setFileReader([this](const std::string& p, std::vector<std::uint8_t>& out, std::string& err) {
            auto it = data.find(p);
            if (it == data.end()) {
                err = "no such file";
                return false;
            }
            out = it->second;
            return true;
        });
        q.setFolderLister([this](const std::string& folder) {
            std::vector<std::string> out;
            // The slash belongs to the match, so "education/fact1" does not take in
            // "education/fact10/a.json". The map is sorted, and so is the list.
            for (const auto& [p, d] : data)
                if (p.rfind(folder + "/", 0) == 0) out.push_back(p);
            return out;
        });
    }
};

// Two 8 by 8 regions side by side, which fill a 16 by 8 sheet.
const char* kAtlas = R"(<TextureAtlas imagePath="Sheet.png">
  <SubTexture name="ring" x="0" y="0" width="8" height="8"/>
  <SubTexture name="drop" x="8" y="0" width="8" height="8"/>
</TextureAtlas>)";

// The single glyph has id 65, the letter A, so a text field showing "A" gets one glyph from it.
const char* kFont =
    "info face=\"Tiny\" size=8\ncommon lineHeight=10 base=8\npage id=0 file=\"Tiny.png\"\n"
    "char id=65 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 xadvance=5 page=0\n";

struct QueueFixture : ::testing::Test {
    void SetUp() override {
        files.attach(queue);
        // One file per step spreads a load over several calls, so progress between 0 and 1 can be
        // seen.
        queue.setFilesPerStep(1);
    }
    // Loaded fonts also enter a registry outside the queue, where they would stay for the next
    // test.
    void TearDown() override { resetBitmapFonts(); }
    std::vector<double> runToEnd() {
        std::vector<double> reports;
        queue.loadQueue([&](double r) { reports.push_back(r); });
        // The limit turns a queue that never finishes into a failed check instead of a hanging
        // test.
        for (int i = 0; i < 100 && queue.isLoading(); ++i) queue.advanceTime(1.0 / 30);
        return reports;
    }
    // Declared before the queue, so it is destroyed after the queue whose callbacks point to it.
    Files files;
    AssetQueue queue;
};
}  // namespace

TEST_F(QueueFixture, RegistersEachKindUnderItsBaseName) {
    files.put("img/Sheet.atf", "not a picture: the PNG serves it");
    files.put("img/Sheet.png", testpng::solid(16, 8, 0xFF0000FF));
    files.put("img/Sheet.xml", kAtlas);
    files.put("img/back_1.png", testpng::solid(4, 4, 0x00FF00FF));
    files.put("data/config.json", R"({"levels": 80})");
    files.put("svg/level1.svg", "<svg><g/></svg>");
    files.put("fonts/Tiny.fnt", kFont);
    files.put("fonts/Tiny.png", testpng::solid(8, 8, 0xFFFFFFFF));
    queue.enqueue("img/Sheet.atf");
    queue.enqueue("img/Sheet.xml");
    TextureOptions tiled;
    // A scale of 0.7 makes the 4 pixel picture 4 / 0.7, about 5.71, wide.
    tiled.scale = 0.7f;
    tiled.repeat = true;
    queue.enqueueWithName("img/back_1.png", "Floor", tiled);
    queue.enqueue("data/config.json");
    queue.enqueueWithName("svg/level1.svg", "SVGFormat");
    queue.enqueue("fonts/Tiny.fnt");
    auto reports = runToEnd();
    ASSERT_FALSE(reports.empty());
    EXPECT_DOUBLE_EQ(reports.back(), 1.0);
    // Reports may repeat or skip values below 1, but they must not fall, and the final 1 comes
    // once.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GT(reports.size(), 3u);  // loading spread over several steps

    auto atlas = queue.getTextureAtlas("Sheet");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->getTexture("drop"));
    EXPECT_EQ(queue.getTexture("drop"), atlas->getTexture("drop"));  // regions are found by name alone
    auto floor = queue.getTexture("Floor");
    ASSERT_TRUE(floor);
    EXPECT_TRUE(floor->repeat());
    EXPECT_NEAR(floor->width(), 4 / 0.7, 1e-4);
    EXPECT_EQ((*queue.getObject("config"))["levels"], 80);
    ASSERT_TRUE(queue.getXml("SVGFormat"));
    EXPECT_STREQ(queue.getXml("SVGFormat")->document_element().name(), "svg");
    ASSERT_TRUE(queue.getBitmapFont("Tiny"));
    EXPECT_EQ(getBitmapFont("Tiny"), queue.getBitmapFont("Tiny"));  // text fields find it
    TextField label(50, 20, "A", "Tiny", 8);
    EXPECT_EQ(label.glyphs().size(), 1u);

    // Single textures come before atlas regions of the same name.
    queue.addTexture("drop", Texture::fromColor(2, 2, 0xFFFFFFFF));
    // The new texture is 2 wide and the atlas region 8, so the width tells which one was found.
    EXPECT_FLOAT_EQ(queue.getTexture("drop")->width(), 2);
    // The name is listed once although a texture and a region both carry it, and "Floor" does not
    // match the prefix.
    EXPECT_EQ(queue.getTextureNames("d"), std::vector<std::string>{"drop"});

    // Removal; unknown names do nothing; fonts leave the text fields' registry.
    queue.removeTexture("nothing");
    queue.removeTextureAtlas("nothing");
    queue.removeXml("nothing");
    queue.removeObject("nothing");
    queue.removeBitmapFont("nothing");
    queue.removeBitmapFont("Tiny");
    EXPECT_EQ(getBitmapFont("Tiny"), nullptr);
    queue.removeTextureAtlas("Sheet");
    EXPECT_EQ(queue.getTextureAtlas("Sheet"), nullptr);
}

TEST_F(QueueFixture, FailuresAreSkippedAndTheQueueStillCompletes) {
    files.put("bad.png", "garbage");
    files.put("bad.json", "{oops");
    files.put("bad.xml", "<open>");
    files.put("lonely.xml", kAtlas);  // an atlas without its texture
    files.put("good.json", "[1]");
    // Nested 100000 deep, this has to be refused by the depth limit; parsing it recursively could
    // use up the stack.
    files.put("deep.json", std::string(100000, '[') + std::string(100000, ']'));
    for (const char* f : {"missing.png", "bad.png", "bad.json", "bad.xml", "lonely.xml", "good.json", "deep.json", "thing.bin"})
        queue.enqueue(f);
    engine::LogCapture log;
    auto reports = runToEnd();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
    EXPECT_DOUBLE_EQ(reports.back(), 1.0);
    EXPECT_TRUE(queue.getObject("good"));
    EXPECT_FALSE(queue.getObject("bad"));
    EXPECT_FALSE(queue.getObject("deep"));
    EXPECT_TRUE(log.contains("deep.json") && log.contains("nesting deeper than 64 levels"));
    EXPECT_FALSE(queue.getTexture("bad"));
    EXPECT_FALSE(queue.getTextureAtlas("lonely"));
    EXPECT_TRUE(log.contains("missing.png"));
    EXPECT_TRUE(log.contains("bad.json"));
    EXPECT_TRUE(log.contains("lonely"));

    // Every file failing, and an empty queue: exactly one report of 1.
    queue.enqueue("missing.png");
    EXPECT_EQ(runToEnd(), std::vector<double>{1.0});
    // Nothing was enqueued since the last run, so this also shows that a failed file does not stay
    // in the queue.
    EXPECT_EQ(runToEnd(), std::vector<double>{1.0});
}

TEST_F(QueueFixture, FoldersReplacementAndProgressCallbackThatEnqueuesAgain) {
    files.put("education/fact1/a.json", "{\"v\":1}");
    files.put("education/fact1/b.json", "{\"v\":2}");
    queue.enqueue("education/fact1");
    // The folder is expanded into its two files at once, before any loading.
    EXPECT_EQ(queue.numQueuedAssets(), 2u);
    runToEnd();
    EXPECT_TRUE(queue.getObject("a"));
    EXPECT_TRUE(queue.getObject("b"));

    files.put("other/a.json", "{\"v\":3}");
    queue.enqueue("other/a.json");
    runToEnd();
    EXPECT_EQ((*queue.getObject("a"))["v"], 3);  // registering a name again replaces

    // A second load started from the final report of the first one.
    int finals = 0;
    files.put("c.json", "{}");
    queue.enqueue("c.json");
    // The first final report makes finals 1 and starts another load from inside the callback; that
    // load's own final report adds 10. A total of 11 means each came exactly once, as a repeated
    // first report would give 12.
    queue.loadQueue([&](double r) {
        if (r < 1) return;
        if (++finals == 1) {
            queue.enqueue("c.json");
            queue.loadQueue([&](double r2) { finals += r2 == 1.0 ? 10 : 0; });
        }
    });
    for (int i = 0; i < 10; ++i) queue.advanceTime(0);
    EXPECT_EQ(finals, 11);
}

TEST_F(QueueFixture, FontPageIsReadNextToItsDescriptionOnly) {
    std::string fnt = kFont;
    // The ten characters replaced are the file name and its two quotes. The new name points to
    // another folder, and the queue must use only its last part.
    fnt.replace(fnt.find("\"Tiny.png\""), 10, "\"../../private/Tiny.png\"");
    files.put("fonts/Tiny.fnt", fnt);
    files.put("fonts/Tiny.png", testpng::solid(8, 8, 0xFFFFFFFF));
    std::vector<std::string> asked;
    auto inner = [this](const std::string& p, std::vector<std::uint8_t>& out, std::string& err) {
        auto it = files.data.find(p);
        // The comma expression sets the error text and then returns false.
        if (it == files.data.end()) return err = "no such file", false;
        out = it->second;
        return true;
    };
    queue.setFileReader([&](const std::string& p, std::vector<std::uint8_t>& out, std::string& err) {
        // Noted before the lookup, so a try at a path that does not exist would show up too.
        asked.push_back(p);
        return inner(p, out, err);
    });
    queue.enqueue("fonts/Tiny.fnt");
    runToEnd();
    EXPECT_TRUE(queue.getBitmapFont("Tiny"));
    EXPECT_EQ(asked, (std::vector<std::string>{"fonts/Tiny.fnt", "fonts/Tiny.png"}));
}

TEST(AssetQueueFiles, ReadsRelativeToItsBaseDirectory) {
    // No reader is set here, so the queue reads real files below the given folder.
    AssetQueue q(TRISTATE_SAMPLE_ASSETS);
    q.enqueue("assets/config.json");
    q.loadNow();
    EXPECT_TRUE(q.getObject("config"));
}

// A step stops starting files once its time budget is used (always loading at
// least one), and the final assembly waits for a step with budget left.
TEST_F(QueueFixture, StepsStayInsideTheirTimeBudget) {
    // This clock moves only when the reader runs, so the time a step takes, divided by 4, is the
    // number of files it loaded.
    double now = 0;
    queue.setClock([&] { return now; });
    queue.setFileReader([&](const std::string&, std::vector<std::uint8_t>& out, std::string&) {
        now += 4;  // every file takes 4 ms
        out = {'{', '}'};
        return true;
    });
    // Eight is more than the seven files queued, so only the time budget can end a step.
    queue.setFilesPerStep(8);
    queue.setTimeBudgetMs(10);
    for (int i = 0; i < 7; ++i) queue.enqueue("f" + std::to_string(i) + ".json");
    struct Step {
        int files;
        bool done;
    };
    std::vector<Step> steps;
    queue.loadQueue(nullptr);
    while (queue.isLoading() && steps.size() < 10) {
        const double before = now;
        queue.advanceTime(1.0 / 30);
        steps.push_back({static_cast<int>((now - before) / 4), !queue.isLoading()});
    }
    // 3 files (0, 4, 8 ms < 10 started), 3 more, then the last one and the assembly.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].files, 3);
    EXPECT_EQ(steps[1].files, 3);
    EXPECT_EQ(steps[2].files, 1);
    EXPECT_TRUE(steps[2].done);
    EXPECT_NE(queue.getObject("f6"), nullptr);

    // A file slower than the whole budget still loads, alone; the assembly follows a step later.
    queue.setTimeBudgetMs(3);
    queue.enqueue("slow.json");
    queue.loadQueue(nullptr);
    // The one file takes 4 ms of a 3 ms budget. It is registered at once, but the load stays open
    // until the next step, which has no file to read and can finish it.
    queue.advanceTime(0);
    EXPECT_TRUE(queue.isLoading());
    EXPECT_NE(queue.getObject("slow"), nullptr);
    queue.advanceTime(0);
    EXPECT_FALSE(queue.isLoading());
}
