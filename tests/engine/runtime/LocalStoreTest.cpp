#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/common/TempDir.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"

using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

using engine::runtime::LocalStores;
using engine::runtime::Value;
namespace fs = std::filesystem;

namespace {
struct Quiet {
    Quiet() { engine::setLogEcho(false); }
    ~Quiet() { engine::setLogEcho(true); }
};
}  // namespace

TEST(LocalStore, NestedValuesSurviveReopenAsReadableJson) {
    TempDir dir;
    Value levels = Value::parse(R"({"3": {"normal": ["H", "O"], "normalCup": {"a": 12.5, "cup": 2}},
                                    "4": {"smallLight": {"star": true, "count": 0}}})");
    {
        LocalStores stores(dir.path);
        auto& s = stores.open("Tovrel/offline/levels");
        EXPECT_EQ(&s, &stores.open("Tovrel/offline/levels"));  // one object per name
        s.data() = levels;
        s.set("whole", 1);
        s.set("real", 1.0);
        s.set("text", "firstRun");
        s.set("nothing", nullptr);
        ASSERT_TRUE(s.flush());
    }
    fs::path file = dir.path / "Tovrel/offline/levels.json";
    ASSERT_TRUE(fs::exists(file));
    std::string text = slurp(file);
    EXPECT_NE(text.find("\n  \"3\": {"), std::string::npos) << text;  // indented for people

    LocalStores again(dir.path);
    auto& s = again.open("Tovrel/offline/levels");
    EXPECT_EQ(s.data()["3"], levels["3"]);
    EXPECT_EQ(s.data().begin().key(), "3");
    EXPECT_TRUE(s.data()["whole"].is_number_integer());
    EXPECT_TRUE(s.data()["real"].is_number_float());
    EXPECT_TRUE(s.has("nothing"));
    EXPECT_FALSE(s.has("missing"));
    // No temporary files stay behind.
    std::size_t files = 0;
    for (auto& e : fs::directory_iterator(dir.path / "Tovrel/offline")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST(LocalStore, GarbledFilesOpenEmptyAndAreKeptAside) {
    Quiet quiet;
    const std::string good = R"({"currentLevel": "12", "nested": {"a": [1, 2, 3]}})";
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty file", ""}, {"garbage", "\x01\x02garbage\xff"}, {"not an object", "[1, 2]"}, {"a bare value", "\"text\""}};
    for (std::size_t cut : {1u, 10u, 25u, 40u, 49u}) cases.push_back({"truncated at " + std::to_string(cut), good.substr(0, cut)});
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        fs::path file = dir.path / "Tovrel/offline/progress.json";
        spit(file, bytes);
        engine::LogCapture log;
        LocalStores stores(dir.path);
        auto& s = stores.open("Tovrel/offline/progress");
        EXPECT_TRUE(s.data().is_object());
        EXPECT_TRUE(s.data().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("store 'Tovrel/offline/progress' is garbled"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(slurp(file.string() + ".bad"), bytes);  // nothing silently destroyed
        EXPECT_FALSE(fs::exists(file));
        // A new flush writes a fresh store and leaves the kept file alone.
        s.set("currentLevel", "1");
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(slurp(file.string() + ".bad"), bytes);
    }

    // A second garbled file does not overwrite the first one kept.
    TempDir dir;
    fs::path file = dir.path / "s.json";
    spit(file, "{1");
    LocalStores(dir.path).open("s");
    spit(file, "{2");
    LocalStores(dir.path).open("s");
    EXPECT_EQ(slurp(file.string() + ".bad"), "{1");
    EXPECT_EQ(slurp(file.string() + ".bad-1"), "{2");
}

TEST(LocalStore, ClearAndEraseRemoveTheFile) {
    TempDir dir;
    LocalStores stores(dir.path);
    auto& s = stores.open("Tovrel/offline/puzzle");
    s.set("numAssembledParts", 4);
    ASSERT_TRUE(s.flush());
    fs::path file = stores.pathFor("Tovrel/offline/puzzle");
    ASSERT_TRUE(fs::exists(file));

    EXPECT_TRUE(s.clear());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(s.data().empty());
    s.set("numAssembledParts", 1);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(LocalStores(dir.path).open("Tovrel/offline/puzzle").data()["numAssembledParts"], 1);

    stores.erase("Tovrel/offline/puzzle");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(stores.isOpen("Tovrel/offline/puzzle"));
    EXPECT_TRUE(stores.open("Tovrel/offline/puzzle").data().empty());
}

TEST(LocalStore, RefusesNamesThatAreNotPlainRelativePaths) {
    Quiet quiet;
    TempDir dir;
    LocalStores stores(dir.path / "data");
    for (const char* name : {"", "../escape", "/abs", "a//b", "a/./b", "a/../b", "a b", "a\\b", "trailing/"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LocalStores::validName(name));
        engine::LogCapture log;
        auto& s = stores.open(name);
        EXPECT_TRUE(s.inMemoryOnly());
        EXPECT_TRUE(log.contains("refused store name"));
        s.set("k", 1);
        EXPECT_FALSE(s.flush());
    }
    EXPECT_FALSE(fs::exists(dir.path / "escape.json"));
    EXPECT_FALSE(fs::exists(dir.path / "data"));
    EXPECT_TRUE(LocalStores::validName("Tovrel/temp/device"));
}

// A process killed in the middle of a stream of flushes leaves the old or the
// new content, never a torn file.
TEST(LocalStore, KilledWriterLeavesOldOrNewValue) {
    Quiet quiet;
    TempDir dir;
    const std::string payload(20000, 'x');
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        {
            LocalStores stores(dir.path);
            auto& s = stores.open("Tovrel/offline/levels");
            s.set("n", -1);
            ASSERT_TRUE(s.flush());
        }
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LocalStores stores(dir.path);
            auto& s = stores.open("Tovrel/offline/levels");
            for (int n = 0;; ++n) {
                s.set("n", n);
                s.set("payload", payload + std::to_string(n));
                s.flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        engine::LogCapture log;
        LocalStores stores(dir.path);
        auto& s = stores.open("Tovrel/offline/levels");
        EXPECT_EQ(log.count("garbled"), 0u);
        ASSERT_TRUE(s.data()["n"].is_number_integer());
        int n = s.data()["n"].get<int>();
        if (n >= 0) {
            EXPECT_EQ(s.data()["payload"], payload + std::to_string(n));
        }
    }
}
