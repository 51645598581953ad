#pragma once
// The star gate's quiz: one question with four answer rows at a time, answered
// by a tap. A wrong row turns red and the player may tap again; a right one turns
// green, and after 1 s without touches the next question shows; a right answer
// to the last question raises "complete" (a display-framework event, no data).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/TextField.h"
#include "engine/formats/Value.h"
#include "events/Subscription.h"

namespace tristate {

class QuestionData;
class StationaryTouch;

// One look of an answer row: a left dot, a bar and a right dot.
class BlockerAnswerState : public engine::display::Sprite {
public:
    static constexpr const char* NORMAL = "normal";
    static constexpr const char* TRUE_STATE = "true";
    static constexpr const char* FALSE_STATE = "false";
    explicit BlockerAnswerState(const std::string& type);
    const std::string& type() const { return _type; }
    // Alpha to 1 (show) or 0 (hide) over 0.5 s on the display framework's clock; hideNow at once.
    void show();
    void hide();
    void hideNow();
    void dispose() override;

private:
    void fadeTo(float alpha);
    std::string _type;
};

class QuestionText : public engine::display::Sprite {
public:
    QuestionText();
    void setText(const std::string& value);
    const std::string& text() const;

private:
    std::shared_ptr<engine::display::TextField> _text;
};

class BlockerAnswer : public engine::display::Sprite {
public:
    using OnAnswer = std::function<void(BlockerAnswer&)>;
    static std::shared_ptr<BlockerAnswer> create(OnAnswer onAnswer);
    ~BlockerAnswer() override;
    void setData(const engine::formats::Value& data);
    const engine::formats::Value& data() const { return _data; }
    std::string answerId() const;
    void showNormal();
    void showTrue();
    void showFalse();
    // The look that shows now (its alpha target), for tests and the trace.
    const std::string& look() const { return _look; }
    // A tap on the row (the recogniser calls it).
    void tap();
    void dispose() override;

private:
    explicit BlockerAnswer(OnAnswer onAnswer);
    void build();
    OnAnswer _onAnswer;
    engine::formats::Value _data;
    std::shared_ptr<BlockerAnswerState> _normal, _true, _false;
    std::shared_ptr<engine::display::TextField> _text;
    std::unique_ptr<StationaryTouch> _touch;
    std::string _look = BlockerAnswerState::NORMAL;
};

class BlockerQuestions : public engine::display::Sprite {
public:
    static constexpr const char* COMPLETE = "complete";
    static std::shared_ptr<BlockerQuestions> create();
    ~BlockerQuestions() override;
    void setData(std::vector<const QuestionData*> questions);
    void showQuestion();
    void nextQuestion();
    int index() const { return _index; }
    const std::vector<std::shared_ptr<BlockerAnswer>>& rows() const { return _rows; }
    QuestionText* plate() const { return _plate.get(); }
    void onAnswer(BlockerAnswer& row);
    void dispose() override;

private:
    BlockerQuestions() = default;
    void build();
    std::vector<const QuestionData*> _questions;
    int _index = 0;
    std::shared_ptr<QuestionText> _plate;
    std::vector<std::shared_ptr<BlockerAnswer>> _rows;
    Subscription _nextStep;  // the pause before the next question
};

}  // namespace tristate
