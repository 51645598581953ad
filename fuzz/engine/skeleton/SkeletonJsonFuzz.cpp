// Feeds arbitrary text to the skeleton JSON reader; whatever it accepts is
// posed, played (every animation, with mixes) and turned into a draw list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/runtime/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

// Every region name resolves, so attachments are drawn.
struct AnyRegion : engine::skeleton::RegionProvider {
    std::optional<engine::skeleton::TextureRegion> findRegion(std::string_view) const override {
        engine::skeleton::TextureRegion r;
        r.width = r.height = 16;
        r.textureWidth = r.textureHeight = 64;
        return r;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::skeleton;
    engine::setLogEcho(false);
    static AnyRegion atlas;
    AtlasAttachmentLoader loader(&atlas, "fuzz");
    const auto result = SkeletonJson(&loader).readText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!result.ok()) return 0;
    auto stateData = std::make_shared<AnimationStateData>(result.data);
    stateData->defaultMix = 0.1f;
    SkeletonAnimation anim(result.data, stateData);
    for (const auto& skin : result.data->skins) anim.skeleton().setSkin(skin.get());
    anim.skeleton().setSlotsToSetupPose();
    int track = 0;
    for (const auto& a : result.data->animations) {
        anim.state().setAnimation(track, a->name, true);
        anim.state().addAnimation(track, a->name, false, 0);
        track ^= 1;
        for (int i = 0; i < 4; ++i) {
            anim.advanceTime(0.3f);
            anim.buildDrawList();
        }
    }
    anim.state().clearTracks();
    return 0;
}
