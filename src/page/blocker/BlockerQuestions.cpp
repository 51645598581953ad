/*
 * Runs a quiz of one question at a time: a plate with the question above four answer rows. A tap
 * travels from the row's StationaryTouch through its callback to BlockerQuestions::onAnswer, which
 * compares the ids and changes the row's look. A wrong answer leaves the question open for another
 * try; a right one leads to the next question after a second or, on the last, dispatches COMPLETE.
 * Rows and quiz are made through create(), and setData has to follow before a tap can count.
 */
#include "page/blocker/BlockerQuestions.h"

#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "engine/display/Tween.h"
#include "engine/runtime/Trace.h"
#include "managers/touchManager/StationaryTouch.h"
#include "models/data/QuestionData.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace display = engine::display;

namespace {

constexpr const char* ATLAS = "Blocker";

std::shared_ptr<display::Image> picture(const char* name, float w, float h) {
    auto t = AssetsStorage::getTextureFromAtlasOfManager(name, ATLAS);
    // If the atlas has no such texture, a transparent one of the given size takes its place, so
    // the layout keeps its measures.
    auto image = std::make_shared<display::Image>(t ? t : display::Texture::fromColor(w, h, 0x00000000));
    image->setName(name);
    return image;
}

std::string idText(const engine::formats::Value& v) {
    // Ids may be strings or whole numbers in the data: both "3" and 3 become "3", so they compare
    // equal to the question's answer string. Null gives an empty string.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return std::to_string(v.get<long long>());
    return v.is_null() ? std::string() : v.dump();
}

display::Juggler* juggler() {
    auto* fw = display::Framework::current();
    // Null without a framework; the callers then apply their change at once instead of over time.
    return fw ? &fw->juggler() : nullptr;
}

// The quiz texts: the main font, dark on the light plates.
std::shared_ptr<display::TextField> quizText(float w, float h, float size) {
    auto field = std::make_shared<display::TextField>(w, h, "", "Gretoon", size, 0x1D3C5A);
    field->setHAlign(display::HAlign::Center);
    field->setVAlign(display::VAlign::Center);
    field->setAutoScale(true);
    field->setTouchable(false);
    return field;
}

}  // namespace

// ---- one look --------------------------------------------------------------------

BlockerAnswerState::BlockerAnswerState(const std::string& type) : _type(type) {
    // The three looks share one layout and differ only in their pictures. The 30-high dots sit at
    // y 31, the middle of the 92-high bar: (92 - 30) / 2 = 31.
    const char* dot = type == TRUE_STATE ? "dot_03" : type == FALSE_STATE ? "dot_02" : "dot_01";
    const char* bar = type == TRUE_STATE ? "rectangle_04" : type == FALSE_STATE ? "rectangle_03" : "rectangle_02";
    auto left = picture(dot, 30, 30);
    left->setPosition(0, 31);
    addChild(left);
    auto middle = picture(bar, 650, 92);
    middle->setPosition(33, 0);
    addChild(middle);
    auto right = picture(dot, 30, 30);
    right->setPosition(687, 31);
    addChild(right);
    // The looks take the touches on the row; its text takes none.
}

void BlockerAnswerState::fadeTo(float alpha) {
    auto* j = juggler();
    if (!j) {
        setAlpha(alpha);
        return;
    }
    // A fade still running is dropped first, or two tweens would pull the alpha in different
    // directions. The new one starts from the alpha reached so far.
    j->removeTweens(this);
    auto tween = display::Tween::create(self(), 0.5);
    tween->fadeTo(alpha);
    j->add(tween);
}

void BlockerAnswerState::show() { fadeTo(1); }
void BlockerAnswerState::hide() { fadeTo(0); }

void BlockerAnswerState::hideNow() {
    // The running fade has to go too, since it would overwrite the zero on its next step.
    if (auto* j = juggler()) j->removeTweens(this);
    setAlpha(0);
}

void BlockerAnswerState::dispose() {
    // The juggler must let go of the fade before the sprite is disposed, or it would go on
    // changing a dead object.
    if (auto* j = juggler()) j->removeTweens(this);
    display::Sprite::dispose();
}

// ---- question plate --------------------------------------------------------------

QuestionText::QuestionText() {
    addChild(picture("rectangle_01", 711, 156));
    _text = quizText(677, 118, 40);
    // Centres the text on the plate: 711 - 677 leaves 17 on each side, 156 - 118 leaves 19 above
    // and below.
    _text->setPosition(17, 19);
    addChild(_text);
}

void QuestionText::setText(const std::string& value) { _text->setText(value); }
const std::string& QuestionText::text() const { return _text->text(); }

// ---- answer row ------------------------------------------------------------------

std::shared_ptr<BlockerAnswer> BlockerAnswer::create(OnAnswer onAnswer) {
    // build() needs self(), which works only once a shared pointer owns the row, so it cannot run
    // in the constructor.
    auto row = std::shared_ptr<BlockerAnswer>(new BlockerAnswer(std::move(onAnswer)));
    row->build();
    return row;
}

BlockerAnswer::BlockerAnswer(OnAnswer onAnswer) : _onAnswer(std::move(onAnswer)) {}
BlockerAnswer::~BlockerAnswer() = default;

void BlockerAnswer::build() {
    _normal = std::make_shared<BlockerAnswerState>(BlockerAnswerState::NORMAL);
    _true = std::make_shared<BlockerAnswerState>(BlockerAnswerState::TRUE_STATE);
    _false = std::make_shared<BlockerAnswerState>(BlockerAnswerState::FALSE_STATE);
    // All three looks lie on top of each other and change by fading; the text is added last to
    // stay above them.
    addChild(_normal);
    addChild(_true);
    addChild(_false);
    _true->hideNow();
    _false->hideNow();
    _text = quizText(635, 78, 34);
    _text->setPosition(49, 14);
    addChild(_text);
    _touch = std::make_unique<StationaryTouch>(self(), 20);
    // The row owns _touch, so a strong pointer in its listener would form a cycle and the row
    // would not be freed.
    std::weak_ptr<display::DisplayObject> weak = self();
    _touch->addEventListener(StationaryTouch::TOUCH, [weak](display::Event&) {
        if (auto s = weak.lock()) static_cast<BlockerAnswer*>(s.get())->tap();
    });
}

void BlockerAnswer::setData(const engine::formats::Value& data) {
    // The whole value is kept because answerId() reads the id from it later. A text that is absent
    // or no string shows as empty.
    _data = data;
    _text->setText(data.is_object() && data.contains("text") && data["text"].is_string() ? data["text"].get<std::string>()
                                                                                         : std::string());
}

std::string BlockerAnswer::answerId() const { return _data.is_object() && _data.contains("id") ? idText(_data["id"]) : ""; }

void BlockerAnswer::showNormal() {
    _look = BlockerAnswerState::NORMAL;
    _normal->show();
    _true->hide();
    _false->hide();
}

void BlockerAnswer::showTrue() {
    _look = BlockerAnswerState::TRUE_STATE;
    // The false look is not hidden here: within one question a row is either right or wrong, and
    // showNormal clears both before the next.
    _normal->hide();
    _true->show();
}

void BlockerAnswer::showFalse() {
    _look = BlockerAnswerState::FALSE_STATE;
    _normal->hide();
    _false->show();
}

void BlockerAnswer::tap() {
    if (_onAnswer) _onAnswer(*this);
}

void BlockerAnswer::dispose() {
    // Touch and callback go before the sprite, so a late tap finds no one to call.
    if (_touch) _touch->destroy();
    _onAnswer = nullptr;
    display::Sprite::dispose();
}

// ---- the quiz --------------------------------------------------------------------

std::shared_ptr<BlockerQuestions> BlockerQuestions::create() {
    auto quiz = std::shared_ptr<BlockerQuestions>(new BlockerQuestions());
    quiz->build();
    return quiz;
}

BlockerQuestions::~BlockerQuestions() = default;

void BlockerQuestions::build() {
    addChild(picture("screen", 912, 720));
    _plate = std::make_shared<QuestionText>();
    _plate->setPosition(105, 112);
    addChild(_plate);
    std::weak_ptr<display::DisplayObject> weak = self();
    for (float y : {252.f, 348.f, 447.f, 543.f}) {
        // The rows are held by the quiz, so their callback refers back to it weakly.
        auto row = BlockerAnswer::create([weak](BlockerAnswer& r) {
            if (auto s = weak.lock()) static_cast<BlockerQuestions*>(s.get())->onAnswer(r);
        });
        row->setPosition(101, y);
        addChild(row);
        _rows.push_back(row);
    }
}

void BlockerQuestions::setData(std::vector<const QuestionData*> questions) {
    // Only pointers are stored: the questions must be non-null and outlive the quiz.
    _questions = std::move(questions);
    _index = 0;
    showQuestion();
}

void BlockerQuestions::showQuestion() {
    // An empty list ends here, leaving the plate and rows as they were.
    if (_index < 0 || static_cast<std::size_t>(_index) >= _questions.size()) return;
    const QuestionData& q = *_questions[static_cast<std::size_t>(_index)];
    _plate->setText(q.question);
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const bool has = q.answers.is_array() && i < q.answers.size();
        _rows[i]->setVisible(has);  // a question with fewer answers leaves rows empty
        _rows[i]->setData(has ? q.answers[i] : engine::formats::Value());
        _rows[i]->showNormal();
    }
    engine::trace("quizQuestion", {{"question", q.id}, {"index", _index}});
}

void BlockerQuestions::onAnswer(BlockerAnswer& row) {
    if (_index < 0 || static_cast<std::size_t>(_index) >= _questions.size()) return;
    const QuestionData& q = *_questions[static_cast<std::size_t>(_index)];
    const bool right = row.answerId() == q.answer;
    engine::trace("quizAnswer", {{"question", q.id}, {"answer", row.answerId()}, {"right", right}});
    if (!right) {
        row.showFalse();
        return;
    }
    row.showTrue();
    // With three questions, index 0 gives 1 < 3 and moves on; index 2 gives 3 < 3, which fails, so
    // the quiz is complete.
    if (static_cast<std::size_t>(_index) + 1 < _questions.size()) {
        // Touches are off during the pause, so a second tap on the right row cannot schedule
        // another step and skip a question.
        setTouchable(false);
        auto step = [this] {
            setTouchable(true);
            nextQuestion();
        };
        if (auto* j = juggler()) _nextStep = j->subscribeDelayCall(step, 1.0);
        else step();
        return;
    }
    setTouchable(true);
    dispatchEventWith(COMPLETE);
}

void BlockerQuestions::nextQuestion() {
    ++_index;
    showQuestion();
}

void BlockerQuestions::dispose() {
    // The waiting step captures a raw `this`, so it is cancelled before anything is torn down.
    _nextStep.reset();
    _rows.clear();
    display::Sprite::dispose();
}

}  // namespace tristate
