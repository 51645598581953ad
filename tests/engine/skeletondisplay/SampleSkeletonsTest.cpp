// The skeletons of the generated sample pack carry the bones, skins and
// animations the game drives, and their pictures are regions of the pack's atlases.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/AssetQueue.h"
#include "engine/formats/Amf3.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/DrawList.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeletondisplay/AtlasRegions.h"

namespace fs = std::filesystem;
namespace s = engine::skeleton;
using engine::skeletondisplay::QueueRegionProvider;

namespace {

class SampleSkeletons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::setLogEcho(false);
        queue_ = new engine::display::AssetQueue(std::string(TRISTATE_SAMPLE_ASSETS) + "/assets");
        for (const char* atlas :
             {"animation/someAll/SomeAll", "img/tutorial/Tutorial", "animation/animationObjects/AnimationObjects"}) {
            queue_->enqueue(std::string(atlas) + ".xml");
            queue_->enqueue(std::string(atlas) + ".png");
        }
        queue_->loadNow();
        bundle_ = new engine::formats::Amf3DecodeResult(
            engine::formats::loadAmf3File(std::string(TRISTATE_SAMPLE_ASSETS) + "/assets/animation/skeleton/data.amf"));
    }
    static void TearDownTestSuite() {
        delete queue_;
        delete bundle_;
        engine::setLogEcho(true);
    }

    // Reads one skeleton of the bundle with its pictures from atlas + prefix.
    std::shared_ptr<s::SkeletonData> read(const std::string& json, const char* atlas, const char* prefix,
                                          engine::LogCapture& log) {
        providers_.push_back(std::make_unique<QueueRegionProvider>(*queue_, atlas));
        loaders_.push_back(std::make_unique<s::AtlasAttachmentLoader>(providers_.back().get(), prefix));
        s::SkeletonJson reader(loaders_.back().get());
        EXPECT_TRUE(bundle_->ok()) << bundle_->error;
        auto result = reader.read(nlohmann::json(bundle_->value[json]), json);
        EXPECT_TRUE(result.ok()) << json << ": " << result.error;
        EXPECT_FALSE(log.contains("no region")) << json;
        return result.data;
    }

    static engine::display::AssetQueue* queue_;
    static engine::formats::Amf3DecodeResult* bundle_;
    std::vector<std::unique_ptr<QueueRegionProvider>> providers_;
    std::vector<std::unique_ptr<s::AtlasAttachmentLoader>> loaders_;
};
engine::display::AssetQueue* SampleSkeletons::queue_ = nullptr;
engine::formats::Amf3DecodeResult* SampleSkeletons::bundle_ = nullptr;

std::vector<std::string> numbered(const std::string& base, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(base + std::to_string(i));
    return out;
}

}  // namespace

// Every animation and skin that the droplet, its face, the level objects and the
// windows play exists, and each skin shows a picture in every slot it fills.
TEST_F(SampleSkeletons, NamesTheGamePlaysExistWithPictures) {
    struct Case {
        std::string json;
        const char* atlas;
        const char* prefix;
        std::vector<std::string> animations;
        std::vector<std::string> skins;
    };
    std::vector<std::string> boil = numbered("boil", 1, 6);
    for (const auto& n : {numbered("freeze_idle", 1, 6), numbered("sweat_gas", 1, 5), numbered("sweat_ice", 1, 5)})
        boil.insert(boil.end(), n.begin(), n.end());
    const std::vector<std::string> windowAnims = {"appear", "idle", "star_appear", "idle_star", "disable", "disable_star"};
    const std::vector<Case> cases = {
        {"drop_body_v2",
         "SomeAll",
         "dropGraphics",
         {"animation", "animation_GAS", "cloud_start_divide", "cloud_divided", "cloud_end_divide"},
         {"WATER", "ICE", "GAS", "WATER_BLACK", "ICE_BLACK", "GAS_BLACK"}},
        {"drop_face",
         "SomeAll",
         "dropGraphics",
         {"idle_1", "idle_2", "idle_3", "frozen_idle_1", "frozen_idle_2", "frozen_idle_3", "cloud_idle_1", "cloud_idle_2",
          "cloud_idle_3", "boil_idle_1", "boil_idle_2", "boil_idle_3", "anticipate", "joy", "Side_idle_l", "Side_idle_r",
          "Turn_to_black"},
         {"default"}},
        {"drop_face_black",
         "SomeAll",
         "dropGraphics",
         {"WATER_ANGRY_idle1", "WATER_ANGRY_idle2", "WATER_ANGRY_baffled", "WATER_ANGRY_divide_start", "WATER_ANGRY_divide_idle",
          "WATER_ANGRY_divide_end", "Turn_to_black"},
         {"default"}},
        {"boil", "SomeAll", "dropGraphics", boil, {"default"}},
        {"web_swipe",
         "SomeAll",
         "moss/webSmall",
         {"default", "break", "none", "restore", "jump", "jump2"},
         {"web1_swipe", "web2_swipe"}},
        {"Bug",
         "SomeAll",
         "bug",
         {"idle0", "idle1", "idle2", "getout3", "aggresive_left", "scared_Left", "run_Left", "fly"},
         {"default"}},
        {"eternal_geyser_steam", "AnimationObjects", "", {"steam_start", "steam_idle", "steam_end"}, {"default"}},
        {"seed_flower", "SomeAll", "seedMoleculasWindow/seed", {"start", "idle", "end"}, {"default"}},
        {"seed_portal", "SomeAll", "seedMoleculasWindow/seed", {"start", "end"}, {"default"}},
        {"lens_flare_seed", "SomeAll", "seedMoleculasWindow/seed", {"start", "end"}, {"default"}},
        {"moleculas_anim",
         "SomeAll",
         "seedMoleculasWindow/moleculas",
         {"idle_active", "appear", "joy", "joy_idle", "lonely_sigh", "lonely_idle"},
         {"default"}},
        {"molecula_o",
         "SomeAll",
         "seedMoleculasWindow/moleculas",
         {"idle_active", "appear", "joy", "joy_idle", "lonely_sigh", "lonely_idle"},
         {"default"}},
        {"Tovrel_atom_pick2", "SomeAll", "seedMoleculasWindow/atomBg", {"animation"}, {"default"}},
        {"bulb_form_15", "SomeAll", "bulbDestroy", {"bulb_form_12", "bulb_form_13", "bulb_form_14"}, {"default"}},
        {"stone_wheel", "SomeAll", "stone_wheel", {"run", "stop"}, {"default"}},
        {"window_WIN", "SomeAll", "seedMoleculasWindow/newWin", windowAnims, {"default"}},
        {"window_WIN_buble", "SomeAll", "seedMoleculasWindow/newWin", windowAnims, {"default"}},
        {"window_WIN_STAR", "SomeAll", "seedMoleculasWindow/newWin", windowAnims, {"default"}},
        {"window_LOSE", "SomeAll", "seedMoleculasWindow/newLose", {"appear", "idle"}, {"face_on", "face_off", "default"}},
        {"window_LOSE_mouth", "SomeAll", "seedMoleculasWindow/newLose", {"appear", "idle"}, {"face_on", "face_off", "default"}},
        {"win_pause", "SomeAll", "seedMoleculasWindow/pauseLose", {"appear", "idle"}, {"default"}},
        {"tutorial_anim", "Tutorial", "", {"tap", "tap_arm"}, {"default"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        engine::LogCapture log;
        auto data = read(c.json, c.atlas, c.prefix, log);
        ASSERT_TRUE(data);
        for (const auto& a : c.animations) {
            const auto* anim = data->findAnimation(a);
            ASSERT_NE(anim, nullptr) << a;
            EXPECT_GT(anim->duration, 0) << a;
        }
        for (const auto& skin : c.skins) {
            s::Skeleton sk(data);
            ASSERT_TRUE(sk.setSkin(skin)) << skin;
            sk.setToSetupPose();
            sk.updateWorldTransform();
            s::DrawList list;
            s::buildDrawList(sk, list);
            EXPECT_FALSE(list.items.empty()) << skin << " draws nothing";
        }
    }
    // The seed flower's opening carries the droplet's birth event.
    engine::LogCapture log;
    auto flower = read("seed_flower", "SomeAll", "seedMoleculasWindow/seed", log);
    ASSERT_TRUE(flower);
    EXPECT_EQ(flower->findAnimation("start")->events.size(), 1u);
}

// The body: bone 0 the root, bones 1..12 on a ring of radius 101 (1 at the top,
// clockwise), and each skin a mesh whose outline follows bones written by hand
// once the world transform is updated.
TEST_F(SampleSkeletons, DropletBodyRingBonesDriveTheMeshOutline) {
    engine::LogCapture log;
    auto data = read("drop_body_v2", "SomeAll", "dropGraphics", log);
    ASSERT_TRUE(data);
    s::Skeleton sk(data);
    ASSERT_EQ(sk.bones().size(), 13u);
    EXPECT_EQ(sk.bones()[0].data->name, "root");
    struct Setup {
        int bone;
        float x, y;
    } setups[] = {{1, 0, 101}, {4, 101, 0}, {7, 0, -101}, {10, -101, 0}};
    for (const auto& e : setups) {
        SCOPED_TRACE(e.bone);
        const auto& b = sk.bones()[static_cast<std::size_t>(e.bone)];
        EXPECT_EQ(b.parent, &sk.bones()[0]);
        EXPECT_NEAR(b.data->x, e.x, 1e-3);
        EXPECT_NEAR(b.data->y, e.y, 1e-3);
    }
    // The body's animations key no bone the droplet writes (root and ring), outside the cloud's.
    s::AnimationState state(std::make_shared<s::AnimationStateData>(data));
    for (const char* skin : {"WATER", "ICE_BLACK"}) {
        SCOPED_TRACE(skin);
        ASSERT_TRUE(sk.setSkin(skin));
        sk.setToSetupPose();
        sk.bones()[0].rotation = 30;
        state.setAnimation(0, "animation", false);
        state.update(0.25f);
        state.apply(sk);
        EXPECT_FLOAT_EQ(sk.bones()[0].rotation, 30);
        sk.bones()[0].rotation = 0;
        sk.bones()[4].x = 150;  // the right ball pushed out
        sk.bones()[4].y = 10;
        sk.updateWorldTransform();
        s::DrawList list;
        s::buildDrawList(sk, list);
        ASSERT_EQ(list.vertexCount(), 13u);  // the centre and one vertex per ring bone
        EXPECT_NEAR(list.positions[2 * 4], 150, 1e-3);
        EXPECT_NEAR(list.positions[2 * 4 + 1], 10, 1e-3);
        EXPECT_NEAR(list.positions[2 * 1 + 1], 101, 1e-3);
    }
}

namespace {
// The picture names a posed skeleton draws, slot by slot, and the box around them.
struct Drawn {
    std::vector<std::string> regions;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
Drawn drawn(s::Skeleton& sk) {
    sk.updateWorldTransform();
    s::DrawList list;
    s::buildDrawList(sk, list);
    Drawn d;
    for (const auto& item : list.items)
        d.regions.push_back(item.slot && item.slot->attachment ? item.slot->attachment->name : "");
    list.bounds(d.minX, d.minY, d.maxX, d.maxY);
    return d;
}
Drawn posed(const std::shared_ptr<s::SkeletonData>& data, const char* animation, float at = 0.1f) {
    s::Skeleton sk(data);
    sk.setToSetupPose();
    s::AnimationState state(std::make_shared<s::AnimationStateData>(data));
    state.setAnimation(0, animation, false);
    state.update(at);
    state.apply(sk);
    return drawn(sk);
}
}  // namespace

// The placeholder art shows each object as what it is: the geyser's steam is a column that
// the code stretches through the bone "geyser_steam", a web picture is as wide as the webs of
// the sample levels, the droplet's face has eyes and a mouth that differ between its states,
// and the win window's star is empty or lit.
TEST_F(SampleSkeletons, PicturesShowWhatTheGameDrives) {
    engine::LogCapture log;
    auto steam = read("eternal_geyser_steam", "AnimationObjects", "", log);
    ASSERT_TRUE(steam);
    {
        s::Skeleton sk(steam);
        sk.setToSetupPose();
        auto* bone = sk.findBone("geyser_steam");
        ASSERT_NE(bone, nullptr);
        bone->scaleX = 1;
        const Drawn full = drawn(sk);
        bone->scaleX = 0.25f;
        const Drawn low = drawn(sk);
        ASSERT_EQ(full.regions.size(), 1u);
        // The column rises from the vent (y up in skeleton space) and shrinks with the bone.
        EXPECT_NEAR(full.maxY - full.minY, 360, 1);
        EXPECT_NEAR(low.maxY - low.minY, 90, 1);
        EXPECT_NEAR(full.minY, 0, 1);
    }
    auto web = read("web_swipe", "SomeAll", "moss/webSmall", log);
    ASSERT_TRUE(web);
    for (const auto& [skin, levelWidth] : {std::pair{"web1_swipe", 300.0f}, std::pair{"web2_swipe", 264.0f}}) {
        s::Skeleton sk(web);
        ASSERT_TRUE(sk.setSkin(skin));
        sk.setToSetupPose();
        const Drawn d = drawn(sk);
        EXPECT_NEAR((d.maxX - d.minX) * 0.5f, levelWidth, 1) << skin;  // the web draws it at scale 0.5
    }
    auto face = read("drop_face", "SomeAll", "dropGraphics", log);
    ASSERT_TRUE(face);
    const char* states[] = {"idle_1", "joy", "frozen_idle_1", "cloud_idle_1", "Side_idle_l", "Turn_to_black"};
    std::vector<Drawn> faces;
    for (const char* a : states) {
        faces.push_back(posed(face, a));
        EXPECT_EQ(faces.back().regions.size(), 3u) << a << ": two eyes and a mouth";
    }
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_TRUE(faces[i].regions != faces[j].regions || faces[i].minX != faces[j].minX)
                << states[i] << " and " << states[j] << " look the same";
    // After joy, an idle shows the plain mouth again.
    EXPECT_EQ(posed(face, "idle_2").regions, faces[0].regions);
    auto star = read("window_WIN_STAR", "SomeAll", "seedMoleculasWindow/newWin", log);
    ASSERT_TRUE(star);
    const Drawn empty = posed(star, "idle"), lit = posed(star, "idle_star");
    ASSERT_EQ(empty.regions.size(), 1u);
    ASSERT_EQ(lit.regions.size(), 1u);
    EXPECT_NE(empty.regions, lit.regions);
    EXPECT_EQ(posed(star, "disable").regions, empty.regions);
    EXPECT_EQ(posed(star, "star_appear").regions, lit.regions);
}
