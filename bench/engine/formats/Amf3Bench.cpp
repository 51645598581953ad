/*
 * Measures decoding and encoding of one generated AMF3 document, reporting throughput in bytes of
 * the encoded form. Both benchmarks draw on the same bytes, which are built once, before either
 * timed loop starts; the encoder's input is the tree decoded from them.
 */
#include <benchmark/benchmark.h>

#include "engine/formats/Amf3.h"

using engine::formats::Value;

namespace {

// A floor cache of about 1 MB: {"floor": [...], "sponge": [...], "dirtyDeath": [...]}, each a
// polygon array of convex polygons with 3 to 8 [x, y] vertices, reals and whole numbers mixed.
const std::vector<std::uint8_t>& floorCache() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::uint8_t> bytes = [] {
        Value cache = Value::object();
        std::uint32_t seed = 12345;
        // A linear congruential step whose unsigned arithmetic wraps at 32 bits. The fixed seed
        // makes the document the same on each run, and adding or reordering a call changes all
        // values after it.
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (const char* key : {"floor", "sponge", "dirtyDeath"}) {
            Value polygons = Value::array();
            for (int p = 0; p < 3470; ++p) {
                Value polygon = Value::array();
                // The remainder is 0 to 5, which gives the 3 to 8 vertices.
                int n = 3 + static_cast<int>(next() % 6);
                for (int v = 0; v < n; ++v) {
                    // A remainder of 0 picks whole numbers; otherwise dividing by 100.0 gives
                    // reals with up to two decimals, such as 123456 to 1234.56.
                    if (next() % 4 == 0)
                        polygon.push_back(Value::array({static_cast<int>(next() % 4000), static_cast<int>(next() % 2000)}));
                    else polygon.push_back(Value::array({(next() % 400000) / 100.0, (next() % 200000) / 100.0}));
                }
                polygons.push_back(std::move(polygon));
            }
            cache[key] = std::move(polygons);
        }
        return engine::formats::encodeAmf3(cache).bytes;
    }();
    return bytes;
}

}  // namespace

static void BM_Amf3DecodeFloorCache(benchmark::State& state) {
    const auto& bytes = floorCache();
    for (auto _ : state) {
        auto r = engine::formats::decodeAmf3(bytes);
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r);
        // Freeing the tree is the value type's cost, not the decoder's; the level keeps it while it runs.
        state.PauseTiming();
        r = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_Amf3DecodeFloorCache)->Unit(benchmark::kMillisecond);

static void BM_Amf3EncodeFloorCache(benchmark::State& state) {
    // Decoded once outside the loop, so only encoding is timed.
    auto value = engine::formats::decodeAmf3(floorCache()).value;
    std::size_t size = 0;
    for (auto _ : state) {
        auto r = engine::formats::encodeAmf3(value);
        // The value never changes between passes, so the last size stands for each of them in the
        // throughput below.
        size = r.bytes.size();
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_Amf3EncodeFloorCache)->Unit(benchmark::kMillisecond);
