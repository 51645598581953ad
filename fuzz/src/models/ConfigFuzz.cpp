// The configuration binder takes any document: it binds what it understands,
// and every query answers within its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/Log.h"
#include "models/ConfigModel.h"
#include "models/data/GameCupType.h"

using tristate::ConfigModel;

namespace {
// Runs the per-level queries for one id, which the document may lack, since the caller also passes
// fixed ids. Results without a range to check are discarded, so those calls only have to return.
void checkLevel(const ConfigModel& config, const std::string& id) {
    (void)config.getLevelArtName(id);
    (void)config.hasLevelSmallLight(id);
    (void)config.hasLevelBoosters(id);
    (void)config.getNormalGameCupConfig(id);
    (void)config.getSmallLightGameCupConfig(id);
    if (!std::isfinite(config.getLevelSmallLightTime(id))) __builtin_trap();
    (void)config.getLevelSmallLightCount(id);
    // Zero, ordinary, huge, negative and NaN times meet two named modes and the unlisted "x": 5 *
    // 3 = 15 cup queries per id, each of which must land in 0..3.
    for (double time : {0.0, 20.0, 1e9, -5.0, std::nan("")})
        for (std::string_view mode : {"NormalGameMode", "SmallLightGameMode", "x"}) {
            int cup = tristate::GameCupType::getNowCupType(config, id, mode, time);
            if (cup < 0 || cup > 3) __builtin_trap();
        }
    (void)config.puzzle.getPuzzleID(id, 1);
    (void)config.puzzle.getPuzzlePartsByLevel(id);
    (void)config.puzzle.getPartsByLevel(id);
    (void)config.puzzle.getLevelByPuzzlePartID(id);
    if (config.puzzle.getCountPuzzlePartsByLevel(id) > 3) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression turns the log echo off once, on the first input.
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ConfigModel config;
    config.setData(ConfigModel::parseDocument(text));
    config.setData(ConfigModel::parseDocument(text));  // binding twice must hold up too

    if (config.blocker.count != static_cast<int>(config.blocker.items.size())) __builtin_trap();
    if (config.questions.count != static_cast<int>(config.questions.items.size())) __builtin_trap();
    // These types must hold even when the text does not parse; the loop over levelsParam below
    // calls it.key(), which needs an object.
    if (!config.internalBanner.is_array() || !config.levelsParam.is_object()) __builtin_trap();
    const auto& puzzles = config.puzzle.puzzles();
    // Strictly ascending, so a repeat such as 3, 3 traps too; empty and one-element lists pass.
    for (std::size_t i = 1; i < puzzles.size(); ++i)
        if (puzzles[i - 1] >= puzzles[i]) __builtin_trap();
    for (const auto& item : config.blocker.items) (void)config.blocker.getBlockerByLevel(item.lvl);
    for (const auto& item : config.questions.items) (void)config.questions.getQuestionDataByID(item.id);

    // The cap of 64 bounds the work a document with many levels can cause.
    int checked = 0;
    for (auto it = config.levelsParam.begin(); it != config.levelsParam.end() && checked < 64; ++it, ++checked)
        checkLevel(config, it.key());
    // These ids run whatever the document holds, so the queries also meet absent levels and an
    // empty id.
    for (const char* id : {"1", "6", "80", "0", ""}) checkLevel(config, id);
    return 0;
}
