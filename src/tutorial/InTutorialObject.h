#pragma once
// One picture of a tutorial or hint step, as the step layer reader found it in
// the level document: a texture of the "Tutorial" atlas, or (image name
// "animBase") a looping skeleton animation. The record owns the picture it makes
// when its step shows: whoever releases it first (the step's teardown or the
// record's dispose) releases it, and the other finds nothing left, so a picture
// and its skeleton reference are released exactly once.
#include <memory>
#include <optional>
#include <string>

#include "Options.h"
#include "events/EventCallback.h"

namespace engine::display {
class DisplayObject;
class Image;
}  // namespace engine::display

namespace tristate {

class HeldSkeletonDisplay;

class InTutorialObject {
public:
    static constexpr std::string_view ATLAS = "Tutorial";
    static constexpr float ANIM_SCALE = 0.75f;

    // Records made so far (never lowered); the free list stays empty and
    // getInTutorialObject always makes a new record.
    inline static int allCount = 0;
    inline static int pullCount = 0;
    static std::shared_ptr<InTutorialObject> getInTutorialObject() { return std::make_shared<InTutorialObject>(); }
    static void resetStatics() { allCount = pullCount = 0; }

    // Registers the record's pause pair with the level's pause registry.
    InTutorialObject();
    ~InTutorialObject();
    InTutorialObject(const InTutorialObject&) = delete;
    InTutorialObject& operator=(const InTutorialObject&) = delete;

    int i = 0;
    std::optional<std::string> animId;
    std::string graphName;
    std::string nameObj;
    Options::Vector offset, size;
    Options::Matrix matrix;

    // The placed picture (made by makePicture), or null.
    const std::shared_ptr<engine::display::Image>& image() const { return image_; }
    const std::shared_ptr<HeldSkeletonDisplay>& anim() const { return anim_; }

    struct Placed {
        double x = 0, y = 0, rotation = 0, signX = 1, signY = 1;
    };
    // Where the picture goes: the element's offset turned by its matrix's rotation
    // about its top-left corner, mirrored by the matrix's signs. Finite for every
    // matrix (c = d = 0 gives no rotation); a non-finite result is nullopt.
    std::optional<Placed> placement() const;
    // Makes and places the picture; null when the record has no graphName, its
    // texture or skeleton animation is missing, or it was made already.
    std::shared_ptr<engine::display::DisplayObject> makePicture();
    // Takes the picture off its parent and releases it (and the skeleton reference
    // that making it took); nothing when there is none.
    void releasePicture();
    void dispose();
    bool isDisposed() const { return disposed_; }

private:
    std::shared_ptr<engine::display::Image> image_;
    std::shared_ptr<HeldSkeletonDisplay> anim_;
    EventCallback pause_, resume_;
    bool disposed_ = false;
};

}  // namespace tristate
