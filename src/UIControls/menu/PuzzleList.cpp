/*
 * Turns picture ids into gallery pages in the order given; page() casts without a check because
 * setData() fills the row with PuzzlePageView objects.
 */
#include "UIControls/menu/PuzzleList.h"

#include <string>

#include "UIControls/menu/PuzzlePageView.h"

namespace tristate {

void PuzzleList::setData(const std::vector<int>& pictureIDs) {
    std::vector<engine::display::DisplayObjectPtr> pages;
    for (int id : pictureIDs) pages.push_back(std::make_shared<PuzzlePageView>(std::to_string(id)));
    setItems(std::move(pages));
}

PuzzlePageView* PuzzleList::page(int i) const { return static_cast<PuzzlePageView*>(item(i)); }

}  // namespace tristate
