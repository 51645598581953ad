#include "engine/skeletondisplay/FilterProgram.h"

namespace engine::skeletondisplay {

void ConstantsContext::setFragmentConstants(int first, std::span<const float> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long reg = first + static_cast<long>(i / 4);
        if (reg < 0 || reg > 2) continue;
        constants_.fc[reg][i % 4] = values[i];
    }
}

std::string FilterProgram::wrap(const std::string& code) {
    if (code.empty()) return {};
    // The closing clamp keeps the colour a valid premultiplied one: a tint mixed in
    // without weighting it by alpha would otherwise light up transparent texels
    // (alpha 0, colour > 0 adds under the premultiplied blend). Opaque texels are
    // unchanged, the target clamps them to 1 anyway.
    return "    {\n    vec2 vTexel = vLocal;\n" + code + "\n    }\n    color.rgb = min(color.rgb, vec3(color.a));\n";
}

std::string FilterProgram::snippet() const {
    if (!filter_) return {};
    const int key = filter_->ID();
    if (key != cachedKey_) {
        cached_ = wrap(filter_->getFilterCode());
        cachedKey_ = key;
    }
    return cached_;
}

void FilterProgram::prepareContext(display::ProgramConstants& constants, float w, float h) {
    if (!filter_) return;
    ConstantsContext context(constants);
    skeleton::FilterTexture texture;
    texture.width = static_cast<int>(w + 0.5f);
    texture.height = static_cast<int>(h + 0.5f);
    filter_->prepareContext(context, texture);
}

}  // namespace engine::skeletondisplay
