/*
 * Composes the GLSL for skeleton drawing and picks a compiled program for each draw item. A
 * filter's snippet is spliced in between the tinted texture sample and the final write. The
 * compiled result is cached under the filter's ID, so later items with that ID reuse it.
 */
#include "engine/skeleton/TintHook.h"

namespace engine::skeleton {
namespace shader {

const char* const kVertex = R"(attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform mat4 uMatrix;
uniform vec2 uTextureSize;
varying vec2 vTexCoord;
varying vec4 vColor;
varying vec2 vTexel;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
    vTexel = aTexCoord * uTextureSize;
}
)";

std::string fragment(std::string_view filterCode) {
    std::string s = R"(precision mediump float;
uniform sampler2D uTexture;
uniform vec4 fc0;
uniform vec4 fc1;
uniform vec4 fc2;
varying vec2 vTexCoord;
varying vec4 vColor;
varying vec2 vTexel;
void main() {
    vec4 color = texture2D(uTexture, vTexCoord) * vColor;
)";
    // The braces give the snippet its own scope for locals, and the newline before the closing one
    // keeps a trailing line comment from swallowing it.
    if (!filterCode.empty()) {
        s += "    {\n";
        s += filterCode;
        s += "\n    }\n";
    }
    s += "    gl_FragColor = color;\n}\n";
    return s;
}

}  // namespace shader

ProgramHandle SkeletonProgramCache::program(const SkeletonFilter* filter) {
    if (!filter) {
        if (!plain_) plain_ = compiler_(shader::kVertex, shader::fragment({}));
        return *plain_;
    }
    // The code is fetched only on a miss, so a filter whose code changes must also change its ID,
    // or it keeps getting the old program.
    const int id = filter->ID();
    auto it = byId_.find(id);
    if (it != byId_.end()) return it->second;
    const ProgramHandle p = compiler_(shader::kVertex, shader::fragment(filter->getFilterCode()));
    byId_.emplace(id, p);
    return p;
}

void drawWithFilter(const DrawList& list, SkeletonFilter* filter, SkeletonProgramCache& programs, FilterContext& context,
                    const std::function<void(const DrawItem&, ProgramHandle)>& submit) {
    for (const DrawItem& item : list.items) {
        const ProgramHandle p = programs.program(filter);
        if (filter) {
            FilterTexture t;
            t.handle = item.texture;
            // Without a region the size stays 0 by 0, which a filter dividing by it has to expect.
            if (item.region) {
                t.width = item.region->textureWidth;
                t.height = item.region->textureHeight;
            }
            filter->prepareContext(context, t);
        }
        submit(item, p);
    }
}

}  // namespace engine::skeleton
