/*
 * Answers tuning questions from a JSON configuration held in memory. parseDocument turns the text
 * into an object, fields() tells the base class which key fills which member, and the level
 * queries then walk levelsParam by level id. The queries share levelEntry and objectMember, which
 * pass null along, so a gap at any depth ends in the query's fallback.
 */
#include "models/ConfigModel.h"

#include <cmath>

#include "com/utility/JsValue.h"
#include "engine/formats/Json.h"
#include "engine/runtime/Log.h"

namespace tristate {

// Defined by the source generated from the document at build time.
std::string_view embeddedConfigDocument();

namespace {
// Links of the promoted game's default banners.
constexpr const char* kDefaultStoreLink = "https://tristate-game.example/copperkettle/store";
constexpr const char* kDefaultVideoLink = "https://tristate-game.example/copperkettle/video";

// Accepts null and non-objects so that lookups can be nested without checks between them. The
// result points into the document passed in, so it must not be kept after that JSON is changed.
const BaseVO::Json* objectMember(const BaseVO::Json* object, const char* key) {
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}
}  // namespace

// The banners are set before any binding, so they hold until a document replaces them.
ConfigModel::ConfigModel() : internalBanner(defaultBanners()) {}

std::vector<BaseVO::Field> ConfigModel::fields() {
    // Pairs each document key with the address of the member it fills; the list must not outlive
    // this object.
    return {{"game", &game},
            {"menu", &menu},
            {"puzzle", &puzzle},
            {"internalBanner", ArrayField{&internalBanner}},
            {"blocker", &blocker},
            {"questions", &questions},
            {"levelsParam", ObjectField{&levelsParam}}};
}

BaseVO::Json ConfigModel::defaultBanners() {
    return Json::array({Json{{"name", "copperkettle_0"}, {"image", "baner_qv_2"}, {"android", kDefaultStoreLink}},
                        Json{{"name", "copperkettle_1"}, {"image", "baner_qv_1"}, {"android", kDefaultVideoLink}}});
}

const BaseVO::Json* ConfigModel::levelEntry(const LevelRef& levelID) const {
    if (!levelsParam.is_object()) return nullptr;
    auto it = levelsParam.find(levelID.id());
    return it == levelsParam.end() ? nullptr : &*it;
}

const BaseVO::Json* ConfigModel::smallLight(const LevelRef& levelID) const {
    return objectMember(levelEntry(levelID), "smallLight");
}

std::string ConfigModel::getLevelArtName(const LevelRef& levelID) const {
    const Json* art = objectMember(levelEntry(levelID), "artName");
    return art && !art->is_null() ? js::toText(*art) : std::string();
}

const BaseVO::Json* ConfigModel::getNormalGameCupConfig(const LevelRef& levelID) const {
    // A level without "normal", or a "normal" without "cup", gives null here; so does a "cup" that
    // is not an object.
    const Json* cup = objectMember(objectMember(levelEntry(levelID), "normal"), "cup");
    return cup && cup->is_object() ? cup : nullptr;
}

const BaseVO::Json* ConfigModel::getSmallLightGameCupConfig(const LevelRef& levelID) const {
    const Json* cup = objectMember(smallLight(levelID), "cup");
    return cup && cup->is_object() ? cup : nullptr;
}

bool ConfigModel::hasLevelSmallLight(const LevelRef& levelID) const {
    // Presence alone counts: a "smallLight" of null or {} gives true, while its time and count
    // still fall back to 5 and -1.
    return objectMember(levelEntry(levelID), "smallLight") != nullptr;
}

bool ConfigModel::hasLevelBoosters(const LevelRef& levelID) const {
    const Json* entry = levelEntry(levelID);
    engine::logLine("levelName: " + levelID.id());
    // The entry may be null for an unknown level, so it is tested before dump() is called.
    engine::logLine("levelsParam[levelName]: " + (entry ? entry->dump() : std::string("null")));
    return objectMember(entry, "boosters") != nullptr;
}

double ConfigModel::getLevelSmallLightTime(const LevelRef& levelID) const {
    const Json* time = objectMember(smallLight(levelID), "time");
    // A missing time becomes NaN, fails the isfinite test and gives 5. A time of 12.7 gives 12.
    const double seconds = time ? js::toNumber(*time) : std::nan("");
    return std::isfinite(seconds) ? std::floor(seconds) : 5;
}

int ConfigModel::getLevelSmallLightCount(const LevelRef& levelID) const {
    const Json* count = objectMember(smallLight(levelID), "count");
    const double n = count ? js::toNumber(*count) : std::nan("");
    // -1 marks a count that is missing or not finite.
    return std::isfinite(n) ? js::numberToInt(n) : -1;
}

std::string_view ConfigModel::embeddedDocument() { return embeddedConfigDocument(); }

BaseVO::Json ConfigModel::parseDocument(std::string_view text) {
    // Both failure paths return an empty object, so callers can look up keys without testing for
    // an error.
    auto parsed = engine::formats::parseJson(text, "config.json");
    if (!parsed.ok()) {
        engine::logLine("[ConfigModel] the configuration document is not valid JSON (" + parsed.error + "); using the defaults");
        return Json::object();
    }
    Json doc = std::move(parsed.value);
    if (!doc.is_object()) {
        engine::logLine("[ConfigModel] the configuration document is not an object; using the defaults");
        return Json::object();
    }
    return doc;
}

}  // namespace tristate
