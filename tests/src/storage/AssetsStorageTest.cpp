/*
 * Loads and releases the asset groups of the game against a sample pack and against small
 * temporary folders, then checks what ended up in the asset queue, the sound groups and the
 * skeleton readers. The fixture connects the static store to a load counter and a silent sound
 * library. A group's wait starts at one, its data reads add to it and take themselves off again,
 * and the finished queue ends it with one "complete" event. Other tests cover file naming, damaged
 * data files, counted sharing of skeleton readers and atlas region lookup.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/formats/Amf3.h"
#include "engine/runtime/AppFiles.h"
#include "engine/runtime/Log.h"
#include "Options.h"
#include "engine/runtime/LocalStore.h"
#include "managers/LoadManager.h"
#include "models/SettingsModel.h"
#include "storage/AssetsStorage.h"
#include "storage/SkeletonReader.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using tristate::AssetsStorage;
using tristate::EventCallback;
using tristate::LoadManager;
using tristate::SoundLoadGroup;
using tristate::SoundsName;

namespace {

// A store wired to a folder, a counter and a silent sound library; every group
// is loaded the way a screen does it: start(1), load, finish the queue.
class AssetsStorageTest : public ::testing::Test {
protected:
    // The statics are cleared first, in case an earlier test left something behind, and the store
    // is wired last because it receives pointers to the counter and the library.
    void SetUp() override {
        engine::setLogEcho(false);
        AssetsStorage::resetStatics();
        library = std::make_unique<engine::audio::SoundLibrary>(std::make_unique<engine::audio::SilentBackend>());
        counter.dispatcher()->addEventListener(LoadManager::COMPLETE, EventCallback([this] { ++completes; }));
        wire(TRISTATE_SAMPLE_ASSETS);
    }
    void TearDown() override {
        // The store holds a plain pointer to the library, so its statics are cleared before the
        // library is destroyed.
        AssetsStorage::resetStatics();
        library.reset();
        engine::setLogEcho(true);
    }
    // Can be called again within a test to point the store at another folder; the counter and the
    // library stay the same.
    void wire(const fs::path& dir) {
        AssetsStorage::setAppDir(dir);
        AssetsStorage::setLoadManager(&counter);
        AssetsStorage::setSoundLibrary(library.get());
    }
    // Steps the queue with zero elapsed time until it reports that it is idle. A queue that kept
    // reporting work would keep this loop running forever.
    static void finishQueue() {
        while (AssetsStorage::manager->isLoading()) AssetsStorage::manager->advanceTime(0);
    }
    // Waits for one group; returns the number of "complete" events it raised.
    int loadGroup(const std::function<void()>& load) {
        // The event total runs over the whole test, so the result is the difference: a total that
        // goes from 4 to 5 returns 1.
        int before = completes;
        counter.start(1);
        load();
        finishQueue();
        return completes - before;
    }
    static bool hasAtlas(const std::string& name) { return AssetsStorage::manager->getTextureAtlas(name) != nullptr; }

    LoadManager counter;
    int completes = 0;
    std::unique_ptr<engine::audio::SoundLibrary> library;
};

// Picks out failure lines by their wording and returns them whole, so a failed comparison prints
// the lines themselves. A message worded differently would not be noticed.
std::vector<std::string> badLines(const engine::LogCapture& log) {
    std::vector<std::string> bad;
    for (const auto& line : log.lines())
        if (line.find("missing") != std::string::npos || line.find("cannot") != std::string::npos ||
            line.find("no region") != std::string::npos || line.find("[Error]") != std::string::npos)
            bad.push_back(line);
    return bad;
}

}  // namespace

TEST_F(AssetsStorageTest, EveryGroupLoadsFromTheSamplePackWithoutAMissingFile) {
    engine::LogCapture log;
    struct Group {
        const char* name;
        std::function<void()> load;
    };
    const std::vector<Group> groups = {
        {"loading screen", [] { AssetsStorage::initLoadingScreen(); }},
        {"main", [] { AssetsStorage::initAssetManager(); }},
        {"intro", [] { AssetsStorage::initIntroScreen(); }},
        {"title screen", [] { AssetsStorage::initGlobalMenuAsset(); }},
        {"level map", [] { AssetsStorage::initMenuAsset(); }},
        {"settings", [] { AssetsStorage::initSettingsMenuAsset(); }},
        {"about", [] { AssetsStorage::initAboutUsMenuAsset(); }},
        {"gate quiz", [] { AssetsStorage::initBlockerAsset(); }},
        {"cross-promotion", [] { AssetsStorage::initCrossPromoAsset(); }},
        {"puzzle gallery", [] { AssetsStorage::initPuzzleMenuAsset(); }},
        {"level main, default art", [] { AssetsStorage::initMainLevelAsset("", "green"); }},
        {"level main, cave", [] { AssetsStorage::initMainLevelAsset("Cave", "cave_night"); }},
        {"level main, lab", [] { AssetsStorage::initMainLevelAsset("Lab", "lab"); }},
    };
    // Exactly one event is expected: 0 would mean that the wait never ended, and 2 that it was
    // completed twice.
    for (const auto& g : groups) EXPECT_EQ(loadGroup(g.load), 1) << g.name;
    for (const char* set : {"pink", "green_night", "blue", "cave"}) {
        // A background set takes two calls: this one runs before the wait is started, and
        // loadQueueManager then works as the group that is counted.
        AssetsStorage::initBgTextureAsset(set);
        EXPECT_EQ(loadGroup([] { AssetsStorage::loadQueueManager(); }), 1) << set;
    }
    // The end of the queue says nothing about the sounds, so their loading is awaited separately.
    // Otherwise a late failure could miss the log check, and the isLoaded checks further down
    // could come too early.
    library->waitForLoads();
    EXPECT_EQ(badLines(log), std::vector<std::string>{});
    // The queue's progress lines read as whole or one-decimal percent, and some lie between 0 and 100.
    const std::regex percent(R"(Assets manager progress: \d{1,3}(\.\d)?%)");
    int between = 0;
    for (const auto& line : log.lines())
        if (line.rfind("Assets manager progress", 0) == 0) {
            EXPECT_TRUE(std::regex_match(line, percent)) << line;
            // Adds 1 for a line that is neither of the two end values. A line such as "12.5%" fits
            // the pattern and counts, "100%" fits but does not count, and "12.55%" does not fit.
            between += line != "Assets manager progress: 100%" && line != "Assets manager progress: 0%";
        }
    EXPECT_GT(between, 0);

    auto& m = *AssetsStorage::manager;
    // Nothing has been released so far, so the atlases of the default, cave and lab art must all
    // be present side by side.
    for (const char* atlas :
         {"LoadingScreen",   "SomeAll",          "MainMenu",  "Panels",         "Panels_2",   "SoundHead",
          "Tutorial",        "Scene1_3_4_5",     "Scene5_l2", "GlobalMenu",     "BgMenu1_4",  "BgMenu5_8",
          "SettingsMenu",    "AboutUsMenu",      "Blocker",   "CrossPromoMenu", "PuzzleMenu", "puzzle_preview0",
          "puzzle_preview1", "AnimationObjects", "Objects",   "ObjectsCave",    "ObjectsLab", "ObjectsLab2"})
        EXPECT_TRUE(hasAtlas(atlas)) << atlas;
    for (const char* font : {"Gretoon", "Bomba", "BoomBoom", "OrbelineR7"}) EXPECT_NE(m.getBitmapFont(font), nullptr) << font;
    for (const char* xml : {"SVGMenu", "cloud"}) EXPECT_NE(m.getXml(xml), nullptr) << xml;
    for (const char* object : {"config", "localization", "puzzle_chip"}) EXPECT_NE(m.getObject(object), nullptr) << object;
    // Background names are built from the second argument of initMainLevelAsset: "green" gives
    // "greenBgGameTexture", and "cave_night" gives "cave_nightBgGameParalaxTexture".
    for (const char* texture : {"greenBgGameTexture", "cave_nightBgGameParalaxTexture", "Floor", "FloorBgNight", "DirtyDeath"})
        EXPECT_NE(m.getTexture(texture), nullptr) << texture;
    EXPECT_NE(AssetsStorage::getTextureFromAtlasOfManager("load_screen2", "LoadingScreen"), nullptr);
    // An unknown region in a loaded atlas gives null, not an exception.
    EXPECT_EQ(AssetsStorage::getTextureFromAtlasOfManager("no_such_region", "LoadingScreen"), nullptr);

    // Data files: the physic tables hold templates {w, h, a}; the bundle holds every skeleton.
    for (const char* table : {"PhysicObjectsData", "PhysicObjectsCaveData", "PhysicObjectsLabData", "PhysicObjectsLab2Data"}) {
        const auto* t = AssetsStorage::physicObjectsTable(table);
        // The checks here are ASSERTs because the table is dereferenced right after, and an empty
        // one would let the loop pass without testing anything.
        ASSERT_NE(t, nullptr) << table;
        ASSERT_FALSE(t->empty()) << table;
        for (const auto& [name, tmpl] : t->items())
            EXPECT_TRUE(tmpl.contains("w") && tmpl.contains("h") && tmpl["a"].is_array()) << table << " " << name;
    }
    // An empty atlas name in the table means that none is given, so it is turned into nullopt;
    // passing the empty text on would ask for an atlas with that name.
    for (const auto& e : AssetsStorage::skeletonTable()) {
        auto data = AssetsStorage::getSkeletonData(
            std::string(e.name), e.atlas.empty() ? std::nullopt : std::optional<std::string>(e.atlas), std::string(e.prefix));
        EXPECT_NE(data, nullptr) << e.name;
        // Each request adds a hold on the reader. It is given back here, so the dictionary must be
        // empty after the loop.
        AssetsStorage::removeSkeletonJson(std::string(e.name));
    }
    EXPECT_TRUE(AssetsStorage::skeletonJsonDictionary.empty());

    // Every sound that some group loads has its file in the pack, and is in the group that plays it.
    engine::runtime::AppFiles files(TRISTATE_SAMPLE_ASSETS);
    for (const auto& s : SoundsName::table()) {
        if (s.loadGroup == SoundLoadGroup::None) continue;
        EXPECT_TRUE(files.assetExists(s.file)) << s.file;
        // Music and effects live in separate sound groups, and the table entry decides which one
        // has to hold the sound.
        auto* group = s.group == SoundsName::MUSIC_GROUP ? AssetsStorage::musicManager : AssetsStorage::soundsManager;
        EXPECT_TRUE(group->isLoaded(s.name)) << s.name;
    }
    // After all the groups above have been loaded, this sound is still not registered with the
    // effects.
    EXPECT_FALSE(AssetsStorage::soundsManager->has(SoundsName::CLOUD_RAIN));
}

TEST_F(AssetsStorageTest, LoadingScreenCountsItsReadInsideTheQueueWaitAndCompletesOnceAfterTheQueue) {
    testsupport::TempDir temp("tristate-assets-volumes");
    const fs::path& data = temp.path;
    engine::runtime::LocalStores stores(data);
    tristate::Options::settingsModel = std::make_shared<tristate::SettingsModel>(stores);
    // Both volumes are saved before the loading screen is started, because that load is what
    // passes them on to the newly made sound groups.
    tristate::Options::settingsModel->saveSoundsVolume(0.25);
    tristate::Options::settingsModel->saveMusicVolume(0.5);
    engine::LogCapture log;
    counter.start(1);
    AssetsStorage::initLoadingScreen();
    // The skeleton read went 1 -> 2 -> 1; only the queue is outstanding now.
    EXPECT_EQ(log.count("[LoadManager] Add count"), 1u);
    EXPECT_TRUE(log.contains("[LoadManager] Remove (allCount: 1)"));
    // The one that remains is the count from start(1). It belongs to the queue, which has not been
    // stepped yet, so no event may have been raised.
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(completes, 0);
    finishQueue();
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(log.contains("Assets manager progress: 100%"));
    // The two different values, 0.25 and 0.5, would expose sounds and music being swapped.
    EXPECT_FLOAT_EQ(AssetsStorage::soundsManager->masterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(AssetsStorage::musicManager->masterVolume(), 0.5f);
    tristate::Options::settingsModel->saveMusicVolume(0.75);  // the settings' volume hook
    EXPECT_FLOAT_EQ(AssetsStorage::musicManager->masterVolume(), 0.75f);
    // The model sits in a static but was built on the local stores, so it is dropped before they
    // go out of scope.
    tristate::Options::settingsModel.reset();
    // Setting the folder to read from does not set one to write to.
    EXPECT_FALSE(AssetsStorage::appDirForWrite.has_value());

    // The main group: four counted reads, "config" there before the queue ends, one "complete".
    log.clear();
    // The counter is back at zero after the first group and can be started again. The log was
    // cleared, so the counts below belong to this group alone.
    counter.start(1);
    AssetsStorage::initAssetManager();
    EXPECT_EQ(log.count("[LoadManager] Add count"), 4u);
    // The data reads finish inside the init call, while textures and the like still wait in the
    // queue. Code that needs "config" can therefore use it before the "complete" event.
    EXPECT_NE(AssetsStorage::manager->getObject("config"), nullptr);
    EXPECT_TRUE(AssetsStorage::manager->isLoading());
    EXPECT_EQ(completes, 1);
    finishQueue();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(log.count("[LoadManager] Complete loader"), 1u);
}

TEST_F(AssetsStorageTest, EachReleaseRemovesWhatItsLoadAdded) {
    // Releases before anything is loaded find nothing to remove.
    AssetsStorage::disposeMainLevelAsset("Lab", "lab");
    // With no atlas loaded, both the releases and the region lookup have to cope with finding
    // nothing.
    AssetsStorage::disposeSettingsMenuAsset();
    EXPECT_EQ(AssetsStorage::getTextureFromAtlasOfManager("plate", "SettingsMenu"), nullptr);
    loadGroup([] { AssetsStorage::initLoadingScreen(); });
    struct Pair {
        const char* name;
        std::function<void()> load, release;
        std::vector<std::string> atlases;
        std::vector<std::string> sounds;
    };
    // Each entry pairs a load with its release and names what must appear and then disappear. The
    // title screen and the level map share the "InMenu" music, so running each pair to its end
    // before the next starts shows that each release removes it by itself.
    const std::vector<Pair> pairs = {
        {"intro",
         [] { AssetsStorage::initIntroScreen(); },
         [] { AssetsStorage::disposeIntroScreen(); },
         {"Scene1_3_4_5", "Scene2", "Scene3_l2", "Scene4_l2_5_l3", "Scene5_l2"},
         {"Intro"}},
        {"title screen",
         [] { AssetsStorage::initGlobalMenuAsset(); },
         [] { AssetsStorage::disposeGlobalMenuAsset(); },
         {"GlobalMenu"},
         {"InMenu"}},
        {"level map",
         [] { AssetsStorage::initMenuAsset(); },
         [] { AssetsStorage::disposeMenuAsset(); },
         {"BgMenu1_4", "BgMenu5_8"},
         {"InMenu"}},
        {"settings",
         [] { AssetsStorage::initSettingsMenuAsset(); },
         [] { AssetsStorage::disposeSettingsMenuAsset(); },
         {"SettingsMenu"},
         {}},
        {"about",
         [] { AssetsStorage::initAboutUsMenuAsset(); },
         [] { AssetsStorage::disposeAboutUsMenuAsset(); },
         {"AboutUsMenu"},
         {}},
        {"cross-promotion",
         [] { AssetsStorage::initCrossPromoAsset(); },
         [] { AssetsStorage::disposeCrossPromoMenuAsset(); },
         {"CrossPromoMenu"},
         {}},
        {"puzzle gallery",
         [] { AssetsStorage::initPuzzleMenuAsset(); },
         [] { AssetsStorage::disposePuzzleMenuMenuAsset(); },
         {"PuzzleMenu", "puzzle_preview0", "puzzle_preview1"},
         {}},
        {"level main, lab",
         [] { AssetsStorage::initMainLevelAsset("Lab", "lab"); },
         [] { AssetsStorage::disposeMainLevelAsset("Lab", "lab"); },
         {"AnimationObjects", "ObjectsLab", "ObjectsLab2"},
         {"InGame"}},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(loadGroup(p.load), 1) << p.name;
        for (const auto& a : p.atlases) EXPECT_TRUE(hasAtlas(a)) << p.name << " " << a;
        // Only membership in the music group is checked, because this test does not wait for the
        // sounds to finish loading.
        for (const auto& s : p.sounds) EXPECT_TRUE(AssetsStorage::musicManager->has(s)) << p.name << " " << s;
        p.release();
        for (const auto& a : p.atlases) EXPECT_FALSE(hasAtlas(a)) << p.name << " " << a;
        for (const auto& s : p.sounds) EXPECT_FALSE(AssetsStorage::musicManager->has(s)) << p.name << " " << s;
        p.release();  // a second release finds nothing to remove
    }
    auto& m = *AssetsStorage::manager;
    // All pairs have been released by now, so the fonts must be gone too. "OrbelineR7" is checked
    // both as a font and as a texture, since removing the font alone could leave its picture
    // behind.
    EXPECT_EQ(m.getBitmapFont("BoomBoom"), nullptr);
    EXPECT_EQ(m.getBitmapFont("OrbelineR7"), nullptr);
    EXPECT_EQ(m.getTexture("OrbelineR7"), nullptr);
    // The two backgrounds of the "lab" set and the seven fill textures of the "Lab" art. A new
    // fill texture for that art belongs in this list as well.
    for (const char* t : {"labBgGameTexture", "labBgGameParalaxTexture", "Floor", "FloorBg", "Wood", "WoodBg", "SpongeBg",
                          "Sponge", "DirtyDeath"})
        EXPECT_EQ(m.getTexture(t), nullptr) << t;

    // The gate quiz keeps its atlas after its release.
    loadGroup([] { AssetsStorage::initBlockerAsset(); });
    AssetsStorage::disposeBlockerAsset();
    EXPECT_TRUE(hasAtlas("Blocker"));
}

TEST_F(AssetsStorageTest, FillTexturesFollowTheArtSet) {
    // Reduces a texture list to its names, so that the order and the selection can be compared
    // without files and options.
    auto names = [](const char* art) {
        std::vector<std::string> out;
        for (const auto& t : AssetsStorage::fillTextures(art)) out.push_back(t.name);
        return out;
    };
    EXPECT_EQ(names("").size(), 9u);
    // An unknown art name falls back to the default list instead of giving an empty one.
    EXPECT_EQ(names("AnythingElse"), names(""));
    // The lab art has a list of its own with seven entries, not the default nine, so code must not
    // rely on fixed positions across art sets.
    EXPECT_EQ(names("Lab"), (std::vector<std::string>{"Floor", "FloorBg", "Wood", "WoodBg", "SpongeBg", "Sponge", "DirtyDeath"}));
    auto cave = AssetsStorage::fillTextures("Cave");
    ASSERT_EQ(cave.size(), 9u);
    // Three neighbouring entries share one picture file; the texture name, not the file, tells
    // them apart.
    EXPECT_EQ(cave[3].file, "lava_BG.atf");
    EXPECT_EQ(cave[4].file, "lava_BG.atf");
    EXPECT_EQ(cave[5].file, "lava_BG.atf");
    auto lab = AssetsStorage::fillTextures("Lab");
    // Position 0 is "Floor" at scale 0.5 and position 1 is "FloorBg" at 0.7. Both repeat, so they
    // can tile an area larger than the picture.
    EXPECT_FLOAT_EQ(lab[0].options.scale, 0.5f);
    EXPECT_TRUE(lab[0].options.repeat);
    EXPECT_FLOAT_EQ(lab[1].options.scale, 0.7f);
    EXPECT_TRUE(lab[1].options.repeat);
    // The lab art is spread over two atlases, so callers have to handle a list even though the
    // default art has one entry.
    EXPECT_EQ(AssetsStorage::objectsAtlases("Lab"), (std::vector<std::string>{"ObjectsLab", "ObjectsLab2"}));
    EXPECT_EQ(AssetsStorage::objectsAtlases(""), (std::vector<std::string>{"Objects"}));
}

TEST_F(AssetsStorageTest, LevelDocumentAndFactPageFileNames) {
    testsupport::TempDir temp("tristate-assets-level");
    const fs::path& dir = temp.path;
    // The folders have to exist first, because opening an output file does not create them.
    fs::create_directories(dir / "assets/svg");
    std::ofstream(dir / "assets/svg/level_boosters7.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    // A fact page: its folder of skeleton objects and its atlas.
    fs::create_directories(dir / "assets/animation/education/100");
    std::ofstream(dir / "assets/animation/education/100/fact_water.json") << R"({"skeleton": {}})";
    fs::create_directories(dir / "assets/img/education");
    fs::path pack = TRISTATE_SAMPLE_ASSETS;
    // The gate quiz atlas is copied under a new name. The check at the end therefore shows that an
    // atlas is known by its file name, whatever the picture contains.
    fs::copy_file(pack / "assets/img/blocker/Blocker.png", dir / "assets/img/education/EducationFact100.png");
    fs::copy_file(pack / "assets/img/blocker/Blocker.xml", dir / "assets/img/education/EducationFact100.xml");
    // Replaces the sample pack set during SetUp, so from here on the files written above are the
    // only ones to be found.
    wire(dir);
    loadGroup([] { AssetsStorage::initLoadingScreen(); });
    EXPECT_EQ(loadGroup([] {
                  // Level 7 in the boosters mode is read from level_boosters7.svg: the mode goes
                  // into the file name, followed by the number.
                  AssetsStorage::initBaseLevelAsset(tristate::LevelRef{7, std::string(tristate::GameModeType::BOOSTERS)});
              }),
              1);
    // The document is stored under one fixed name whatever the level, so it has to be released
    // before the next level; otherwise an old document could be taken for the new one.
    EXPECT_NE(AssetsStorage::manager->getXml("SVGFormat"), nullptr);
    AssetsStorage::disposeBaseLevelAsset();
    EXPECT_EQ(AssetsStorage::manager->getXml("SVGFormat"), nullptr);
    // A missing document: the queue skips it and the wait still completes.
    EXPECT_EQ(loadGroup([] { AssetsStorage::initBaseLevelAsset(tristate::LevelRef{8}); }), 1);
    EXPECT_EQ(AssetsStorage::manager->getXml("SVGFormat"), nullptr);

    EXPECT_EQ(loadGroup([] { AssetsStorage::initPuzzleAsset("100"); }), 1);
    // A skeleton object is stored under its file name without the extension, while the page number
    // "100" selects the folder and the atlas.
    EXPECT_NE(AssetsStorage::manager->getObject("fact_water"), nullptr);
    EXPECT_TRUE(hasAtlas("EducationFact100"));
}

TEST_F(AssetsStorageTest, MissingOrGarbledDataFilesLogAndNeverHangTheWait) {
    testsupport::TempDir temp("tristate-assets-bad");
    const fs::path& dir = temp.path;
    fs::create_directories(dir / "assets/physic");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // first load.
    std::ofstream(dir / "assets/physic/objects.amf", std::ios::binary) << "\x0a\x0b\x01\x09garbage";   // a truncated object
    std::ofstream(dir / "assets/physic/objectsCave.amf", std::ios::binary) << "\x06\x07\x61\x62\x63";  // a string, not a table
    wire(dir);
    engine::LogCapture log;
    // Failed reads must still take themselves off the count. If one kept its place, the wait would
    // not reach zero and the result would be 0 instead of 1.
    EXPECT_EQ(loadGroup([] { AssetsStorage::initLoadingScreen(); }), 1);  // no skeleton bundle at all
    EXPECT_EQ(loadGroup([] { AssetsStorage::initAssetManager(); }), 1);
    EXPECT_EQ(counter.count(), 0);
    EXPECT_FALSE(counter.isPlaying());
    EXPECT_TRUE(log.contains("[AssetsStorage] cannot read AMF file \"assets/animation/skeleton/data.amf\""));
    EXPECT_TRUE(log.contains("[AssetsStorage] cannot read AMF file \"assets/physic/objects.amf\""));
    // The wording separates two cases: "cannot read" stands for a file that is absent or does not
    // decode, "cannot use" for one that decodes to something other than a table.
    EXPECT_TRUE(log.contains("[AssetsStorage] cannot use AMF file \"assets/physic/objectsCave.amf\""));
    // The three tables fail in different ways: a truncated file, a wrong type and no file at all.
    // Each must end as an empty object and not as null, so that a lookup by name simply finds
    // nothing.
    for (const auto* table :
         {&AssetsStorage::PhysicObjectsData, &AssetsStorage::PhysicObjectsCaveData, &AssetsStorage::PhysicObjectsLab2Data})
        EXPECT_TRUE(table->is_object() && table->empty());
    EXPECT_TRUE(AssetsStorage::SkeletonAnimationsData.empty());

    // loadAmf itself: the result callback runs only for a decoded value, the error callback otherwise.
    int results = 0, errors = 0;
    auto onResult = [&](const AssetsStorage::Value&) { ++results; };
    auto onError = [&](const std::string&) { ++errors; };
    // Three failures follow: a truncated file, a missing one and a path that leads out of the app
    // folder. Each returns false and reports once, hence three errors and no result.
    EXPECT_FALSE(AssetsStorage::loadAmf("assets/physic/objects.amf", onResult, onError));
    EXPECT_FALSE(AssetsStorage::loadAmf("assets/nothing.amf", onResult, onError));
    EXPECT_FALSE(AssetsStorage::loadAmf("../outside.amf", onResult, onError));
    EXPECT_EQ(results, 0);
    EXPECT_EQ(errors, 3);
    // The file holding a plain string decodes, so loadAmf succeeds. Checking that the value is a
    // table is left to the caller, which is where the "cannot use" line above comes from.
    EXPECT_TRUE(AssetsStorage::loadAmf("assets/physic/objectsCave.amf", onResult, onError));
    EXPECT_EQ(results, 1);
}

TEST_F(AssetsStorageTest, SkeletonReadersAreSharedAndCountedByName) {
    loadGroup([] { AssetsStorage::initLoadingScreen(); });
    // References to the live dictionaries, so the checks see each change. Entries that should be
    // gone are tested with count(), because reading them with square brackets would insert them.
    auto& counts = AssetsStorage::skeletonJsonCountDictionary;
    auto& readers = AssetsStorage::skeletonJsonDictionary;
    engine::LogCapture log;

    // Two holders: one reader, count 2; the last release drops it.
    auto a = AssetsStorage::getSkeletonData("WindowWin", std::string("SomeAll"), "seedMoleculasWindow/newWin");
    auto b = AssetsStorage::getSkeletonData("WindowWin", std::string("SomeAll"), "seedMoleculasWindow/newWin");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);  // fresh data per call, shared reader
    EXPECT_EQ(readers.size(), 1u);
    EXPECT_EQ(counts["WindowWin"], 2);
    EXPECT_EQ(log.count("[AssetsStorage] createSkeletonJson WindowWin"), 1u);
    // The first release lowers the count from 2 to 1 and keeps the reader without logging; the
    // second reaches 0 and removes both the reader and the count.
    AssetsStorage::removeSkeletonJson("WindowWin");
    EXPECT_EQ(readers.count("WindowWin"), 1u);
    EXPECT_FALSE(log.contains("removeSkeletonJson"));
    AssetsStorage::removeSkeletonJson("WindowWin");
    EXPECT_EQ(readers.count("WindowWin"), 0u);
    EXPECT_EQ(counts.count("WindowWin"), 0u);
    EXPECT_TRUE(log.contains("[AssetsStorage] removeSkeletonJson WindowWin"));

    // "Scene3_l2" reads "seed_portal_2" with the pictures of "Scene5_l2".
    auto scene = AssetsStorage::getSkeletonData("Scene3_l2", std::string("Scene5_l2"));
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->findAnimation("seed_portal"), nullptr);
    // The reader remembers the atlas it was made with, here one named differently from the
    // skeleton.
    EXPECT_EQ(readers.at("Scene3_l2")->atlasName(), "Scene5_l2");
    // Without an atlas the skeleton's own name is the atlas.
    AssetsStorage::getSkeletonData("Scene2");
    EXPECT_EQ(readers.at("Scene2")->atlasName(), "Scene2");

    // A name without JSON: null, still counted, released as usual.
    EXPECT_EQ(AssetsStorage::getSkeletonData("NoSuchSkeleton"), nullptr);
    // The hold is taken even though the result is null, so a caller has to release the name after
    // a failed request as well.
    EXPECT_EQ(counts["NoSuchSkeleton"], 1);
    AssetsStorage::removeSkeletonJson("NoSuchSkeleton");
    EXPECT_EQ(counts.count("NoSuchSkeleton"), 0u);

    // Releases without a hold change nothing.
    auto before = counts;
    // The counts were copied, not referenced, so the comparison below is against the state before
    // the releases. The two scene skeletons are still held at this point, which gives the releases
    // something they could wrongly change.
    auto readerCount = readers.size();
    // An empty name, a name already fully released and a name that was not requested: none of them
    // may push a count below zero or create an entry.
    for (const char* name : {"", "WindowWin", "Never"}) AssetsStorage::removeSkeletonJson(name);
    EXPECT_EQ(counts, before);
    EXPECT_EQ(readers.size(), readerCount);

    // A JSON object of the queue under the name comes before the bundle.
    AssetsStorage::manager->addObject("Bug", nlohmann::json::parse(R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
        "animations":{"queued_only":{}}})"));
    auto bug = AssetsStorage::getSkeletonData("Bug", std::string("SomeAll"), "bug");
    ASSERT_NE(bug, nullptr);
    // This animation is defined in the object added above, so finding it shows which source was
    // used.
    EXPECT_NE(bug->findAnimation("queued_only"), nullptr);
}

TEST_F(AssetsStorageTest, SkeletonTableHas37EntriesWithUniqueNames) {
    const auto& table = AssetsStorage::skeletonTable();
    ASSERT_EQ(table.size(), 37u);
    std::set<std::string_view> names;
    // The names serve as keys for the readers and their counts, so two entries with the same name
    // would share one reader. insert reports false for a repeat, and the message names it.
    for (const auto& e : table) EXPECT_TRUE(names.insert(e.name).second) << e.name;
    // Most lookups start from the skeleton's own name, which can differ from the name of its JSON.
    // An unknown name gives no value, not an empty text.
    EXPECT_EQ(AssetsStorage::skeletonJsonName("Scene3_l2"), "seed_portal_2");
    EXPECT_EQ(AssetsStorage::AtomBgJson, "Tovrel_atom_pick2");
    EXPECT_FALSE(AssetsStorage::skeletonJsonName("Nothing").has_value());
}

TEST_F(AssetsStorageTest, AtlasRegionsReachTheSkeletonRuntime) {
    loadGroup([] { AssetsStorage::initLoadingScreen(); });
    loadGroup([] { AssetsStorage::initAssetManager(); });
    // The adapter is bound to one atlas by name and answers the skeleton runtime's region requests
    // from the asset manager.
    tristate::QueueAtlasRegions regions(AssetsStorage::manager, "SomeAll");
    auto region = regions.findRegion("dropGraphics/cloudbody");
    ASSERT_TRUE(region.has_value());
    EXPECT_NE(region->texture, nullptr);
    EXPECT_FLOAT_EQ(region->width, 64);
    EXPECT_FLOAT_EQ(region->height, 48);
    // The horizontal texture coordinates are fractions of the whole picture: the right edge lies
    // beyond the left one and at most at 1.
    EXPECT_GT(region->u2, region->u);
    EXPECT_LE(region->u2, 1.0f);
    EXPECT_FALSE(regions.findRegion("dropGraphics/none").has_value());
    AssetsStorage::manager->removeTextureAtlas("SomeAll");
    // The same adapter finds nothing once the atlas is removed, so it looks the atlas up at each
    // request and does not keep earlier answers.
    EXPECT_FALSE(regions.findRegion("dropGraphics/cloudbody").has_value());
}
