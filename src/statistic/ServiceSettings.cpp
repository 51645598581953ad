/*
 * Fills the settings in two passes: strings from the JSON file first, then environment variables
 * over them. A file that is absent, unreadable or malformed leaves the fields empty and the second
 * pass still runs, so a value nobody supplied shows only as an empty string.
 */
#include "statistic/ServiceSettings.h"

#include <cstdlib>

#include "engine/formats/Json.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"
#include "engine/services/EventTracking.h"

namespace tristate {
namespace {

// The type checks make a wrongly typed entry, such as a number for firstKey, come back empty just
// like an absent one. The object passed in must itself be a JSON object.
std::string text(const engine::formats::Value& object, const char* section, const char* key) {
    if (!object.contains(section)) return {};
    const auto& s = object.at(section);
    if (!s.is_object() || !s.contains(key)) return {};
    const auto& v = s.at(key);
    return v.is_string() ? v.get<std::string>() : std::string{};
}

// Only an unset variable gives null; one that is set but empty clears the value from the file.
void override(std::string& value, const char* variable) {
    if (const char* v = std::getenv(variable)) value = v;
}

}  // namespace

ServiceSettings loadServiceSettings(const std::filesystem::path& dataDir) {
    using engine::runtime::RegularFileRead;
    ServiceSettings s;
    std::filesystem::path file = dataDir / engine::services::kServicesSettingsFile;
    // With an empty folder the path would be the bare file name, looked up in the working
    // directory, so that case counts as a missing file.
    auto read =
        dataDir.empty() ? RegularFileRead{RegularFileRead::Outcome::Missing, {}, {}} : engine::runtime::readRegularFile(file);
    if (read.ok()) {
        // The parser's message may quote the file, and the file holds the keys: a fixed line only.
        auto parsed = engine::formats::parseJson(read.bytes, engine::services::kServicesSettingsFile);
        if (parsed.ok() && parsed.value.is_object()) {
            const auto& j = parsed.value;
            s.analyticsFirstKey = text(j, "analytics", "firstKey");
            s.analyticsSecondKey = text(j, "analytics", "secondKey");
            s.socialApplicationId = text(j, "social", "applicationId");
            s.storePage = text(j, "social", "storePage");
        } else {
            engine::logLine("[ServiceSettings] " + file.string() + " is not valid JSON; service settings ignored");
        }
    } else if (read.outcome != RegularFileRead::Outcome::Missing) {
        engine::logLine("[ServiceSettings] " + file.string() + " cannot be read (" + read.error + "); service settings ignored");
    }
    override(s.analyticsFirstKey, kAnalyticsFirstKeyEnv);
    override(s.analyticsSecondKey, kAnalyticsSecondKeyEnv);
    override(s.socialApplicationId, kSocialApplicationIdEnv);
    override(s.storePage, kStorePageEnv);
    return s;
}

}  // namespace tristate
