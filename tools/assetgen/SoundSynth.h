#pragma once
// Placeholder sounds of the sample pack: short tones and note patterns
// synthesised from a manifest entry and encoded as MP3 with LAME.
//
// Manifest entry ("sounds" list):
//   {"path": "sounds/Click 1.1", "ms": 120, "gain": 0.5,
//    "notes": [{"f": 880, "to": 660, "at": 0, "ms": 120}]}
// path is pack-relative without ".mp3"; ms is the sound's length; each note
// is a sine from frequency f (gliding to "to") starting at "at" for ms, with
// short attack and release ramps so loops join without clicks.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

// Mono 16-bit samples at rate for one manifest entry; empty with error set when the entry is invalid.
std::vector<short> synthesiseSound(const nlohmann::json& sound, int rate, std::string& error);

// Encodes mono samples as a constant-bit-rate MP3 file.
bool writeMp3(const std::filesystem::path& path, const std::vector<short>& samples, int rate, std::string& error);

// Renders one manifest entry into outDir/assets/<path>.mp3.
bool generateSound(const nlohmann::json& sound, const std::filesystem::path& outDir, std::vector<std::string>& written,
                   std::string& error);

}  // namespace assetgen
