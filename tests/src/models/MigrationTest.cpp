/*
 * Runs StoredDataStartup on store files from earlier runs and checks how level data of each stored
 * version is converted, marked or left alone. Files must be written before Options::init() and
 * run(), because the models read them from there; results are then read back from disk as well as
 * through the models. A fresh install is told apart by the return value of run().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelsFixture.h"
#include "models/DeviceModel.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "models/VersionModel.h"
#include "storage/StoredDataStartup.h"

namespace tristate {
namespace {

using testing::ModelsFixture;
using Value = engine::formats::Value;

class MigrationTest : public ModelsFixture {};

// A level record in the current shape, an object with its results under "normal". Startup must
// leave it exactly as it is.
const Value kCurrentRecord = {{"normal", {"H", "O", "H"}}, {"normalCup", {{"a", 20}, {"cup", 2}}}};

TEST_F(MigrationTest, StoredVersionsTable) {
    struct Case {
        const char* what;
        Value version;  // null: no version stored
        Value levelsBefore;
        Value levelsAfter;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"version 0 arrays become records",
         0,
         {{"3", {"H", "O"}}, {"4", Value::array()}},
         {{"3", {{"normal", {"H", "O"}}}}, {"4", {{"normal", Value::array()}}}},
         true},
        {"version 0 non-array values",
         0,
         {{"5", "HO"}, {"6", 3}},
         {{"5", {{"normal", nullptr}}}, {"6", {{"normal", nullptr}}}},
         true},
        {"version 1 is only marked", 1, {{"3", {"H"}}}, {{"3", {"H"}}}, true},
        {"version 2 is current", 2, {{"3", kCurrentRecord}}, {{"3", kCurrentRecord}}, false},
        {"a negative version is set to 2", -1, {{"3", {"H"}}}, {{"3", {"H"}}}, false},
        // The debug panel's reset drops the version store and keeps the device
        // id; records stored after it are already current and must survive.
        {"reset version store",
         nullptr,
         {{"1", kCurrentRecord}, {"2", {"O"}}},
         {{"1", kCurrentRecord}, {"2", {{"normal", {"O"}}}}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a clean start: the models go first, then the open stores, then the files,
        // so that no data of the previous row remains in memory or on disk.
        Options::resetStatics();
        runtime_->stores().reset();
        std::filesystem::remove_all(folder_);
        // A stored device id marks this as a returning player, which is why run() returns false
        // below.
        writeStore(DeviceModel::MY_DEVICE, {{"id", "abc-1-def"}});
        writeStore(LevelsModel::OFFLINE_LEVELS, c.levelsBefore);
        // Without a version the file is not written at all, which is how the reset row differs
        // from a stored 0.
        if (!c.version.is_null()) writeStore(VersionModel::OFFLINE_VERSION, {{"dataVersion", c.version}});
        Options::init(runtime_->stores());

        engine::LogCapture log;
        EXPECT_FALSE(StoredDataStartup::run());
        EXPECT_EQ(Options::deviceID, "abc-1-def");
        EXPECT_EQ(onDisk(LevelsModel::OFFLINE_LEVELS), c.levelsAfter);
        // Only some rows contain level 3; for the others both sides are null.
        EXPECT_EQ(Options::levelsModel->getGameResult(LevelRef{3}), c.levelsAfter.value("3", Value()));
        EXPECT_EQ(onDisk(VersionModel::OFFLINE_VERSION)["dataVersion"], 2);
        // The message appears only if startup treated the data as old. The row with -1 also ends
        // at version 2, but silently.
        EXPECT_EQ(log.contains("this data version 2"), c.logged);
        EXPECT_TRUE(log.contains("Device ID: abc-1-def"));
    }
}

TEST_F(MigrationTest, FreshInstallIsNeverConverted) {
    engine::LogCapture log;
    EXPECT_TRUE(StoredDataStartup::run());
    const std::string id = Options::deviceID.value_or("");
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(onDisk(DeviceModel::MY_DEVICE)["id"], id);
    // The first start stores version 2 straight away, so later starts take the records as current.
    EXPECT_EQ(onDisk(VersionModel::OFFLINE_VERSION)["dataVersion"], 2);
    EXPECT_FALSE(log.contains("this data version"));
    EXPECT_FALSE(onDisk(ProgressModel::OFFLINE_PROGRESS).contains("currentLevel"));

    // Play, then start again: the same id, and the records stay as they are.
    Options::levelsModel->saveNormalGameResult(Value::array({"H"}), LevelRef{1});
    restart();
    // The id written by the first start is found again, so this run no longer counts as a fresh
    // install.
    EXPECT_FALSE(StoredDataStartup::run());
    EXPECT_EQ(Options::deviceID, id);
    EXPECT_EQ(Options::levelsModel->getNormalGameResult(LevelRef{1}), Value::array({"H"}));
}

}  // namespace
}  // namespace tristate
