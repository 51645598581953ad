#pragma once
// Builds the sample asset pack: copies the hand-written sources of
// assets-src/assets/ and renders the generated art that the manifests in
// assets-src/manifest/*.json describe (atlases, single textures, bitmap fonts).
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

struct GenerateResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> written;  // pack-relative paths, in the order written
};

// Renders one atlas entry of a manifest into outDir (PNG page plus Sparrow XML).
bool generateAtlas(const nlohmann::json& atlas, const std::filesystem::path& outDir, const std::vector<unsigned char>& labelFont,
                   std::vector<std::string>& written, std::string& error);

// The whole pack: srcDir holds assets/ and manifest/; outDir receives assets/.
GenerateResult generatePack(const std::filesystem::path& srcDir, const std::filesystem::path& outDir);

}  // namespace assetgen
