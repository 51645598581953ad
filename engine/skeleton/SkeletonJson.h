#pragma once
// Reads skeleton data from the common 2D skeletal JSON layout: a "skeleton"
// header with the format version, "bones", "slots", "skins", "events" and
// "animations". Versions 3.x and 4.x are read (they differ in the skins'
// layout, the rotate key and the curve form). Parts this runtime does not
// support (constraints, paths, clipping, linked meshes, ...) are skipped with a
// log line. A malformed document gives an error, never a crash.
//
// The JSON may come as an already-decoded object (the skeleton bundle) or as
// text or a file.
#include <memory>
#include <string>
#include <string_view>

#include "engine/formats/Value.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

struct SkeletonReadResult {
    std::shared_ptr<SkeletonData> data;
    std::string error;  // empty on success
    bool ok() const { return data != nullptr; }
};

class SkeletonJson {
public:
    // loader may be null: the data then has no pictures.
    explicit SkeletonJson(const AttachmentLoader* loader) : loader_(loader) {}

    float scale = 1;  // applied to every length and position read

    SkeletonReadResult read(const engine::formats::Value& root, std::string_view name) const;
    SkeletonReadResult readText(std::string_view text, std::string_view name) const;
    SkeletonReadResult readFile(const std::string& path, std::string_view name = {}) const;

    const AttachmentLoader* loader() const { return loader_; }

private:
    const AttachmentLoader* loader_;
};

}  // namespace engine::skeleton
