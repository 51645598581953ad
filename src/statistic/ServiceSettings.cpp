#include "statistic/ServiceSettings.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/services/EventTracking.h"

namespace tristate {
namespace {

std::string text(const nlohmann::json& object, const char* section, const char* key) {
    auto s = object.find(section);
    if (s == object.end() || !s->is_object()) return {};
    auto v = s->find(key);
    return v != s->end() && v->is_string() ? v->get<std::string>() : std::string{};
}

void override(std::string& value, const char* variable) {
    if (const char* v = std::getenv(variable)) value = v;
}

}  // namespace

ServiceSettings loadServiceSettings(const std::filesystem::path& dataDir) {
    ServiceSettings s;
    std::filesystem::path file = dataDir / engine::services::kServicesSettingsFile;
    std::error_code ec;
    if (!dataDir.empty() && std::filesystem::exists(file, ec)) {
        try {
            std::ifstream in(file);
            auto j = nlohmann::json::parse(in);
            if (!j.is_object()) throw std::runtime_error("not a JSON object");
            s.analyticsFirstKey = text(j, "analytics", "firstKey");
            s.analyticsSecondKey = text(j, "analytics", "secondKey");
            s.socialApplicationId = text(j, "social", "applicationId");
            s.storePage = text(j, "social", "storePage");
        } catch (const std::exception&) {
            // The parser's message may quote the file, and the file holds the keys.
            s = ServiceSettings{};
            engine::logLine("[ServiceSettings] " + file.string() + " is not valid JSON; service settings ignored");
        }
    }
    override(s.analyticsFirstKey, kAnalyticsFirstKeyEnv);
    override(s.analyticsSecondKey, kAnalyticsSecondKeyEnv);
    override(s.socialApplicationId, kSocialApplicationIdEnv);
    override(s.storePage, kStorePageEnv);
    return s;
}

}  // namespace tristate
