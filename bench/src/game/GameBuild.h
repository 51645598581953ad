#pragma once
// The whole level build inside the running game, for the level benchmarks: each iteration
// replays the level (its groups stay loaded), and the level's own timers give the phases
// and the first physics step, in wall-clock time and in the frame thread's CPU time (the
// "cpu ..." counters, which the machine's load does not inflate). The first build, on a
// fresh data folder whose stores write their defaults during it, is reported apart
// ("first build+step ms"). Iteration time is the wall-clock build plus first step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "Options.h"
#include "bench/src/game/LevelRun.h"
#include "engine/physics/World.h"
#include "game/Game.h"

namespace benchlevel {

inline void gameBuild(benchmark::State& state, const char* level, const char* progress,
                      const std::filesystem::path& pack = TRISTATE_SAMPLE_ASSETS) {
    using tristate::Game;
    LevelRun run(level, "NormalGameMode", progress, pack);
    const auto firstStepped = [] {
        return Game::inst() && Game::inst()->built() && Game::inst()->buildTimes().contains("firstStep");
    };
    if (!run.untilBuilt() || !run.until(firstStepped, 30)) {
        state.SkipWithError("the level did not build");
        return;
    }
    // The build ("total") plus the first step.
    const auto buildAndStep = [](const engine::formats::Value& times) {
        return times.value("total", 0.0) + times.value("firstStep", 0.0);
    };
    state.counters["first build+step ms"] = buildAndStep(Game::inst()->buildTimes());
    state.counters["first cpu build+step ms"] = buildAndStep(Game::inst()->buildCpuTimes());
    std::map<std::string, double> sums;
    for (auto _ : state) {
        Game::onRestartGame();
        if (!run.until([] { return Game::inst() == nullptr; }, 5) || !run.until(firstStepped, 30)) {
            state.SkipWithError("the level did not rebuild");
            break;
        }
        const auto& times = Game::inst()->buildTimes();
        for (auto it = times.begin(); it != times.end(); ++it) sums[it.key()] += it.value().get<double>();
        const double ms = buildAndStep(times);
        sums["build+step"] += ms;
        sums["cpu build+step"] += buildAndStep(Game::inst()->buildCpuTimes());
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations() ? state.iterations() : 1);
    for (const auto& [phase, sum] : sums) state.counters[phase + " ms"] = sum / n;
    if (tristate::Options::space) state.counters["bodies"] = double(tristate::Options::space->bodies().size());
}

}  // namespace benchlevel
