#pragma once
// The one asset store of the game: the asset queue (`manager`) with every
// picture, document and font by name, the two sound groups, the decoded
// skeleton bundle and the four physic object tables.
//
// Assets are organised in groups. Each group has a load operation that
// enqueues its files (and reads data files at once) and ends by starting the
// queue; groups that are not kept for the whole run have a release that
// removes them again. A waiting party starts the shared load counter at 1 for
// the queue; every synchronous read inside a load is counted up before and
// down after it, and the queue's final progress report counts the queue down,
// so "complete" fires once, after the queue has finished.
//
// Wiring (set before the loading-screen group): the application directory,
// the load counter, the sound library and whether this is a desktop build.
// The loading-screen group gives the sound groups the volumes stored in the
// settings model (Options::settingsModel) and installs the model's volume hook. The application adds `manager` to the display
// framework's juggler (or advances it itself) so that the queue loads.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/utility/LevelRef.h"
#include "constants/SoundsName.h"
#include "engine/display/AssetQueue.h"
#include "engine/formats/Value.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::audio {
class SoundGroup;
class SoundLibrary;
}  // namespace engine::audio

namespace tristate {

class LoadCounter;
class SkeletonReader;

// One entry of the skeleton name table: the skeleton name its holders ask for,
// its JSON name in the skeleton bundle, and the atlas and region-name prefix
// its holders pass (empty atlas: the holders pass none).
struct SkeletonEntry {
    std::string_view name;
    std::string_view jsonName;
    std::string_view atlas;
    std::string_view prefix;
};

class AssetsStorage {
public:
    using Value = engine::formats::Value;

    // ---- wiring ----
    static void setAppDir(const std::filesystem::path& appDir);
    // The shared load counter the groups count on (may be null: nothing is counted).
    static void setLoadManager(LoadCounter* loadManager);
    // The library whose "Sounds" and "Music" groups the loading-screen group takes.
    static void setSoundLibrary(engine::audio::SoundLibrary* library);
    // Builds whose device maker text contains "Windows" get a writable application directory.
    static void setDesktop(bool isOnComputer);
    // The queue's per-frame loading budget in milliseconds (0: files per frame only).
    static void setLoadStepBudgetMs(double ms);
    // Forgets every asset, table, reader and setting (tests).
    static void resetStatics();

    // ---- state read by other parts of the game ----
    static engine::display::AssetQueuePtr manager;
    static engine::audio::SoundGroup* soundsManager;
    static engine::audio::SoundGroup* musicManager;
    static const std::filesystem::path& appDir();
    // The application directory as a writable location; only on Windows desktop builds.
    static std::optional<std::filesystem::path> appDirForWrite;
    // Skeleton JSON objects by JSON name, as decoded from the bundle.
    static Value SkeletonAnimationsData;
    static Value PhysicObjectsData;
    static Value PhysicObjectsCaveData;
    static Value PhysicObjectsLabData;
    static Value PhysicObjectsLab2Data;
    // The table "PhysicObjects" + art set (+ "2" for the second atlas) + "Data"; null when unknown.
    static const Value* physicObjectsTable(std::string_view tableName);

    // Folder of the skeleton bundle "data.amf" and of "puzzle_chip.json".
    static constexpr std::string_view SKELETON_FOLDER = "assets/animation/skeleton/";

    // ---- groups ----
    static void initLoadingScreen();
    static void initAssetManager();
    static void initIntroScreen();
    static void disposeIntroScreen();
    static void initGlobalMenuAsset();
    static void disposeGlobalMenuAsset();
    static void initMenuAsset();
    static void disposeMenuAsset();
    static void initSettingsMenuAsset();
    static void disposeSettingsMenuAsset();
    static void initAboutUsMenuAsset();
    static void disposeAboutUsMenuAsset();
    static void initBlockerAsset();
    static void disposeBlockerAsset();
    static void initCrossPromoAsset();
    static void disposeCrossPromoMenuAsset();
    static void initPuzzleMenuAsset();
    static void disposePuzzleMenuMenuAsset();
    static void initPuzzleAsset(const std::string& puzzleID);
    // The level's document (LevelRef::documentPath) as XML "SVGFormat".
    static void initBaseLevelAsset(const LevelRef& level);
    static void disposeBaseLevelAsset();
    static void initMainLevelAsset(const std::string& artNameID, const std::string& bgGameTexture);
    static void disposeMainLevelAsset(const std::string& artNameID, const std::string& bgGameTexture);
    // Sub-groups of the level's main group; none of them starts the queue.
    static void initInGameSoundAsset(const std::string& artNameID);
    static void disposeInGameSoundAsset();
    static void initBgTextureAsset(const std::string& bgGameTexture);
    static void disposeBgTextureAsset(const std::string& bgGameTexture);
    static void initObjectsAsset(const std::string& artNameID);
    static void disposeObjectsAsset(const std::string& artNameID);
    static void loadQueueManager();

    // Loads every sound of a loading group into its sound group, each once.
    static void loadSoundsOfGroup(SoundLoadGroup group);

    // The fill textures an art set registers, in enqueue order, with their files
    // under "assets/img/textures/".
    struct FillTexture {
        std::string name;
        std::string file;
        engine::display::TextureOptions options;
    };
    static std::vector<FillTexture> fillTextures(std::string_view artNameID);
    // The objects atlases of an art set ("Objects" + art set, and "ObjectsLab2" for "Lab").
    static std::vector<std::string> objectsAtlases(std::string_view artNameID);

    // ---- reads and lookups ----
    // Reads fileName (relative to the application directory) at once, decodes one
    // AMF3 value and calls onResult with it before returning true. A missing or
    // undecodable file writes one line naming the file and the reason, calls
    // onError (when given) and returns false; onResult is not called.
    static bool loadAmf(const std::string& fileName, const std::function<void(const Value&)>& onResult,
                        const std::function<void(const std::string& error)>& onError = {});
    // The queue's progress report: a debug line, and at 1 one count down of the load counter.
    static void onProgressManager(double progress = 0);
    // The region textureName of the loaded atlas atlasName; null when either is missing.
    static engine::display::TexturePtr getTextureFromAtlasOfManager(std::string_view textureName, std::string_view atlasName);

    // ---- skeleton data by name ----
    // The 37 entries, in table order.
    static const std::vector<SkeletonEntry>& skeletonTable();
    // The JSON name of a skeleton name (the table's "Json" field), or null.
    static std::optional<std::string_view> skeletonJsonName(std::string_view name);
    // Fresh skeleton data for path: the object registered in the queue under path,
    // else the bundle entry of its JSON name; null when neither exists. The atlas
    // is pathAtlasTexture, or path when none is given; pathUrl is the region-name
    // prefix. Every call counts one hold of path, also when it returns null.
    static std::shared_ptr<engine::skeleton::SkeletonData> getSkeletonData(
        const std::string& path, const std::optional<std::string>& pathAtlasTexture = std::nullopt,
        const std::string& pathUrl = "");
    // Releases one hold; the last one drops the name's reader. Empty or unheld names do nothing.
    static void removeSkeletonJson(const std::string& path);
    static std::map<std::string, std::shared_ptr<SkeletonReader>> skeletonJsonDictionary;
    static std::map<std::string, int> skeletonJsonCountDictionary;

    // Skeleton names -> JSON names of the bundle.
#define TRISTATE_SKELETON(name, json, atlas, prefix) static constexpr std::string_view name##Json = json;
#include "storage/SkeletonTable.inc"
#undef TRISTATE_SKELETON

private:
    static engine::display::AssetQueue& queue();
    static void addJsonCount(const std::string& path);
    static void removeJsonCount(const std::string& path);
    static bool isThisJsonCountZero(const std::string& path);
    static void enqueueAtlas(const std::string& pathWithoutExtension);
    static void enqueueAtlas(const std::string& texturePath, const std::string& xmlPath);
    static void removeFont(const std::string& name);
    static void countedAmfRead(const std::string& fileName, const std::function<void(const Value&)>& store);
    static void startQueue();
    static engine::audio::SoundGroup* soundGroupOf(const SoundInfo& info);
    static void loadSound(std::string_view name);
    static void removeSound(std::string_view name);
};

}  // namespace tristate
