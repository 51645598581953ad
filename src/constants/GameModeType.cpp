/*
 * Turns a mode into its layer suffix, asking a replaceable callback for the current mode.
 */
#include "constants/GameModeType.h"

namespace tristate {

namespace {
std::function<std::string()>& modeSource() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

std::string_view GameModeType::getLayerNameEnd(std::string_view mode) { return mode == SMALL_LIGHT ? "SL" : ""; }

std::string_view GameModeType::nowLayerNameEnd() {
    auto& source = modeSource();
    // The returned view points at a literal, so it outlives the temporary text from source().
    return source ? getLayerNameEnd(source()) : std::string_view{};
}

void GameModeType::setCurrentModeSource(std::function<std::string()> source) { modeSource() = std::move(source); }

void GameModeType::resetStatics() { modeSource() = nullptr; }

}  // namespace tristate
