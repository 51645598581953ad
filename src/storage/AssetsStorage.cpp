/*
 * Keeps the game's assets in static state: one queue for textures, documents and fonts, two
 * borrowed sound groups, tables decoded from AMF files, and skeleton readers with a count of their
 * holders. The setters fill a wiring record, then initLoadingScreen creates the queue, takes the
 * sound groups and starts the first load; later groups enqueue more files and start the queue
 * again. Release works by name, so the names a group loads and removes must agree. Queue progress
 * comes back through onProgressManager, which lowers the load counter at the end.
 */
#include "storage/AssetsStorage.h"

#include <cmath>

#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/runtime/AppFiles.h"
#include "engine/runtime/Log.h"
#include "Options.h"
#include "models/ConfigModel.h"
#include "models/SettingsModel.h"
#include "storage/LoadCounter.h"
#include "storage/SkeletonReader.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "utils/NumberText.h"

namespace tristate {

using engine::display::TextureOptions;
using engine::formats::Value;

namespace {

// What the application supplies before loading. The pointers are borrowed and never deleted here,
// so the counter and the library must live as long as they are set. A null counter turns counting
// off, and a null library leaves the sound groups unset.
struct Wiring {
    std::filesystem::path appDir = ".";
    LoadCounter* loadManager = nullptr;
    engine::audio::SoundLibrary* library = nullptr;
    bool desktop = false;
    double loadStepBudgetMs = 10;
};

// The record is built at first use, so a setter called during another file's static initialisation
// still finds it ready.
Wiring& wiring() {
    static Wiring w;
    return w;
}

// The macro turns each row of the included list into an entry, with the row's name made into a
// string. The class expands the same list into its Json constants, so a row added to the list
// reaches both.
const std::vector<SkeletonEntry>& buildSkeletonTable() {
    static const std::vector<SkeletonEntry> table = {
#define TRISTATE_SKELETON(name, json, atlas, prefix) {#name, json, atlas, prefix},
#include "storage/SkeletonTable.inc"
#undef TRISTATE_SKELETON
    };
    return table;
}

// These serve both as file names, from which the load builds its paths, and as the atlas names the
// release removes.
const std::string kIntroAtlases[] = {"Scene1_3_4_5", "Scene2", "Scene3_l2", "Scene4_l2_5_l3", "Scene5_l2"};
constexpr const char* kTextures = "assets/img/textures/";

}  // namespace

engine::display::AssetQueuePtr AssetsStorage::manager;
engine::audio::SoundGroup* AssetsStorage::soundsManager = nullptr;
engine::audio::SoundGroup* AssetsStorage::musicManager = nullptr;
std::optional<std::filesystem::path> AssetsStorage::appDirForWrite;
// The tables start as empty objects, so a lookup before loading meets an object without entries.
AssetsStorage::Value AssetsStorage::SkeletonAnimationsData = Value::object();
Value AssetsStorage::PhysicObjectsData = Value::object();
Value AssetsStorage::PhysicObjectsCaveData = Value::object();
Value AssetsStorage::PhysicObjectsLabData = Value::object();
Value AssetsStorage::PhysicObjectsLab2Data = Value::object();
std::map<std::string, std::shared_ptr<SkeletonReader>> AssetsStorage::skeletonJsonDictionary;
std::map<std::string, int> AssetsStorage::skeletonJsonCountDictionary;

// ---------------------------------------------------------------- wiring

void AssetsStorage::setAppDir(const std::filesystem::path& dir) { wiring().appDir = dir; }
void AssetsStorage::setLoadManager(LoadCounter* loadManager) { wiring().loadManager = loadManager; }
// The library and the desktop flag are read only by initLoadingScreen; setting them later has no
// effect until it runs again.
void AssetsStorage::setSoundLibrary(engine::audio::SoundLibrary* library) { wiring().library = library; }
void AssetsStorage::setDesktop(bool isOnComputer) { wiring().desktop = isOnComputer; }
// The budget is stored for a queue not yet made and passed on to one that exists, so this may be
// called at any time. The application directory differs: an existing queue is not told of a new
// one.
void AssetsStorage::setLoadStepBudgetMs(double ms) {
    wiring().loadStepBudgetMs = ms;
    if (manager) manager->setTimeBudgetMs(ms);
}
const std::filesystem::path& AssetsStorage::appDir() { return wiring().appDir; }

void AssetsStorage::resetStatics() {
    // Readers are held by shared pointers, so clearing the map need not destroy them; each is
    // detached first while it can still be reached.
    for (auto& [name, reader] : skeletonJsonDictionary) reader->detach();
    skeletonJsonDictionary.clear();
    skeletonJsonCountDictionary.clear();
    manager.reset();
    soundsManager = nullptr;
    musicManager = nullptr;
    appDirForWrite.reset();
    SkeletonAnimationsData = Value::object();
    PhysicObjectsData = Value::object();
    PhysicObjectsCaveData = Value::object();
    PhysicObjectsLabData = Value::object();
    PhysicObjectsLab2Data = Value::object();
    wiring() = Wiring{};
    SettingsModel::resetStatics();
}

// The pointer is to the static table itself. It stays valid for the whole run, but a load or a
// reset replaces the contents, so pointers to entries inside it must not be kept across either.
const Value* AssetsStorage::physicObjectsTable(std::string_view tableName) {
    if (tableName == "PhysicObjectsData") return &PhysicObjectsData;
    if (tableName == "PhysicObjectsCaveData") return &PhysicObjectsCaveData;
    if (tableName == "PhysicObjectsLabData") return &PhysicObjectsLabData;
    if (tableName == "PhysicObjectsLab2Data") return &PhysicObjectsLab2Data;
    return nullptr;
}

// ---------------------------------------------------------------- helpers

// The queue; an operation that runs before the loading-screen group gets one
// too, so an early call is an ordinary load instead of a null dereference.
engine::display::AssetQueue& AssetsStorage::queue() {
    if (!manager) {
        manager = std::make_shared<engine::display::AssetQueue>(wiring().appDir.string());
        manager->setTimeBudgetMs(wiring().loadStepBudgetMs);
    }
    return *manager;
}

// One base path names both halves: "assets/img/panels/Panels" enqueues Panels.atf and Panels.xml.
// The release then uses the bare name, as in removeTextureAtlas("GlobalMenu").
void AssetsStorage::enqueueAtlas(const std::string& path) { enqueueAtlas(path + ".atf", path + ".xml"); }

void AssetsStorage::enqueueAtlas(const std::string& texturePath, const std::string& xmlPath) {
    queue().enqueue(texturePath);
    queue().enqueue(xmlPath);
}

void AssetsStorage::removeFont(const std::string& name) {
    queue().removeBitmapFont(name);
    queue().removeXml(name);
    queue().removeTexture(name);
}

void AssetsStorage::startQueue() {
    queue().loadQueue([](double progress) { onProgressManager(progress); });
}

// Without a queue there is nothing to start, so none is created. No progress report follows in
// that case, and the load counter is not lowered.
void AssetsStorage::loadQueueManager() {
    if (manager) startQueue();
}

// Reads at once and calls store exactly once on each path, with the decoded object or with an
// empty one. With the counter at 1 for the queue, a read takes it to 2 and back to 1, so the read
// alone cannot end the wait.
void AssetsStorage::countedAmfRead(const std::string& fileName, const std::function<void(const Value&)>& store) {
    auto* counter = wiring().loadManager;
    if (counter) counter->add();
    // A missing or broken file leaves an empty table: the game goes on without
    // its entries, and the count always comes down, so the wait still completes.
    bool ok = loadAmf(fileName, [&](const Value& v) {
        if (v.is_object()) {
            store(v);
        } else {
            engine::logLine("[AssetsStorage] cannot use AMF file \"" + fileName + "\": it holds no object");
            store(Value::object());
        }
    });
    if (!ok) store(Value::object());
    if (counter) counter->remove();
}

namespace {
// The returned function keeps a reference, so the target must outlive it; the static tables passed
// here do.
std::function<void(const Value&)> into(Value& target) {
    return [&target](const Value& v) { target = v; };
}
}  // namespace

bool AssetsStorage::loadAmf(const std::string& fileName, const std::function<void(const Value&)>& onResult,
                            const std::function<void(const std::string&)>& onError) {
    // Built for each read from the current directory, so a changed directory counts here even when
    // the queue was created with an earlier one.
    engine::runtime::AppFiles files(wiring().appDir);
    auto result = files.readAmf3(fileName);
    if (!result.ok()) {
        engine::logLine("[AssetsStorage] cannot read AMF file \"" + fileName + "\": " + result.error);
        if (onError) onError(result.error);
        return false;
    }
    // True means only that the file was decoded. The value may be of any kind, which is why
    // countedAmfRead checks for an object itself.
    if (onResult) onResult(result.value);
    return true;
}

void AssetsStorage::onProgressManager(double progress) {
    // Whole or one-decimal percent: 5.3%, 50%, 100%.
    engine::logLine("Assets manager progress: " + numberToText(std::round(progress * 1000) / 10) + "%");
    // The test uses the unrounded value: 0.9996 is logged as 100% but does not lower the counter.
    // Only the exact final report of 1 does.
    if (progress == 1 && wiring().loadManager) wiring().loadManager->remove();
}

engine::display::TexturePtr AssetsStorage::getTextureFromAtlasOfManager(std::string_view textureName,
                                                                        std::string_view atlasName) {
    // A lookup does not create the queue. A missing atlas is logged below, while a missing region
    // is not logged here.
    if (!manager) return nullptr;
    auto atlas = queue().getTextureAtlas(atlasName);
    if (!atlas) {
        engine::logLine("[AssetsStorage] atlas \"" + std::string(atlasName) + "\" is not loaded (asked for \"" +
                        std::string(textureName) + "\")");
        return nullptr;
    }
    return atlas->getTexture(textureName);
}

// ---------------------------------------------------------------- sounds

engine::audio::SoundGroup* AssetsStorage::soundGroupOf(const SoundInfo& info) {
    // Any group other than music falls to the sounds. Both pointers are null until
    // initLoadingScreen has run with a library, so callers must check the result.
    return info.group == SoundsName::MUSIC_GROUP ? musicManager : soundsManager;
}

// Unknown names and unset groups are passed over silently, so a run without a sound library can
// use the same group code. The sound is registered under the name in the table, and removeSound
// repeats the same lookup to find it.
void AssetsStorage::loadSound(std::string_view name) {
    const SoundInfo* info = SoundsName::find(name);
    if (!info) return;
    auto* group = soundGroupOf(*info);
    if (group) group->load((wiring().appDir / info->file).string(), std::string(info->name));
}

void AssetsStorage::removeSound(std::string_view name) {
    const SoundInfo* info = SoundsName::find(name);
    if (!info) return;
    if (auto* group = soundGroupOf(*info)) group->remove(std::string(info->name));
}

void AssetsStorage::loadSoundsOfGroup(SoundLoadGroup loadGroup) {
    // None marks sounds outside the start-up groups; without this check the loop would load all of
    // those together.
    if (loadGroup == SoundLoadGroup::None) return;
    for (const auto& info : SoundsName::table())
        if (info.loadGroup == loadGroup) loadSound(info.name);
}

// ---------------------------------------------------------------- start-up groups

void AssetsStorage::initLoadingScreen() {
    queue();
    // The bundle is read before this method goes on, so skeleton data is usable when it returns,
    // while the atlas enqueued below arrives later as the queue advances.
    countedAmfRead(std::string(SKELETON_FOLDER) + "data.amf", [](const Value& v) { SkeletonAnimationsData = v; });
    if (auto* library = wiring().library) {
        soundsManager = &library->sounds();
        musicManager = &library->music();
        // The stored volumes as they are now; from here on every saved volume reaches its group.
        SettingsModel* settings = Options::settingsModel.get();
        // Without a settings model both groups start at full volume, 1.
        soundsManager->setMasterVolume(settings ? static_cast<float>(settings->soundsVolume()) : 1.f);
        musicManager->setMasterVolume(settings ? static_cast<float>(settings->musicVolume()) : 1.f);
        // The function captures nothing and reads the static group pointers at each call, so once
        // resetStatics has cleared them a saved volume is dropped instead of reaching an old
        // group. Other group names are ignored.
        SettingsModel::setGroupVolumeSink([](std::string_view group, double volume) {
            engine::audio::SoundGroup* target = group == SettingsModel::MUSIC_GROUP    ? musicManager
                                                : group == SettingsModel::SOUNDS_GROUP ? soundsManager
                                                                                       : nullptr;
            if (target) target->setMasterVolume(static_cast<float>(volume));
        });
    }
    if (wiring().desktop) appDirForWrite = wiring().appDir;
    enqueueAtlas("assets/img/loadingScreen/LoadingScreen");
    startQueue();
}

void AssetsStorage::initAssetManager() {
    // The four tables are filled one after another before anything is enqueued, and a file that
    // fails does not stop the rest.
    countedAmfRead("assets/physic/objects.amf", into(PhysicObjectsData));
    countedAmfRead("assets/physic/objectsCave.amf", into(PhysicObjectsCaveData));
    countedAmfRead("assets/physic/objectsLab.amf", into(PhysicObjectsLabData));
    countedAmfRead("assets/physic/objectsLab2.amf", into(PhysicObjectsLab2Data));
    loadSoundsOfGroup(SoundLoadGroup::Main);
    // The given name replaces the file's own, so the document is looked up as "SVGMenu".
    queue().enqueueWithName("assets/mainMenu/Menu.svg", "SVGMenu");
    enqueueAtlas("assets/animation/someAll/SomeAll");
    enqueueAtlas("assets/mainMenu/MainMenu");
    enqueueAtlas("assets/img/panels/Panels");
    enqueueAtlas("assets/img/panels/Panels_2");
    queue().enqueue("assets/fonts/Gretoon.fnt");
    queue().enqueue("assets/fonts/Bomba.fnt");
    enqueueAtlas("assets/animation/soundHead/SoundHead");
    queue().enqueue("assets/animation/particle/cloud/cloud.pex");
    // This skeleton is a file of its own outside the bundle; getSkeletonData looks for a queued
    // object of the requested name before it turns to the bundle.
    queue().enqueue(std::string(SKELETON_FOLDER) + "puzzle_chip.json");
    // A document that cannot be read gives an empty object, with its log line: the defaults.
    queue().addObject("config", ConfigModel::parseDocument(ConfigModel::embeddedDocument()));
    queue().enqueueWithName("assets/localization.json", "localization");
    enqueueAtlas("assets/img/tutorial/Tutorial");
    startQueue();
}

// ---------------------------------------------------------------- screen groups

void AssetsStorage::initIntroScreen() {
    // Textures and descriptions lie in separate folders here, hence the overload with two paths:
    // Scene2 gives assets/intro/atf/Scene2.atf and assets/intro/xml/Scene2.xml.
    for (const auto& name : kIntroAtlases) enqueueAtlas("assets/intro/atf/" + name + ".atf", "assets/intro/xml/" + name + ".xml");
    loadSound(SoundsName::SOUND_INTRO);
    startQueue();
}

void AssetsStorage::disposeIntroScreen() {
    for (const auto& name : kIntroAtlases) queue().removeTextureAtlas(name);
    removeSound(SoundsName::SOUND_INTRO);
}

void AssetsStorage::initGlobalMenuAsset() {
    loadSound(SoundsName::IN_MENU);
    enqueueAtlas("assets/img/globalMenu/GlobalMenu");
    startQueue();
}

// This group and the one of initMenuAsset both load IN_MENU, and neither counts its users.
// Releasing one removes the sound for the other too, so when one menu follows the other, release
// the old group before loading the new one.
void AssetsStorage::disposeGlobalMenuAsset() {
    removeSound(SoundsName::IN_MENU);
    queue().removeTextureAtlas("GlobalMenu");
}

void AssetsStorage::initMenuAsset() {
    loadSound(SoundsName::IN_MENU);
    enqueueAtlas("assets/img/bgMenu/BgMenu1_4");
    enqueueAtlas("assets/img/bgMenu/BgMenu5_8");
    startQueue();
}

void AssetsStorage::disposeMenuAsset() {
    removeSound(SoundsName::IN_MENU);
    queue().removeTextureAtlas("BgMenu1_4");
    queue().removeTextureAtlas("BgMenu5_8");
}

void AssetsStorage::initSettingsMenuAsset() {
    enqueueAtlas("assets/img/settingsMenu/SettingsMenu");
    queue().enqueue("assets/fonts/BoomBoom.fnt");
    startQueue();
}

void AssetsStorage::disposeSettingsMenuAsset() {
    queue().removeTextureAtlas("SettingsMenu");
    removeFont("BoomBoom");
}

void AssetsStorage::initAboutUsMenuAsset() {
    enqueueAtlas("assets/img/aboutUsMenu/AboutUsMenu");
    startQueue();
}

void AssetsStorage::disposeAboutUsMenuAsset() { queue().removeTextureAtlas("AboutUsMenu"); }

void AssetsStorage::initBlockerAsset() {
    enqueueAtlas("assets/img/blocker/Blocker");
    startQueue();
}

// The gate quiz's atlas is small and the quiz may open again from the map, so
// its release keeps the atlas loaded.
void AssetsStorage::disposeBlockerAsset() {}

void AssetsStorage::initCrossPromoAsset() {
    enqueueAtlas("assets/img/crossPromoMenu/CrossPromoMenu");
    startQueue();
}

void AssetsStorage::disposeCrossPromoMenuAsset() { queue().removeTextureAtlas("CrossPromoMenu"); }

void AssetsStorage::initPuzzleMenuAsset() {
    enqueueAtlas("assets/img/puzzleMenu/PuzzleMenu");
    enqueueAtlas("assets/img/puzzle/preview/puzzle_preview0");
    enqueueAtlas("assets/img/puzzle/preview/puzzle_preview1");
    startQueue();
}

void AssetsStorage::disposePuzzleMenuMenuAsset() {
    queue().removeTextureAtlas("PuzzleMenu");
    queue().removeTextureAtlas("puzzle_preview0");
    queue().removeTextureAtlas("puzzle_preview1");
}

// The ID becomes part of the paths, so "3" loads EducationFact3.xml and EducationFact3.atf.
void AssetsStorage::initPuzzleAsset(const std::string& puzzleID) {
    queue().enqueue("assets/animation/education/" + puzzleID);
    // The description comes before its texture here; the queue pairs them by base name either way.
    queue().enqueue("assets/img/education/EducationFact" + puzzleID + ".xml");
    queue().enqueue("assets/img/education/EducationFact" + puzzleID + ".atf");
    startQueue();
}

// ---------------------------------------------------------------- level groups

void AssetsStorage::initBaseLevelAsset(const LevelRef& level) {
    // A document beyond the size a level may have is not read: the level map opens.
    queue().enqueueWithName(level.documentPath(), "SVGFormat", {}, SVGFormat::kMaxDocumentBytes);
    startQueue();
}

// Each level's document is registered under this one fixed name, so the release needs no LevelRef,
// and the previous document should be gone before the next is loaded.
void AssetsStorage::disposeBaseLevelAsset() { queue().removeXml("SVGFormat"); }

// The sub-groups only enqueue, and the one start at the end covers all their files. A start inside
// a sub-group could bring a further final report, and with it a count down that nobody had counted
// up.
void AssetsStorage::initMainLevelAsset(const std::string& artNameID, const std::string& bgGameTexture) {
    initInGameSoundAsset(artNameID);
    enqueueAtlas("assets/animation/animationObjects/AnimationObjects");
    queue().enqueue("assets/fonts/OrbelineR7.fnt");
    // The page image of this font is enqueued explicitly; removeFont later drops it together with
    // the font by their common base name.
    queue().enqueue("assets/fonts/OrbelineR7.png");
    initBgTextureAsset(bgGameTexture);
    initObjectsAsset(artNameID);
    startQueue();
}

// Needs the same arguments as the load, because the atlas and background names are derived from
// them. Other values would ask for the wrong names and leave the loaded textures in memory.
void AssetsStorage::disposeMainLevelAsset(const std::string& artNameID, const std::string& bgGameTexture) {
    disposeInGameSoundAsset();
    queue().removeTextureAtlas("AnimationObjects");
    removeFont("OrbelineR7");
    disposeBgTextureAsset(bgGameTexture);
    disposeObjectsAsset(artNameID);
}

// The level music's file is the same for every art set; only its volume differs.
void AssetsStorage::initInGameSoundAsset(const std::string&) { loadSound(SoundsName::IN_GAME); }

void AssetsStorage::disposeInGameSoundAsset() { removeSound(SoundsName::IN_GAME); }

void AssetsStorage::initBgTextureAsset(const std::string& set) {
    TextureOptions half;
    half.scale = 0.5f;
    // For a set called A the first file is assets/img/textures/A/back_A_0.atf, registered as
    // "ABgGameTexture". The set name is part of the registered name, so the backgrounds of two
    // sets do not collide.
    std::string folder = std::string(kTextures) + set + "/back_" + set;
    queue().enqueueWithName(folder + "_0.atf", set + "BgGameTexture", half);
    queue().enqueueWithName(folder + "_1.atf", set + "BgGameParalaxTexture", half);
}

void AssetsStorage::disposeBgTextureAsset(const std::string& set) {
    queue().removeTexture(set + "BgGameTexture");
    queue().removeTexture(set + "BgGameParalaxTexture");
}

// "Lab" gives ObjectsLab and ObjectsLab2, any other set a single atlas. Loading and releasing both
// go through this list, so a new atlas needs adding only here.
std::vector<std::string> AssetsStorage::objectsAtlases(std::string_view artNameID) {
    std::vector<std::string> atlases{"Objects" + std::string(artNameID)};
    if (artNameID == "Lab") atlases.push_back("ObjectsLab2");
    return atlases;
}

std::vector<AssetsStorage::FillTexture> AssetsStorage::fillTextures(std::string_view artNameID) {
    // Common options, copied into each texture below. Repeat lets texture coordinates beyond 1
    // tile the image across a larger shape.
    TextureOptions fill;
    fill.scale = 0.7f;
    fill.repeat = true;
    fill.mipmaps = false;
    fill.format = "bgra";
    // Columns: name, default set, "Cave", "Lab" ("" where the set has none).
    struct Row {
        const char* name;
        const char* files[3];
    };
    // The order of the files in a row must match the column numbers chosen below.
    static const Row rows[] = {
        {"Floor", {"back_1.atf", "cave_patern.atf", "back_3.atf"}},
        {"FloorBg", {"back_1_1.atf", "cave_patern_inside.atf", "metal_2.atf"}},
        {"FloorBgNight", {"back1N.atf", "cave_patern_insideN.atf", ""}},
        {"Wood", {"wood_1.atf", "lava_BG.atf", "wood_3.atf"}},
        {"WoodBg", {"wood_2_2.atf", "lava_BG.atf", "wood_2_2.atf"}},
        {"WoodBgNight", {"wood_2_2N.atf", "lava_BG.atf", ""}},
        {"SpongeBg", {"sponge_texture_1.atf", "sponge_texture_1.atf", "sponge_texture_1.atf"}},
        {"Sponge", {"sponge_texture_2.atf", "sponge_texture_2.atf", "sponge_texture_2.atf"}},
        {"DirtyDeath", {"dirty.atf", "dirty.atf", "dirty.atf"}},
    };
    // An art set other than "Cave" and "Lab" takes column 0, so an unknown name gets the default
    // textures instead of none.
    int column = artNameID == "Cave" ? 1 : artNameID == "Lab" ? 2 : 0;
    std::vector<FillTexture> out;
    for (const auto& row : rows) {
        std::string file = row.files[column];
        // An empty cell drops the texture altogether: "Lab" gets 7 of the 9 rows, without
        // FloorBgNight and WoodBgNight, so a lookup of those must allow for their absence.
        if (file.empty()) continue;
        FillTexture t{row.name, file, fill};
        // The Lab floor starts again from default options instead of adjusting the common ones.
        // Its scale is 0.5 instead of 0.7, and mipmaps and format return to the defaults of the
        // type; only repeat is set as for the others.
        if (column == 2 && t.name == "Floor") {
            t.options = TextureOptions{};
            t.options.scale = 0.5f;
            t.options.repeat = true;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Fill textures have the same names in every set, such as "Floor", so a lookup needs no art set.
// For the same reason two sets cannot be held side by side: release one before loading the next.
void AssetsStorage::initObjectsAsset(const std::string& artNameID) {
    for (const auto& atlas : objectsAtlases(artNameID)) enqueueAtlas("assets/img/objects/" + atlas);
    for (const auto& t : fillTextures(artNameID)) queue().enqueueWithName(kTextures + t.file, t.name, t.options);
}

void AssetsStorage::disposeObjectsAsset(const std::string& artNameID) {
    for (const auto& atlas : objectsAtlases(artNameID)) queue().removeTextureAtlas(atlas);
    for (const auto& t : fillTextures(artNameID)) queue().removeTexture(t.name);
}

// ---------------------------------------------------------------- skeleton data

const std::vector<SkeletonEntry>& AssetsStorage::skeletonTable() { return buildSkeletonTable(); }

// The first row with the name wins. The returned view refers to static text from the table, so it
// may be kept.
std::optional<std::string_view> AssetsStorage::skeletonJsonName(std::string_view name) {
    for (const auto& e : buildSkeletonTable())
        if (e.name == name) return e.jsonName;
    return std::nullopt;
}

// A path not yet in the map starts at 0, so its first hold makes the count 1.
void AssetsStorage::addJsonCount(const std::string& path) { ++skeletonJsonCountDictionary[path]; }

void AssetsStorage::removeJsonCount(const std::string& path) {
    auto it = skeletonJsonCountDictionary.find(path);
    if (it == skeletonJsonCountDictionary.end()) return;
    // The entry is erased at zero, not left there, because isThisJsonCountZero tests only whether
    // an entry exists.
    if (--it->second <= 0) skeletonJsonCountDictionary.erase(it);
}

bool AssetsStorage::isThisJsonCountZero(const std::string& path) { return !skeletonJsonCountDictionary.count(path); }

// Finds or makes the reader for the path, picks the JSON, counts the hold and then parses. The
// reader is shared between calls, while the parsing is repeated in each one.
std::shared_ptr<engine::skeleton::SkeletonData> AssetsStorage::getSkeletonData(const std::string& path,
                                                                               const std::optional<std::string>& pathAtlasTexture,
                                                                               const std::string& pathUrl) {
    std::string atlasName = pathAtlasTexture.value_or(path);
    // Readers are kept by path alone, so the atlas and prefix of the first call stay in force.
    // Later calls with other values get the same reader until the last hold is released.
    auto cached = skeletonJsonDictionary.find(path);
    if (cached == skeletonJsonDictionary.end()) {
        // Called for its side effect: the reader is given manager itself, which would otherwise
        // still be null if nothing had been loaded yet.
        queue();
        cached = skeletonJsonDictionary.emplace(path, std::make_shared<SkeletonReader>(manager, atlasName, pathUrl)).first;
        engine::logLine("[AssetsStorage] createSkeletonJson " + path);
    }
    const Value* json = nullptr;
    // Declared outside the condition so that the queued object is still held while json points
    // into it during the read below.
    engine::display::ObjectPtr queued = manager ? queue().getObject(path) : nullptr;
    if (queued) {
        json = queued.get();
    } else if (auto jsonName = skeletonJsonName(path)) {
        auto entry = SkeletonAnimationsData.find(std::string(*jsonName));
        if (entry != SkeletonAnimationsData.end()) json = &*entry;
    }
    // Counted ahead of the failure returns, so a holder owes one release per call whether or not
    // it got data. Moving this below them would let a failed caller's release take away someone
    // else's hold.
    addJsonCount(path);
    if (!json) return nullptr;
    auto result = cached->second->json().read(*json, path);
    if (!result.ok()) {
        engine::logLine("[AssetsStorage] cannot read skeleton \"" + path + "\": " + result.error);
        return nullptr;
    }
    return result.data;
}

// With two holds, the first call lowers the count from 2 to 1 and stops at the second check. The
// next one erases the count, then detaches and drops the reader, so a later getSkeletonData builds
// a new one and may use another atlas.
void AssetsStorage::removeSkeletonJson(const std::string& path) {
    if (path.empty() || isThisJsonCountZero(path)) return;
    removeJsonCount(path);
    if (!isThisJsonCountZero(path)) return;
    auto it = skeletonJsonDictionary.find(path);
    if (it != skeletonJsonDictionary.end()) {
        it->second->detach();
        skeletonJsonDictionary.erase(it);
    }
    engine::logLine("[AssetsStorage] removeSkeletonJson " + path);
}

}  // namespace tristate
