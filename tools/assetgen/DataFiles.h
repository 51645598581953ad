#pragma once
// Data files of the sample pack that are built from manifest entries:
//   "amf":       [{"path": "physic/objects.amf", "value": {...}}]
//                the value written as one AMF3 value.
//   "skeletons": [{"path": "animation/skeleton/data.amf", "animations": [...],
//                  "skeletons": {"jsonName": {"bones": [...], "animations": [...],
//                                             "event": {"name": "...", "animation": "..."}}}}]
//                a bundle: an AMF3 object of small skeletons by JSON name. Each
//                skeleton has a "root" bone, its own bones under it, one slot
//                without attachment, and every common and own animation (a
//                short rotation of the root, 0.5 s). "event" adds a timeline
//                event half-way through that animation.
//   "skeletonFiles": [{"path": "animation/skeleton/puzzle_chip.json", ...}]
//                one skeleton of the same form written as a JSON file.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

// The skeleton JSON document for one spec, with the common animations added.
nlohmann::json makeSkeleton(const nlohmann::json& spec, const nlohmann::json& commonAnimations, std::string& error);

bool generateAmf(const nlohmann::json& entry, const std::filesystem::path& outDir, std::vector<std::string>& written, std::string& error);
bool generateSkeletonBundle(const nlohmann::json& entry, const std::filesystem::path& outDir, std::vector<std::string>& written,
                            std::string& error);
bool generateSkeletonFile(const nlohmann::json& entry, const std::filesystem::path& outDir, std::vector<std::string>& written,
                          std::string& error);

}  // namespace assetgen
