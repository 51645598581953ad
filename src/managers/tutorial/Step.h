#pragma once
// One step of a tutorial or hint chain: its pictures (in a container added to the
// machine's picture layer), an optional trigger box, the controls' lock it sets
// and the gameplay events that complete it. Its status only moves forward:
//   "readyToUse" (made) -> "use" (pictures shown and faded in, trigger box placed,
//   controls locked or unlocked) -> "done" (faded out over 0.5 s, then disposed)
//   -> "dispose" (pictures, box, rect model and container released).
// Assigning a status runs its actions once, only when the status changes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/formats/Value.h"
#include "events/EventCallback.h"

namespace engine::display {
class Tween;
}

namespace tristate {

class InTutorialObject;
class RectModelNew;
class StepController;
class TriggerBoxPhysic;

class Step {
public:
    using Records = std::vector<std::shared_ptr<InTutorialObject>>;
    static constexpr double FADE_TIME = 0.5;
    static constexpr double ON_OFF_FADE_TIME = 0.25;

    Step(std::string name, std::optional<Records> records, std::shared_ptr<RectModelNew> rectModel, engine::formats::Value param,
         std::optional<std::vector<std::string>> events, std::unique_ptr<StepController> controller);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    std::string name;
    engine::formats::Value param;  // null: the step has no trigger rect
    std::shared_ptr<RectModelNew> rectModel;
    std::unique_ptr<TriggerBoxPhysic> triggerBoxPhysic;
    std::optional<Records> inTutorialObjectArr;
    std::optional<std::vector<std::string>> completeEventNameArr;
    engine::display::SpritePtr visual;
    Step* prev = nullptr;
    Step* next = nullptr;

    StepController* controller() const { return controller_.get(); }
    void setController(std::unique_ptr<StepController> controller);

    std::string_view status() const { return status_; }
    void setStatus(std::string_view status);

    // Fade the pictures out (hide) or back in (show) over 0.25 s; only while in use.
    void hide();
    void show();
    // Bound once per step, so a machine can add and remove them as listeners.
    const EventCallback& hideCallback() const { return hide_; }
    const EventCallback& showCallback() const { return show_; }

    // The flags of the step's trigger params: the lock test ("isLock", "isLeftLock",
    // "isRightLock": true, a non-zero number, or a text that is neither "false" nor
    // reads as 0) and the on/off test ("isOnOff": the same, but "false" is set).
    bool isLock() const;
    bool isLeftLock() const;
    bool isRightLock() const;
    bool isOnOff() const;
    static bool lockTest(const engine::formats::Value& param, const char* key);
    static bool onOffTest(const engine::formats::Value& param, const char* key);

    // Releases everything (status "dispose"), drops the links, the lists and the controller.
    void dispose();

    // Called after each status change (the machine traces it).
    std::function<void(Step&)> onStatus;

private:
    void use();
    void done();
    void release();
    void fadeTo(double alpha, double time, std::function<void()> then = {});
    void stopFade();

    std::unique_ptr<StepController> controller_;
    std::string status_;
    std::shared_ptr<engine::display::Tween> fade_;
    EventCallback hide_, show_;
};

}  // namespace tristate
