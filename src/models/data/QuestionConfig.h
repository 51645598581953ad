#pragma once
// The quiz-question section: an object of question id -> question. Items
// follow the section's key order.
#include <string_view>
#include <vector>

#include "models/data/BaseVO.h"
#include "models/data/QuestionData.h"

namespace tristate {

class QuestionConfig : public BaseVO {
public:
    void setData(const Json& data) override;

    // The first question with that id, or null.
    const QuestionData* getQuestionDataByID(std::string_view id) const;

    std::vector<QuestionData> items;
    int count = 0;

protected:
    std::string_view recordName() const override { return "QuestionConfig"; }
};

}  // namespace tristate
