#pragma once
// The fact page of an assembled puzzle picture, over the gallery: the fact's
// skeletal animation in a glowing frame, a text box with the fact and the
// professor's head reading it aloud. Its group is the fact's folder of skeleton
// files and the atlas "EducationFact" + id; closing releases both (once they
// have loaded) and stops a voice line that is still playing.
#include <memory>
#include <string>
#include <vector>

#include "UIControls/menu/MenuScreen.h"

namespace tristate {

class HeldSkeletonDisplay;
class MenuHead;

// The fact's text box: the box picture and a text that shrinks until it fits.
class PuzzleText : public engine::display::Sprite {
public:
    explicit PuzzleText(const std::string& text);
    engine::display::TextField* field() const { return field_.get(); }

private:
    std::shared_ptr<engine::display::TextField> field_;
};

class PlayPuzzlePage : public OneAtATime<PlayPuzzlePage> {
public:
    struct Fact {
        std::vector<const char*> skeletons;  // bottom to top
        const char* text;
        const char* voice;  // "" for none
    };
    // The fact of a picture id; null for an id outside "100" to "800".
    static const Fact* factOf(const std::string& puzzleID);

    // The scale of the frame, animation and text group, and the room (background units)
    // kept at each side of the frame where the screen is too narrow for it.
    static constexpr float CONTENT_SCALE = 1.2f;
    static constexpr float CONTENT_MARGIN = 10;

    explicit PlayPuzzlePage(std::string puzzleID = "100");
    void start();
    const std::string& puzzleID() const { return puzzleID_; }
    int skeletonCount() const { return static_cast<int>(skeletons_.size()); }
    HeldSkeletonDisplay* skeleton(int i) const { return skeletons_[static_cast<std::size_t>(i)].get(); }
    PuzzleText* textBox() const { return text_.get(); }
    MenuHead* head() const { return head_.get(); }
    engine::display::Button* backButton() const { return back_.get(); }
    engine::display::DisplayObject* content() const { return content_.get(); }
    void dispose() override;

protected:
    void build() override;

private:
    std::string puzzleID_;
    std::vector<std::shared_ptr<HeldSkeletonDisplay>> skeletons_;
    std::shared_ptr<PuzzleText> text_;
    std::shared_ptr<MenuHead> head_;
    engine::display::ButtonPtr back_;
    engine::display::SpritePtr content_;
};

}  // namespace tristate
