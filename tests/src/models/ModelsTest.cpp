/*
 * Runs the game's stored models through the Options statics and checks each time both what a
 * getter returns and what the store then holds on disk. Some getters write their default back
 * while reading and others leave the store alone, so the order of read and disk check matters
 * throughout. The tests save through one model, read the file with onDisk, and in places rebuild
 * everything from it with restart. Later tests follow the rules built on that storage: when
 * progress advances, how stars and atoms are totalled, and which result of repeated wins is kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "ModelsFixture.h"
#include "engine/formats/TextPosition.h"
#include "models/BlockerModel.h"
#include "models/ConfigModel.h"
#include "models/DeviceModel.h"
#include "models/InfoModel.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "models/PuzzleModel.h"
#include "models/ResoursesModel.h"
#include "models/SettingsModel.h"
#include "models/VersionModel.h"

namespace tristate {
namespace {

using testing::ModelsFixture;
using Value = engine::formats::Value;

// Adds nothing to the fixture; it gives the suite its name while onDisk, restart and runtime_ stay
// reachable in the tests.
class ModelsTest : public ModelsFixture {};

// Each getter on an empty store: its default, and whether that default reached the disk.
TEST_F(ModelsTest, DefaultsAndWriteOnRead) {
    // The energy and crystals rows expect 30 and 5, so the configuration has to hold them before
    // the loop first reads those two getters.
    Options::configModel->game.maxEnergy = 30;
    Options::configModel->game.startCrystals = 5;
    // These two models are built here over the same stores as the Options models. The table's
    // lambdas capture them by reference, so they have to outlive the loop.
    PuzzleModel puzzles(*Options::stores);
    VersionModel version(*Options::stores);
    struct Case {
        const char* what;
        // Held as a function so that the getter runs inside the loop. Called while the table is
        // built, the writes of later rows would already be on disk when the first row is checked.
        std::function<Value()> read;
        Value expected;
        std::string_view store;
        const char* key;
        Value storedAfter;  // null: nothing written
    };
    // Several rows share a store, so each checks its own key and not the whole file: the puzzle
    // store already holds "100" when numAssembledParts is read. The volume rows return the number
    // 1.0 but expect the text "1" on disk.
    const std::vector<Case> cases = {
        {"dataVersion", [&] { return Value(version.dataVersion()); }, 0, VersionModel::OFFLINE_VERSION, "dataVersion", 0},
        {"deviceId", [] { return Value(Options::deviceModel->deviceId().has_value()); }, false, DeviceModel::MY_DEVICE, "id",
         nullptr},
        {"currentLevel", [] { return Value(Options::progressModel->currentLevel()); }, "firstRun",
         ProgressModel::OFFLINE_PROGRESS, "currentLevel", nullptr},
        {"currentLevelInt", [] { return Value(Options::progressModel->currentLevelInt()); }, 0, ProgressModel::OFFLINE_PROGRESS,
         "currentLevel", nullptr},
        {"currentPosition", [] { return Value(Options::progressModel->currentPosition()); }, "1", ProgressModel::OFFLINE_PROGRESS,
         "currentPosition", nullptr},
        {"game result", [] { return Options::levelsModel->getGameResult(LevelRef{3}); }, nullptr, LevelsModel::OFFLINE_LEVELS,
         "3", nullptr},
        {"gate state", [] { return Value(Options::blockerModel->getStateBlocker("7")); }, "locked",
         BlockerModel::OFFLINE_BLOCKERS, "7", "locked"},
        {"puzzle", [&] { return puzzles.getPuzzle("100"); }, Value::object(), PuzzleModel::OFFLINE_PUZZLE, "100",
         Value::object()},
        {"numAssembledParts", [&] { return Value(puzzles.numAssembledParts()); }, 0, PuzzleModel::OFFLINE_PUZZLE,
         "numAssembledParts", 0},
        {"playing", [&] { return puzzles.getPlaying(); }, Value::object(), PuzzleModel::OFFLINE_PUZZLE, "playing",
         Value::object()},
        {"musicVolume", [] { return Value(Options::settingsModel->musicVolume()); }, 1.0, SettingsModel::SETTINGS_PATH,
         "musicVolume", "1"},
        {"soundsVolume", [] { return Value(Options::settingsModel->soundsVolume()); }, 1.0, SettingsModel::SETTINGS_PATH,
         "soundsVolume", "1"},
        {"isNeedRateUs", [] { return Value(Options::settingsModel->isNeedRateUs()); }, true, SettingsModel::SETTINGS_PATH,
         "isNeedRateUs", true},
        {"isWinFireflies", [] { return Value(Options::infoModel->isWinFireflies()); }, false, InfoModel::OFFLINE_INFO,
         "isWinFireflies", false},
        {"energy", [] { return Value(Options::resoursesModel->energy()); }, 30, ResoursesModel::OFFLINE_RESOURSES, "energy", 30},
        {"crystals", [] { return Value(Options::resoursesModel->crystals()); }, 5, ResoursesModel::OFFLINE_RESOURSES, "crystals",
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.read(), c.expected);
        // Read only after the getter has run, because storedAfter describes what that very read
        // left behind.
        Value disk = onDisk(c.store);
        if (c.storedAfter.is_null()) {
            EXPECT_FALSE(disk.contains(c.key)) << disk.dump();
        } else {
            // A missing key ends the whole test here, later rows included, so the comparison below
            // works on a key that exists.
            ASSERT_TRUE(disk.contains(c.key)) << disk.dump();
            EXPECT_EQ(disk[c.key], c.storedAfter);
        }
    }
}

TEST_F(ModelsTest, SettersWriteThroughAndSurviveARestart) {
    // The level goes in as text and comes back through currentLevelInt as the number 12 after the
    // restart.
    Options::progressModel->saveCurrentLevel("12");
    Options::progressModel->saveCurrentPosition("11");
    Options::blockerModel->saveStateBlocker("7", BlockerModel::UNLOCKED);
    Options::settingsModel->saveIsNeedRateUs(false);
    Options::infoModel->setIsWinFireflies(true);
    Options::resoursesModel->setEnergy(0);
    // Checked before the restart, so these two lines show that the setters wrote by themselves and
    // that no shutdown step was needed.
    EXPECT_EQ(onDisk(ProgressModel::OFFLINE_PROGRESS)["currentLevel"], "12");
    EXPECT_EQ(onDisk(ResoursesModel::OFFLINE_RESOURSES)["energy"], 0);

    restart();
    EXPECT_EQ(Options::progressModel->currentLevelInt(), 12);
    EXPECT_EQ(Options::progressModel->currentPositionInt(), 11);
    // Spelled out instead of using BlockerModel::UNLOCKED, which pins the stored text itself. It
    // has a capital letter, while the default "locked" has none.
    EXPECT_EQ(Options::blockerModel->getStateBlocker("7"), "Unlocked");
    EXPECT_FALSE(Options::settingsModel->isNeedRateUs());
    EXPECT_TRUE(Options::infoModel->isWinFireflies());
    EXPECT_EQ(Options::resoursesModel->energy(), 0);  // a stored 0 is a value, not a missing key
}

TEST_F(ModelsTest, FlushDataSkipsNullButAlwaysWrites) {
    auto& settings = *Options::settingsModel;
    // This edit bypasses every setter and changes the shared data directly. After the two flushes
    // it is in the file, while the null passed for "ignored" has left no key at all.
    settings.sharedData()["direct"] = "edited";
    settings.flushData("ignored", Value());
    settings.flushData();
    Value disk = onDisk(SettingsModel::SETTINGS_PATH);
    EXPECT_EQ(disk["direct"], "edited");
    EXPECT_FALSE(disk.contains("ignored"));
    EXPECT_TRUE(settings.hasProperty("direct"));

    // No flush follows, so clear itself has to empty both the data in memory and the file.
    settings.clear();
    EXPECT_FALSE(settings.hasProperty("direct"));
    EXPECT_TRUE(onDisk(SettingsModel::SETTINGS_PATH).empty());
}

TEST_F(ModelsTest, VolumesAreStoredAsTextsAndReachTheSoundGroups) {
    std::vector<std::pair<std::string, double>> applied;
    // The sink receives the group name with the volume in the order of the saves, here sounds
    // before music, and the comparison below depends on that order.
    SettingsModel::setGroupVolumeSink([&](std::string_view group, double v) { applied.emplace_back(group, v); });
    std::vector<double> changes;
    // The fallback -1 is no volume used here, so an event without a usable first argument shows up
    // in the comparison.
    EventCallback onChange([&](const EventArgs& args) { changes.push_back(eventArgOr(args, 0, -1.0)); });
    Options::settingsModel->addEventListener("change", onChange);

    // Zero is the edge case: it must be stored as "0" and read back as 0.0, and not be taken for a
    // missing value that falls back to 1.
    Options::settingsModel->saveSoundsVolume(0);
    Options::settingsModel->saveMusicVolume(0.5);
    EXPECT_EQ(onDisk(SettingsModel::SETTINGS_PATH)["soundsVolume"], "0");
    EXPECT_EQ(onDisk(SettingsModel::SETTINGS_PATH)["musicVolume"], "0.5");
    EXPECT_EQ(Options::settingsModel->soundsVolume(), 0.0);
    EXPECT_EQ(Options::settingsModel->musicVolume(), 0.5);
    EXPECT_EQ(applied, (std::vector<std::pair<std::string, double>>{{"Sounds", 0}, {"Music", 0.5}}));
    EXPECT_EQ(changes, (std::vector<double>{0, 0.5}));

    // A garbled stored volume falls back to 1, saved again.
    Options::settingsModel->flushData("musicVolume", "loud");
    // This read has to come before the disk check, since it is the getter that replaces "loud" in
    // the store.
    EXPECT_EQ(Options::settingsModel->musicVolume(), 1.0);
    EXPECT_EQ(onDisk(SettingsModel::SETTINGS_PATH)["musicVolume"], "1");
}

TEST_F(ModelsTest, DeviceIdHasItsFormAndIsStored) {
    const std::string id = Options::deviceModel->resetDeviceId();
    // regex_match has to cover the whole id: hexadecimal digits, decimal digits and hexadecimal
    // digits again, joined by dashes. A text such as 1a-42-ff fits, upper-case letters do not.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]+-[0-9]+-[0-9a-f]+"))) << id;
    EXPECT_EQ(Options::deviceModel->deviceId(), id);
    EXPECT_EQ(onDisk(DeviceModel::MY_DEVICE)["id"], id);
    // Kept last because a second reset replaces the id that the checks above compare with.
    EXPECT_NE(Options::deviceModel->resetDeviceId(), id);
}

TEST_F(ModelsTest, ProgressAdvancesOnlyFromTheFrontier) {
    struct Case {
        const char* frontier;
        int won;
        const char* after;
    };
    // Winning 5 with the frontier at 9 leaves 9, and winning 9 itself moves it to 10. Level 80 is
    // the end: a win on 79 reaches it and a win on 80 stays there. From "firstRun" a win on level
    // 1 leads to "2", although currentLevelInt gives 0 for that default.
    const Case cases[] = {
        {"9", 5, "9"}, {"9", 9, "10"}, {"80", 80, "80"}, {"79", 79, "80"}, {"firstRun", 1, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frontier) + " won " + std::to_string(c.won));
        Options::progressModel->saveCurrentLevel(c.frontier);
        // setNextCurrentLevel takes no argument; it works on the level set here and the frontier
        // saved just above, so both must be in place before the call.
        Options::levelID = LevelRef{c.won};
        ProgressModel::setNextCurrentLevel();
        EXPECT_EQ(Options::progressModel->currentLevel(), c.after);
    }
}

TEST_F(ModelsTest, LevelResultsStarsAndTotals) {
    auto& levels = *Options::levelsModel;
    std::vector<std::string> changed;
    EventCallback onChange([&](const EventArgs& args) { changed.push_back(eventArgOr(args, 0, std::string())); });
    levels.addEventListener("change", onChange);

    levels.saveNormalGameResult(Value::array({"H", "O", "H"}), LevelRef{1});
    levels.saveSmallLightGameResult(Value{{"star", true}, {"count", 4}}, LevelRef{1});
    levels.saveNormalGameCupResult(Value{{"a", 12.5}, {"cup", 3}}, LevelRef{1});
    levels.saveNormalGameResult(Value::array({"H", "O"}), LevelRef{2});
    levels.saveSmallLightGameResult(Value{{"star", false}, {"count", 2}}, LevelRef{2});
    levels.saveNormalGameResult(Value::array({"H", "O", "H"}), LevelRef{5});  // beyond the frontier below
    // One event per save with the level as text, even when three saves in a row go to the same
    // record.
    EXPECT_EQ(changed, (std::vector<std::string>{"1", "1", "1", "2", "2", "5"}));

    // Parts saved separately end in one record.
    EXPECT_EQ(onDisk(LevelsModel::OFFLINE_LEVELS)["1"], (Value{{"normal", {"H", "O", "H"}},
                                                               {"smallLight", {{"star", true}, {"count", 4}}},
                                                               {"normalCup", {{"a", 12.5}, {"cup", 3}}}}));
    // A part missing from an existing record and a level without any record both read as null.
    EXPECT_TRUE(levels.getSmallLightGameCupResult(LevelRef{1}).is_null());
    EXPECT_TRUE(levels.getNormalGameResult(LevelRef{9}).is_null());

    // Level 1 has the three-atom list and the firefly star, which makes 2. Level 2 has two atoms
    // and a star of false, which makes 0, so a partial list earns nothing.
    EXPECT_EQ(levels.getStarsCount(LevelRef{1}), 2);
    EXPECT_EQ(levels.getStarsCount(LevelRef{2}), 0);

    Options::progressModel->saveCurrentLevel("3");
    EXPECT_TRUE(levels.isLock(LevelRef{5}));
    EXPECT_FALSE(levels.isLock(LevelRef{3}));
    // With the frontier at 3, level 5 is locked and left out: 2 stars from level 1, and 3 + 2 = 5
    // atoms from levels 1 and 2. With the frontier at 80 its full list adds one star and three
    // atoms, giving 3 and 8.
    EXPECT_EQ(levels.starCountAll(), 2);
    EXPECT_EQ(levels.atomCountAll(), 5);
    Options::progressModel->saveCurrentLevel("80");
    EXPECT_EQ(levels.starCountAll(), 3);
    EXPECT_EQ(levels.atomCountAll(), 8);

    // The argument carries a mode and the expected LevelRef{10} names none, so the mode of the
    // level just played is not passed on.
    EXPECT_EQ(LevelsModel::getNextLevel(LevelRef{9, std::string(GameModeType::SMALL_LIGHT)}), LevelRef{10});
}

// The result rules of a win, a sequence of wins per mode on one level: the longer atom list
// and the star stay, the best time stays (lowest in the normal mode, highest remaining in the
// firefly mode), the cup never falls, and each call says whether the result was new and
// which cup stood before.
TEST_F(ModelsTest, WinRecordsKeepTheBestResult) {
    LevelsModel levels(*Options::stores);
    // Cups by time: 3 at 10 s or less, 1 up to 30 s, none beyond (normal); the reverse in seconds
    // left for the firefly mode.
    const LevelsModel::CupOfTime normalCup = [](double t) { return t <= 10 ? 3 : t <= 30 ? 1 : 0; };
    // In the steps below 6 seconds left give cup 1, 25 give cup 3 and 2 give none.
    const LevelsModel::CupOfTime fireflyCup = [](double t) { return t >= 20 ? 3 : t >= 5 ? 1 : 0; };
    struct Step {
        const char* what;
        std::vector<std::string> atoms;
        int seconds;
        bool isNew;
        int prevCup;
        Value atomsAfter;
        Value cupAfter;
    };
    // The rows build on each other, so their order matters. One atom in 5 s would be worth cup 3,
    // but an incomplete list leaves time and cup alone. The three atoms in 8 s raise the cup from
    // 1 to 3 without counting as new, and 40 s, worth no cup, changes nothing.
    const std::vector<Step> normal = {
        {"two atoms: the list, no cup", {"H", "O"}, 25, true, 0, Value::array({"H", "O"}), nullptr},
        {"all three, slow", {"H", "O", "H"}, 25, true, 0, Value::array({"H", "O", "H"}), Value{{"a", 25}, {"cup", 1}}},
        {"fewer atoms keep the list", {"H"}, 5, false, 0, Value::array({"H", "O", "H"}), Value{{"a", 25}, {"cup", 1}}},
        {"faster with all three", {"H", "O", "H"}, 8, false, 1, Value::array({"H", "O", "H"}), Value{{"a", 8}, {"cup", 3}}},
        {"slower keeps the best time", {"H", "O", "H"}, 40, false, 3, Value::array({"H", "O", "H"}), Value{{"a", 8}, {"cup", 3}}},
    };
    for (const auto& step : normal) {
        SCOPED_TRACE(step.what);
        const auto change = levels.recordNormalWin(LevelRef{4}, step.atoms, step.seconds, normalCup);
        EXPECT_EQ(change.isNew, step.isNew);
        EXPECT_EQ(change.prevCup, step.prevCup);
        EXPECT_EQ(levels.getNormalGameResult(LevelRef{4}), step.atomsAfter);
        EXPECT_EQ(levels.getNormalGameCupResult(LevelRef{4}), step.cupAfter);
    }

    struct FireflyStep {
        const char* what;
        int count;
        bool all;
        int secondsLeft;
        bool isNew;
        int prevCup;
        Value recordAfter;
        Value cupAfter;
    };
    // The first row is new although it stores a count of 0, because no record stood before. More
    // time left, 25 after 6, raises the cup but is not new; 2 seconds left then keep both 25 and
    // cup 3.
    const std::vector<FireflyStep> fireflies = {
        {"a negative count counts 0", -1, false, 0, true, 0, Value{{"star", false}, {"count", 0}}, nullptr},
        {"two rescued", 2, false, 0, true, 0, Value{{"star", false}, {"count", 2}}, nullptr},
        {"fewer keep the record", 1, false, 0, false, 0, Value{{"star", false}, {"count", 2}}, nullptr},
        {"all with little time left", 3, true, 6, true, 0, Value{{"star", true}, {"count", 3}}, Value{{"a", 6}, {"cup", 1}}},
        {"all with more time left", 3, true, 25, false, 1, Value{{"star", true}, {"count", 3}}, Value{{"a", 25}, {"cup", 3}}},
        {"all with less time keeps the best", 3, true, 2, false, 3, Value{{"star", true}, {"count", 3}},
         Value{{"a", 25}, {"cup", 3}}},
    };
    for (const auto& step : fireflies) {
        SCOPED_TRACE(step.what);
        // This is the level of the normal steps, whose cup already stands at 3. prevCup still
        // starts at 0, so the two modes keep separate cups.
        const auto change = levels.recordSmallLightWin(LevelRef{4}, step.count, step.all, step.secondsLeft, fireflyCup);
        EXPECT_EQ(change.isNew, step.isNew);
        EXPECT_EQ(change.prevCup, step.prevCup);
        EXPECT_EQ(levels.getSmallLightGameResult(LevelRef{4}), step.recordAfter);
        EXPECT_EQ(levels.getSmallLightGameCupResult(LevelRef{4}), step.cupAfter);
    }
    // One star for the full atom list and one for the fireflies; the cups add none.
    EXPECT_EQ(levels.getStarsCount(LevelRef{4}), 2);

    // A star once earned stays when a higher count comes without it (a configuration that
    // raised the level's number of fireflies), and a garbled cup record counts as none
    // while its other keys stay.
    levels.saveSmallLightGameResult(Value{{"star", true}, {"count", 3}}, LevelRef{5});
    levels.recordSmallLightWin(LevelRef{5}, 4, false, 0, fireflyCup);
    EXPECT_EQ(levels.getSmallLightGameResult(LevelRef{5}), (Value{{"star", true}, {"count", 4}}));
    levels.saveNormalGameCupResult(Value{{"a", "soon"}, {"cup", 2}, {"note", 1}}, LevelRef{5});
    // 20 s earn only cup 1 from normalCup, so the stored 2 stays and is also reported as prevCup,
    // while the unreadable time gives way to 20.
    const auto change = levels.recordNormalWin(LevelRef{5}, {"H", "O", "H"}, 20, normalCup);
    EXPECT_EQ(change.prevCup, 2);
    EXPECT_EQ(levels.getNormalGameCupResult(LevelRef{5}), (Value{{"a", 20}, {"cup", 2}, {"note", 1}}));
}

TEST_F(ModelsTest, PuzzlePiecesCountEverySave) {
    Options::puzzleModel = std::make_shared<PuzzleModel>(*Options::stores);
    auto& puzzles = *Options::puzzleModel;
    puzzles.savePuzzlePart("100", "101");
    // The same piece is saved twice on purpose: the record holds it once, but numAssembledParts
    // counts saves and ends at 3 for two different pieces.
    puzzles.savePuzzlePart("100", "101");
    puzzles.savePuzzlePart("100", "104");
    puzzles.savePlaying("100");
    EXPECT_TRUE(puzzles.isСollectedPart("100", "104"));
    EXPECT_FALSE(puzzles.isСollectedPart("100", "102"));
    EXPECT_FALSE(puzzles.isСollectedPart("200", "201"));
    EXPECT_TRUE(puzzles.isPlaying("100"));
    EXPECT_FALSE(puzzles.isPlaying("200"));
    Value disk = onDisk(PuzzleModel::OFFLINE_PUZZLE);
    EXPECT_EQ(disk["100"], (Value{{"101", true}, {"104", true}}));
    EXPECT_EQ(disk["numAssembledParts"], 3);
}

TEST_F(ModelsTest, CrystalsRaiseTheirEvent) {
    int raised = 0;
    EventCallback onCrystals([&] { ++raised; });
    Options::resoursesModel->addEventListener(ResoursesModel::CRYSTALS, onCrystals);
    Options::resoursesModel->setCrystals(9);
    // Checked straight after the setter, so the event has to be raised within the call, and once
    // only.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Options::resoursesModel->crystals(), 9);
}

// A store nested deeper than any reader accepts is valid JSON but garbled for
// the game: it is kept aside, the model starts from its defaults with one log
// line, and the next save writes a small, readable store.
TEST_F(ModelsTest, DeeplyNestedStoreIsKeptAsideAndStartsFromDefaults) {
    Options::progressModel->saveCurrentLevel("5");
    const auto file = runtime_->stores().pathFor(ProgressModel::OFFLINE_PROGRESS);
    // The models are dropped before the file is overwritten, so that the init below has to load
    // the new content instead of going on with level "5" in memory.
    Options::resetStatics();
    runtime_->stores().reset();
    const std::string deep = "{\"currentLevel\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    {
        // The inner block closes the stream, which puts the whole text on disk before init reads
        // it. Binary mode keeps the bytes as they are for the exact comparison with the ".bad"
        // copy.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << deep;
    }
    // Has to exist before init, because the line it counts is logged while the stores are loaded.
    engine::LogCapture log;
    Options::init(runtime_->stores());
    EXPECT_EQ(log.count("nesting deeper than 64 levels"), 1u);
    EXPECT_EQ(Options::progressModel->currentLevel(), "firstRun");
    std::string aside, error;
    ASSERT_TRUE(engine::formats::readWholeFile(file.string() + ".bad", aside, error)) << error;
    EXPECT_EQ(aside, deep);
    Options::progressModel->saveCurrentLevel("2");
    EXPECT_EQ(onDisk(ProgressModel::OFFLINE_PROGRESS)["currentLevel"], "2");
    // The nested text was over 200000 bytes long, so a file below 200 shows that none of it was
    // carried into the new store.
    EXPECT_LT(std::filesystem::file_size(file), 200u);
}

}  // namespace
}  // namespace tristate
