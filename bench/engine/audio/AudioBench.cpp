// Costs of the sound library on the frame thread: a load call (the decode
// runs on the loader thread), one frame of the clock with many instances,
// and the decode that the loader thread takes off the frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/runtime/Log.h"

using namespace engine::audio;

namespace {

const std::string kLoop = std::string(TRISTATE_SAMPLE_ASSETS) + "/assets/sounds/QM_05.2016_Laboratory_02 LOOP.mp3";

std::unique_ptr<AudioBackend> deviceOrSilent() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::setLogEcho(false);
    return openAudioBackend();
}

void BM_LoadCallOnTheFrameThread(benchmark::State& state) {
    SoundLibrary lib(deviceOrSilent());
    int i = 0;
    // The loader falls behind at once; the library drops the queued decodes when it goes.
    for (auto _ : state) lib.music().load(kLoop, "Loop" + std::to_string(i++ % 64));
}
BENCHMARK(BM_LoadCallOnTheFrameThread);

void BM_DecodeOnTheLoaderThread(benchmark::State& state) {
    auto backend = deviceOrSilent();
    for (auto _ : state) {
        auto result = backend->decode(kLoop);
        benchmark::DoNotOptimize(result.clip);
    }
    state.SetLabel(backend->name());
}
BENCHMARK(BM_DecodeOnTheLoaderThread)->Unit(benchmark::kMillisecond);

void BM_FrameWithPlayingInstances(benchmark::State& state) {
    SoundLibrary lib(std::make_unique<SilentBackend>());
    lib.sounds().load(kLoop, "Loop");
    lib.waitForLoads();
    std::vector<SoundInstancePtr> playing;
    for (int i = 0; i < state.range(0); ++i)
        playing.emplace_back(lib.sounds().playLoop("Loop", 1, i * 10.0))->fadeFrom(0, 1, 1e9, false);
    for (auto _ : state) lib.advance(1000.0 / 30);
}
BENCHMARK(BM_FrameWithPlayingInstances)->Arg(8)->Arg(64)->Arg(256);

}  // namespace
