/*
 * Shows one puzzle's fact: animated skeletons and a text inside a glowing frame, with a head that
 * speaks the line. The puzzle id selects a row of a fixed table, and that row drives what is
 * released, which skeletons are built, what is written and what is spoken. start() asks for the
 * assets, build() runs once they are there, and dispose() takes the skeletons down before the base
 * class releases the assets.
 */
#include "UIControls/menu/PlayPuzzlePage.h"

#include <map>

#include "UIControls/menu/MenuHead.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "engine/runtime/Log.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* TEXT_200 =
    "The moons of the far planets hold far more water than the inner planets: most of it is ice, deep below their "
    "frozen crusts.";

// The table is a function-local static that is never changed, so the pointers factOf() hands out
// stay valid after the page is gone.
const std::map<std::string, PlayPuzzlePage::Fact>& facts() {
    static const std::map<std::string, PlayPuzzlePage::Fact> table = {
        {"100",
         {{"puzzle_animation_big_ice", "big_drop"},
          "Water takes about nine per cent more room when it freezes, which is why ice can split stone.",
          "fact01"}},
        {"200", {{"puzzle_animation_aliens"}, TEXT_200, "fact02"}},
        {"300",
         {{"puzzle_animation_stone_age"},
          "A cloud can weigh up to ten tons, spread over countless tiny drops and ice crystals.",
          "fact03"}},
        {"400",
         {{"puzzle_animation_fact_eskimo"},
          "Evaporation and condensation move heat around the planet: water is its main temperature regulator.",
          "fact04"}},
        {"500",
         {{"puzzle_animation_heavy_clouds"},
          "Ice is the main store of drinking water: frozen sea water holds very little salt.",
          "fact05"}},
        {"600",
         {{"puzzle_animation_favorable_climate"},
          "Through evaporation and condensation the amount of water on the planet has stayed the same for millions of "
          "years.",
          "fact06"}},
        {"700", {{"puzzle_animation_weight_of_water"}, TEXT_200, "fact07"}},
        {"800",
         {{"puzzle_animation_pinguin"}, "Ice is lighter than water, so it floats: icebergs drift across whole oceans.", ""}},
    };
    return table;
}
}  // namespace

PuzzleText::PuzzleText(const std::string& text) {
    auto box = MenuScreen::picture("puzzle_text", "PuzzleMenu");
    addChild(box);
    // The field is 20 narrower than the box and starts at 10, which leaves a margin of 10 on both
    // sides.
    field_ = MenuScreen::text(box->width() - 20, box->height(), text, "Bomba", 52);
    field_->setHAlign(display::HAlign::Center);
    field_->setVAlign(display::VAlign::Center);
    field_->setAutoScale(true);
    field_->setX(10);
    addChild(field_);
}

const PlayPuzzlePage::Fact* PlayPuzzlePage::factOf(const std::string& puzzleID) {
    auto it = facts().find(puzzleID);
    return it == facts().end() ? nullptr : &it->second;
}

PlayPuzzlePage::PlayPuzzlePage(std::string puzzleID) : OneAtATime("PlayPuzzlePage"), puzzleID_(std::move(puzzleID)) {}

void PlayPuzzlePage::start() {
    // A page constructed while another is open must not load, or it would ask for assets beside
    // the open instance.
    if (!isInstance()) return;
    const std::string id = puzzleID_;
    const Fact* fact = factOf(id);
    // Both actions capture the id and the table row by value rather than the page, because the
    // release may run after the page was closed in mid-load.
    loadGroup([id] { AssetsStorage::initPuzzleAsset(id); },
              [id, fact] {
                  if (!AssetsStorage::manager) return;
                  AssetsStorage::manager->removeTextureAtlas("EducationFact" + id);
                  if (fact)
                      for (const char* name : fact->skeletons) AssetsStorage::manager->removeObject(name);
              });
}

void PlayPuzzlePage::build() {
    // The frame, at the content's scale, fits across the screen with a margin at each side.
    auto frame = picture("puzzle_glow_frame", "PuzzleMenu");
    // The frame is measured before anything is scaled; its width at the content's scale plus both
    // margins is the width that must fit across the screen.
    const Panel panel = addPanel("standartBg", "Panels_2", frame->width() * CONTENT_SCALE + 2 * CONTENT_MARGIN);
    auto& group = panel.group;
    const float cx = panel.cx, cy = panel.cy;
    back_ = addPanelButton("buttons/paused_light", panel, 10, 10, [this] { close(); });

    auto content = display::makeSprite();
    content->setName("content");
    // The content's origin sits on the group's pivot, the middle of the screen, so the negative
    // offsets of the skeletons and the text below count from the centre of the frame.
    content->setPosition(cx, cy);
    centrePivot(*frame);
    frame->setTouchable(false);
    content->addChild(frame);
    const Fact* fact = factOf(puzzleID_);
    if (fact) {
        const std::string atlas = "EducationFact" + puzzleID_;
        for (const char* name : fact->skeletons) {
            auto data = AssetsStorage::getSkeletonData(name, atlas, "");
            if (!data) {
                // A skeleton without data is logged and skipped, and the rest of the page still
                // builds.
                AssetsStorage::removeSkeletonJson(name);
                engine::logLine("[PlayPuzzlePage] no skeleton \"" + std::string(name) + "\"");
                continue;
            }
            auto sk = std::make_shared<HeldSkeletonDisplay>(
                name, data, AssetsStorage::manager ? AssetsStorage::manager->getTextureAtlas(atlas) : nullptr);
            sk->setMeshRendering(puzzleID_ != "800");
            sk->setScale(0.5f);
            sk->setPosition(-352, -249);
            sk->setTouchable(false);
            sk->skeleton().setToSetupPose();
            // The one-shot track and the looped track over it start together.
            const bool big = std::string(name) == "big_drop";
            // Pages 300 and 800 loop a single animation, while 400 plays it once with "idle"
            // looping on track 1. The others play "start" once under the looped "idle", except
            // big_drop: on page 100 the big ice gets both tracks and the drop only "start".
            const bool loopOnly = puzzleID_ == "300" || puzzleID_ == "800";
            if (loopOnly) {
                sk->state().setAnimation(0, "animation", true);
            } else if (puzzleID_ == "400") {
                sk->state().setAnimation(0, "animation", false);
                sk->state().setAnimation(1, "idle", true);
            } else {
                sk->state().setAnimation(0, "start", false);
                if (!big) sk->state().setAnimation(1, "idle", true);
            }
            sk->advanceTime(0);
            if (auto* fw = display::Framework::current()) fw->juggler().add(sk);
            content->addChild(sk);
            skeletons_.push_back(sk);
        }
        text_ = std::make_shared<PuzzleText>(fact->text);
        // On page 800 the text is created at scale 0, so it is part of the content but takes up no
        // visible space.
        text_->setScale(puzzleID_ == "800" ? 0.f : 0.5f);
        text_->setPosition(-286, 131);
        content->addChild(text_);
    }
    content->setScale(CONTENT_SCALE);
    group->addChild(content);
    content_ = content;

    head_ = std::make_shared<MenuHead>();
    head_->placeTopRight();
    addChild(head_);
    // The test reads the first character of the voice name, so the name must not be null, and an
    // empty one leaves the head silent.
    if (fact && *fact->voice) head_->speak(fact->voice);
}

void PlayPuzzlePage::dispose() {
    if (isDisposed()) return;
    // Each skeleton leaves the juggler first so that it is not advanced once disposed, and its
    // listeners go before its tracks so that clearing the tracks calls none of them. All this
    // precedes OneAtATime::dispose(), which may release the atlas and the skeleton data they draw
    // from.
    for (auto& sk : skeletons_) {
        if (auto* fw = display::Framework::current()) fw->juggler().remove(sk.get());
        sk->state().clearAllListeners();
        sk->state().clearTracks();
        sk->removeFromParent(false);
        sk->dispose();
    }
    skeletons_.clear();
    text_.reset(), head_.reset(), back_.reset(), content_.reset();
    OneAtATime::dispose();
}

}  // namespace tristate
