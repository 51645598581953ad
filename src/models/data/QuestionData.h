#pragma once
// One quiz question: the text shown, the id of the right answer and the
// answers ({"id", "text"} objects; the quiz shows the first four).
#include <string>

#include "models/data/BaseVO.h"

namespace tristate {

class QuestionData : public BaseVO {
public:
    QuestionData(std::string questionId, int position) : id(std::move(questionId)), index(position) {}

    std::string id;
    int index = 0;
    std::string question;
    std::string answer;
    Json answers = Json::array();

protected:
    std::vector<Field> fields() override {
        return {{"id", &id}, {"index", &index}, {"question", &question}, {"answer", &answer}, {"answers", ArrayField{&answers}}};
    }
    std::string_view recordName() const override { return "QuestionData"; }
};

}  // namespace tristate
