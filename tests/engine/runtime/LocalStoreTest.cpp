#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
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
    for (std::size_t cut : {1u, 10u, 25u, 40u, 49u})
        cases.push_back({"truncated at " + std::to_string(cut), good.substr(0, cut)});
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
// new content, never a torn file: flushes on the calling thread (even rounds) and
// writes queued on the store writer (odd rounds).
TEST(LocalStore, KilledWriterLeavesOldOrNewValue) {
    Quiet quiet;
    TempDir dir;
    const std::string payload(20000, 'x');
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const bool queued = round % 2 == 1;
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
                if (queued) s.requestFlush();
                else s.flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * (round / 2)));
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

// Queued writes: the calling thread makes no fsync, the writes reach the disk in the
// order asked (the last content of a store wins), a later open of the file reads them
// back, and a synchronous flush or an erasure is not undone by a write queued before it.
TEST(LocalStore, QueuedWritesLeaveTheCallingThreadAndKeepTheirOrder) {
    Quiet quiet;
    TempDir dir;
    const long long syncsBefore = engine::runtime::durableSyncsOnThisThread();
    {
        LocalStores stores(dir.path);
        auto& levels = stores.open("Tovrel/offline/levels");
        auto& progress = stores.open("Tovrel/offline/progress");
        for (int n = 0; n < 50; ++n) {
            levels.set("n", n);
            ASSERT_TRUE(levels.requestFlush());
            progress.set("n", n * 10);
            ASSERT_TRUE(progress.requestFlush());
        }
        EXPECT_EQ(engine::runtime::durableSyncsOnThisThread(), syncsBefore);
        LocalStores reader(dir.path);  // as a second set of stores of the same process
        EXPECT_EQ(reader.open("Tovrel/offline/levels").data()["n"], 49);
        EXPECT_EQ(reader.open("Tovrel/offline/progress").data()["n"], 490);

        levels.set("n", 100);
        levels.requestFlush();
        levels.set("n", 101);
        ASSERT_TRUE(levels.flush());  // after the queued write, never before it
        EXPECT_GT(engine::runtime::durableSyncsOnThisThread(), syncsBefore);
        progress.set("n", 7);
        progress.requestFlush();
        ASSERT_TRUE(progress.erase());  // the queued write does not bring the file back
    }
    EXPECT_EQ(LocalStores(dir.path).open("Tovrel/offline/levels").data()["n"], 101);
    EXPECT_FALSE(fs::exists(dir.path / "Tovrel/offline/progress.json"));
    // A store without a file queues nothing.
    LocalStores stores(dir.path);
    EXPECT_FALSE(stores.open("../outside").requestFlush());
}

// A store file that is there but cannot be read is left as it is: the store opens
// empty for the run, and no flush writes over the player's file. Tests run as root,
// where mode 000 does not stop a read, so that case only runs for other users; the
// I/O error case is a link to /proc/self/mem, whose first page no process can read
// (EIO), which fails the read whoever runs it.
TEST(LocalStore, UnreadableStoreIsNeverOverwritten) {
    Quiet quiet;
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;    // false: the case cannot run here
        std::function<bool(const fs::path&)> intact;  // the player's file is still there, unchanged
    };
    const std::string progress = R"({"currentLevel": "5"})";
    const Case cases[] = {
        {"permission denied",
         [&](const fs::path& f) {
             if (::geteuid() == 0) return false;
             spit(f, progress);
             fs::permissions(f, fs::perms::none);
             return true;
         },
         [&](const fs::path& f) {
             fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
             return slurp(f) == progress;
         }},
        {"I/O error on read",
         [](const fs::path& f) {
             fs::create_directories(f.parent_path());
             fs::create_symlink("/proc/self/mem", f);
             return true;
         },
         [](const fs::path& f) { return fs::is_symlink(f) && fs::read_symlink(f) == "/proc/self/mem"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path file = dir.path / "Tovrel/offline/progress.json";
        if (!c.make(file)) continue;
        engine::LogCapture log;
        {
            LocalStores stores(dir.path);
            auto& s = stores.open("Tovrel/offline/progress");
            EXPECT_TRUE(s.data().empty());
            EXPECT_TRUE(s.unreadable());
            EXPECT_TRUE(log.contains("store 'Tovrel/offline/progress' cannot be read"));
            EXPECT_TRUE(log.contains("left untouched"));
            s.set("currentLevel", "1");
            EXPECT_FALSE(s.flush());
            EXPECT_TRUE(log.contains("not flushing store 'Tovrel/offline/progress'"));
            EXPECT_TRUE(stores.flushAll());  // the end of a run skips it too
        }
        EXPECT_TRUE(c.intact(file));
        EXPECT_FALSE(fs::exists(file.string() + ".bad"));
    }
}

// Anything at a store's path that is not a regular file, and a file beyond the size
// cap, is refused at once (a FIFO must not block the start-up, a link to /dev/zero
// must not be read forever) and kept aside like a garbled file.
TEST(LocalStore, NonRegularAndOversizedFilesAreKeptAside) {
    Quiet quiet;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
        {"a file beyond the cap",
         [](const fs::path& f) {
             spit(f, "{}");
             fs::resize_file(f, engine::runtime::kMaxStoreFileBytes + 1);  // sparse: cheap to make
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path file = dir.path / "s.json";
        c.make(file);
        engine::LogCapture log;
        LocalStores stores(dir.path);
        auto& s = stores.open("s");
        EXPECT_TRUE(s.data().empty());
        EXPECT_FALSE(s.unreadable());
        EXPECT_EQ(log.count("store 's' is garbled"), 1u);
        fs::path aside = file.string() + ".bad";
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
        s.set("k", 1);
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(LocalStores(dir.path).open("s").data()["k"], 1);
    }
}

// Opening a store removes the temporary files of flushes that died with their
// process, never the one a live process is writing.
TEST(LocalStore, OpeningKeepsTheTempFilesOfLiveProcesses) {
    TempDir dir;
    pid_t live = fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        ::pause();
        ::_exit(0);
    }
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    waitpid(dead, nullptr, 0);

    fs::path file = dir.path / "s.json";
    spit(file, R"({"k": 1})");
    const fs::path liveTmp = file.string() + ".tmp-" + std::to_string(live);
    const fs::path deadTmp = file.string() + ".tmp-" + std::to_string(dead);
    const fs::path foreign = file.string() + ".tmp-backup";
    for (const auto& p : {liveTmp, deadTmp, foreign}) spit(p, "{");
    {
        LocalStores stores(dir.path);
        EXPECT_EQ(stores.open("s").data()["k"], 1);
    }
    EXPECT_TRUE(fs::exists(liveTmp));
    EXPECT_FALSE(fs::exists(deadTmp));
    EXPECT_TRUE(fs::exists(foreign));  // not a flush's name: not ours to remove
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    LocalStores(dir.path).open("s");
    EXPECT_FALSE(fs::exists(liveTmp));
}
