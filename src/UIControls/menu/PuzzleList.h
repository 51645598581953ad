#pragma once
// The gallery's sliding row of pages, one per configured picture in ascending order.
#include <vector>

#include "UIControls/menu/SlidingRow.h"

namespace tristate {

class PuzzlePageView;

class PuzzleList : public SlidingRow {
public:
    void setData(const std::vector<int>& pictureIDs);
    PuzzlePageView* page(int i) const;
};

}  // namespace tristate
