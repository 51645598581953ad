#pragma once
// The puzzle gallery: one page per puzzle picture with its piece covers, moved by
// horizontal swipes anywhere on the screen or by the row of page dots. Opened from
// the map's puzzle button ("": closing it opens the map again) or from the win
// window's puzzle bubble ("winWindow": closing it returns to the win window,
// and early in the game a voice tutorial with a pointing finger plays).
#include <memory>
#include <string>

#include "UIControls/menu/MenuScreen.h"

namespace tristate {

class GestureSwipe;
class HeldSkeletonDisplay;
class MenuHead;
class PuzzleIndicator;
class PuzzleList;

class PuzzleMenu : public OneAtATime<PuzzleMenu> {
public:
    static constexpr const char* FROM_WIN_WINDOW = "winWindow";
    static constexpr int TUTORIAL_LEVEL_LIMIT = 9;

    explicit PuzzleMenu(std::string from = "");
    // Second phase: asks for the gallery's group and starts the swipe recogniser.
    void start();
    // Back button and back key: opens the map unless opened from the win window
    // (once the gallery's assets are released, when they are still loading).
    void close();
    // A cover's play-level button: the gallery goes at once, without the map step.
    void closeWithoutMap() { OneAtATime::close(); }
    void hideTutorial();

    const std::string& from() const { return from_; }
    bool tutorialShown() const { return tutorial_; }
    PuzzleList* list() const { return list_.get(); }
    PuzzleIndicator* dots() const { return dots_.get(); }
    MenuHead* head() const { return head_.get(); }
    GestureSwipe* swipe() const { return swipe_.get(); }
    engine::display::Button* backButton() const { return back_.get(); }
    void dispose() override;

protected:
    void build() override;

private:
    void showTutorial();
    void showFinger(float x, float y);
    bool takesSwipes() const;

    std::string from_;
    bool tutorial_ = false;
    std::shared_ptr<GestureSwipe> swipe_;
    std::shared_ptr<PuzzleList> list_;
    std::shared_ptr<PuzzleIndicator> dots_;
    std::shared_ptr<MenuHead> head_;
    std::shared_ptr<HeldSkeletonDisplay> finger_;
    engine::display::ButtonPtr back_;
};

}  // namespace tristate
