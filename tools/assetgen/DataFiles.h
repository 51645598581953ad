#pragma once
// Data files of the sample pack that are built from manifest entries:
//   "amf":       [{"path": "physic/objects.amf", "value": {...}}]
//                the value written as one AMF3 value.
//   "skeletons": [{"path": "animation/skeleton/data.amf", "animations": [...],
//                  "skeletons": {"jsonName": {...}}}]
//                a bundle: an AMF3 object of small skeletons by JSON name. A
//                skeleton spec may hold:
//                  "ring": {"count": 12, "radius": 101, "prefix": "ring"}: bones
//                      1..count on a circle round the root, bone 1 at the top,
//                      the others clockwise;
//                  "bones": names or {"name", "parent", "x", "y", "length"}, after the ring;
//                  "slots": slot names on the root (default ["body"]), or
//                      {"name", "bone"} for a slot on a named bone;
//                  "skins": {"WATER": {"body": "picture path"}, ...}: each slot shows
//                      the picture (a region of the atlas under the reader's prefix);
//                      with a ring, a mesh whose outline runs through the ring bones;
//                  "sizes": {"body": [w, h]}: a slot's picture size (default 64 x 64);
//                      a picture may be {"path", "width", "height", "x", "y"}: a region
//                      of that size placed off the root (on the root otherwise);
//                  "animations": names, after the bundle's common ones: the root
//                      turns a little (0.5 s unless "durations" says otherwise);
//                      ring bones move only in the animations named in "ringMotion";
//                      "keyRoot": false leaves the root to the code that drives it;
//                  "event": {"name", "animation"}: a timeline event half-way through;
//                  "attachments": {"slot": {"name": picture}}: more pictures a slot can
//                      show, in the default skin under their own names;
//                  "keys": {"animation": {"slot": "attachment name"}}: what the animation
//                      shows in the slot; every animation keys each slot named here (its
//                      own picture or the slot's first one).
//   "skeletonFiles": [{"path": "animation/skeleton/puzzle_chip.json", ...}]
//                one skeleton of the same form written as a JSON file.
// Every skeleton also has an empty "default" skin unless its spec gives one.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

// The skeleton JSON document for one spec, with the common animations added.
nlohmann::json makeSkeleton(const nlohmann::json& spec, const nlohmann::json& commonAnimations, std::string& error);

bool generateAmf(const nlohmann::json& entry, const std::filesystem::path& outDir, std::vector<std::string>& written,
                 std::string& error);
bool generateSkeletonBundle(const nlohmann::json& entry, const std::filesystem::path& outDir, std::vector<std::string>& written,
                            std::string& error);
bool generateSkeletonFile(const nlohmann::json& entry, const std::filesystem::path& outDir, std::vector<std::string>& written,
                          std::string& error);

}  // namespace assetgen
