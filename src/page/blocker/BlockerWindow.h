#pragma once
// The star gate's quiz window over the level map, one at a time (static inst).
// It loads the quiz atlas behind the loading overlay, then shows a touch-proof
// backdrop, the quiz and a back button. Answering its last question opens the
// gate (BlockerManager::onQuizComplete); the back button and the back key close it.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "events/EventCallback.h"

namespace tristate {

class BlockerItemData;
class BlockerQuestions;
class QuestionData;

class BlockerWindow : public engine::display::Sprite {
public:
    // The open window, or null. create() does nothing while one exists.
    inline static BlockerWindow* inst = nullptr;
    static std::shared_ptr<BlockerWindow> create(const BlockerItemData& gate);
    ~BlockerWindow() override;
    // Open for the back key: the window exists and is on the display.
    static bool isOpen() { return inst && inst->parent() != nullptr; }

    const std::string& gateID() const { return _gateID; }
    bool built() const { return _built; }
    BlockerQuestions* questions() const { return _questions.get(); }
    // Takes the window off its parent, disposes it and clears inst.
    void close();
    void dispose() override;
    static void resetStatics();

private:
    explicit BlockerWindow(std::string gateID) : _gateID(std::move(gateID)) {}
    void open(std::vector<const QuestionData*> questions);
    void build();

    std::string _gateID;
    std::vector<const QuestionData*> _list;
    std::shared_ptr<BlockerQuestions> _questions;
    EventCallback _onLoaded;
    bool _built = false, _closed = false;
    // Holds the window while it is open, also before its opener puts it on a layer.
    inline static std::shared_ptr<BlockerWindow> held_;
};

}  // namespace tristate
