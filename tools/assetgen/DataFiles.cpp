#include "tools/assetgen/DataFiles.h"

#include <fstream>
#include <set>

#include "engine/formats/Amf3.h"
#include "engine/formats/Value.h"

namespace fs = std::filesystem;

namespace assetgen {
namespace {

bool writeBytes(const fs::path& path, const void* data, std::size_t size, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool writeAmfValue(const nlohmann::json& value, const std::string& path, const fs::path& outDir, std::vector<std::string>& written,
                   std::string& error) {
    auto encoded = engine::formats::encodeAmf3(engine::formats::Value(value));
    if (!encoded.ok()) {
        error = "'" + path + "': " + encoded.error;
        return false;
    }
    if (!writeBytes(outDir / "assets" / path, encoded.bytes.data(), encoded.bytes.size(), error)) return false;
    written.push_back("assets/" + path);
    return true;
}

}  // namespace

nlohmann::json makeSkeleton(const nlohmann::json& spec, const nlohmann::json& commonAnimations, std::string& error) {
    nlohmann::json doc;
    doc["skeleton"] = {{"spine", "3.8.99"}, {"width", 64}, {"height", 64}};
    nlohmann::json bones = nlohmann::json::array();
    bones.push_back({{"name", "root"}});
    for (const auto& b : spec.value("bones", nlohmann::json::array())) {
        if (!b.is_string() || b.get<std::string>().empty() || b == "root") {
            error = "bones are non-empty names other than \"root\"";
            return nullptr;
        }
        bones.push_back({{"name", b}, {"parent", "root"}, {"length", 32}});
    }
    doc["bones"] = bones;
    doc["slots"] = nlohmann::json::array({{{"name", "body"}, {"bone", "root"}}});
    doc["skins"] = {{"default", nlohmann::json::object()}};
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto* list : {&commonAnimations, &spec})
        for (const auto& a : (list == &spec ? spec.value("animations", nlohmann::json::array()) : *list)) {
            if (!a.is_string() || a.get<std::string>().empty()) {
                error = "animations are non-empty names";
                return nullptr;
            }
            if (seen.insert(a.get<std::string>()).second) names.push_back(a.get<std::string>());
        }
    nlohmann::json event;
    if (spec.contains("event")) {
        event = spec["event"];
        if (!event.is_object() || !event.value("name", nlohmann::json()).is_string() || !seen.count(event.value("animation", ""))) {
            error = "an event needs a name and one of the skeleton's animations";
            return nullptr;
        }
        doc["events"] = {{event["name"].get<std::string>(), nlohmann::json::object()}};
    }
    nlohmann::json animations = nlohmann::json::object();
    for (const auto& name : names) {
        nlohmann::json anim;
        anim["bones"]["root"]["rotate"] = nlohmann::json::array({{{"time", 0}, {"angle", 0}}, {{"time", 0.25}, {"angle", 8}}, {{"time", 0.5}, {"angle", 0}}});
        if (!event.is_null() && event["animation"] == name) anim["events"] = nlohmann::json::array({{{"time", 0.25}, {"name", event["name"]}}});
        animations[name] = anim;
    }
    doc["animations"] = animations;
    return doc;
}

bool generateAmf(const nlohmann::json& entry, const fs::path& outDir, std::vector<std::string>& written, std::string& error) {
    std::string path = entry.value("path", "");
    if (path.empty() || !entry.contains("value")) {
        error = "amf entries need a path and a value";
        return false;
    }
    return writeAmfValue(entry["value"], path, outDir, written, error);
}

bool generateSkeletonBundle(const nlohmann::json& entry, const fs::path& outDir, std::vector<std::string>& written, std::string& error) {
    std::string path = entry.value("path", "");
    const auto common = entry.value("animations", nlohmann::json::array());
    const auto skeletons = entry.value("skeletons", nlohmann::json::object());
    if (path.empty() || !skeletons.is_object() || !common.is_array()) {
        error = "skeleton bundles need a path and an object of skeletons";
        return false;
    }
    nlohmann::json bundle = nlohmann::json::object();
    for (const auto& [name, spec] : skeletons.items()) {
        bundle[name] = makeSkeleton(spec, common, error);
        if (!error.empty()) {
            error = "skeleton '" + name + "': " + error;
            return false;
        }
    }
    return writeAmfValue(bundle, path, outDir, written, error);
}

bool generateSkeletonFile(const nlohmann::json& entry, const fs::path& outDir, std::vector<std::string>& written, std::string& error) {
    std::string path = entry.value("path", "");
    if (path.empty()) {
        error = "skeleton files need a path";
        return false;
    }
    auto doc = makeSkeleton(entry, nlohmann::json::array(), error);
    if (!error.empty()) {
        error = "skeleton file '" + path + "': " + error;
        return false;
    }
    std::string text = doc.dump(1);
    if (!writeBytes(outDir / "assets" / path, text.data(), text.size(), error)) return false;
    written.push_back("assets/" + path);
    return true;
}

}  // namespace assetgen
