#pragma once
// One puzzle picture of the gallery and its nine piece covers.
//
// PuzzleView: the preview "preview_" + picture id, the glow under the covers,
// the covers (only while the picture is not assembled), the frame over them and
// the label "new" (assembled and its fact page never opened). An assembled
// picture shows no covers, glow or frame.
//
// PuzzlePartView: cover k (1 to 9, three rows of three) of piece picture id + k.
// Its state is decided once, when built: "open" (the piece is won: the cover is
// clear), "available" (its level is reached: a grey cover with a button that
// opens that level on the map) or "close" (a grey cover). A piece that no
// configuration entry lists has no level and stays "close".
#include <memory>
#include <string>

#include "com/utility/LevelRef.h"
#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

class PuzzlePartView : public engine::display::Sprite {
public:
    static constexpr const char* OPEN = "open";
    static constexpr const char* AVAILABLE = "available";
    static constexpr const char* CLOSE = "close";
    static constexpr std::uint32_t GREY = 0xC0C0C0;

    // pictureW and pictureH: the preview's size, to find the cover's slice.
    PuzzlePartView(int k, const std::string& pictureID, float pictureW, float pictureH);
    const std::string& state() const { return state_; }
    const std::string& partID() const { return partID_; }
    // The piece's level ("0" when no entry lists it).
    const std::string& level() const { return level_; }
    engine::display::Button* playButton() const { return button_.get(); }
    engine::display::DisplayObject* cover() const { return cover_.get(); }
    void onPlayLevel();
    void dispose() override;

private:
    int k_;
    std::string pictureID_, partID_, level_, state_;
    LevelRef playLevel_;
    std::shared_ptr<engine::display::DisplayObject> cover_;
    engine::display::ButtonPtr button_;
};

class PuzzleView : public engine::display::Sprite {
public:
    explicit PuzzleView(std::string pictureID);
    // Nine pieces won (the stored record holds picture id + 1 to 9).
    static bool isAssembled(const std::string& pictureID);
    // Assembled and its fact page never opened.
    static bool isAssembledNew(const std::string& pictureID);

    const std::string& pictureID() const { return pictureID_; }
    engine::display::DisplayObject* labelNew() const { return labelNew_.get(); }
    void hideLabelNew();
    int coverCount() const { return static_cast<int>(parts_.size()); }
    PuzzlePartView* part(int k) const { return parts_[static_cast<std::size_t>(k - 1)].get(); }
    engine::display::DisplayObject* glow() const { return glow_.get(); }
    engine::display::DisplayObject* frame() const { return frame_.get(); }
    void dispose() override;

private:
    std::string pictureID_;
    std::vector<std::shared_ptr<PuzzlePartView>> parts_;
    std::shared_ptr<engine::display::DisplayObject> glow_, frame_, labelNew_;
};

}  // namespace tristate
