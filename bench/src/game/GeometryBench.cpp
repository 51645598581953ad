// Level geometry costs: tracing a level-sized terrain raster into convex polygons (the
// desktop floor cache writer; open terrain and a closed cave with holes), drawing a textured fill layer, and fitting a physic
// template to a placed object.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "com/physicConverter/PhysicConverter.h"
#include "engine/display/Bitmap.h"
#include "engine/display/Texture.h"
#include "engine/display/VectorPath.h"
#include "game/Objects/ImageIsoObject.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgToPath/SVGGraphicsLayer.h"

using namespace tristate;

namespace {

// Rolling hills along the bottom of a w × h level with a few floating islands.
engine::display::VectorPath terrain(int w, int h) {
    engine::display::VectorPath path;
    path.moveTo(0, float(h));
    for (int x = 0; x <= w; x += 16) path.lineTo(float(x), float(h * 0.7 + 60 * std::sin(x / 90.0)));
    path.lineTo(float(w), float(h));
    for (int i = 0; i < 6; ++i) {
        const float cx = float(w) * (i + 0.5f) / 6, cy = float(h) * 0.35f;
        path.moveTo(cx - 80, cy);
        path.lineTo(cx + 80, cy);
        path.lineTo(cx + 40, cy + 50);
        path.lineTo(cx - 40, cy + 50);
    }
    return path;
}

void BM_TraceFloorRaster(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 5 / 8;
    const auto path = terrain(w, h);
    std::size_t polygons = 0;
    for (auto _ : state) {
        auto bitmap = std::make_unique<engine::display::Bitmap>(w, h);
        bitmap->fill(0);
        bitmap->fillPath(path);
        auto result = ImageIsoObject::getShapesWithBitmapData(std::move(bitmap));
        polygons = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["polygons"] = double(polygons);
}
BENCHMARK(BM_TraceFloorRaster)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// A closed cave: solid rock all round a w × h level, hollowed out above the rolling
// ground with the floating islands left standing, and 24 round pockets in the rock below.
// Traced, it is one outer outline whose holes are the cave and the pockets.
void BM_TraceCaveRaster(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 5 / 8;
    engine::display::Bitmap ground(w, h);
    ground.fill(0);
    ground.fillPath(terrain(w, h));
    engine::display::Bitmap cave(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool wall = x < 20 || y < 20 || x >= w - 20;
            const int px = x % (w / 12), py = y - h * 9 / 10;
            const bool pocket = std::hypot(px - w / 24.0, py) < 16;
            const bool rock = wall || (ground.alphaAt(x, y) != 0 && !pocket);
            cave.setPixel32(x, y, rock ? 0xFFACACACu : 0);
        }
    std::size_t polygons = 0;
    for (auto _ : state) {
        auto result = ImageIsoObject::getShapesWithBitmapData(std::make_unique<engine::display::Bitmap>(cave));
        polygons = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["polygons"] = double(polygons);
}
BENCHMARK(BM_TraceCaveRaster)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

std::string fillDocument(int paths) {
    std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
        "width=\"4000\" height=\"2000\"><g inkscape:label=\"Floor\">";
    for (int i = 0; i < paths; ++i) {
        const int x = (i * 37) % 3800, y = (i * 53) % 1800;
        s += "<path d=\"M " + std::to_string(x) + " " + std::to_string(y) +
             " c 40,-30 80,-30 120,0 l 0,80 "
             "c -40,30 -80,30 -120,0 z\"/>";
    }
    return s + "</g></svg>";
}

void BM_DrawFillLayer(benchmark::State& state) {
    auto read = SVGFormat::fromText(fillDocument(int(state.range(0))));
    auto texture = engine::display::Texture::fromColor(64, 64, 0xFF806040);
    auto textures = [&](const std::string&) { return texture; };
    for (auto _ : state) {
        SVGGraphicsLayer layer(read.format.get(), textures, "Floor", "Floor", "", 0, SVGGraphicsLayer::Raster::On);
        benchmark::DoNotOptimize(layer.polygonCount());
    }
}
BENCHMARK(BM_DrawFillLayer)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FitTemplate(benchmark::State& state) {
    auto t = engine::formats::Value::object();
    t["w"] = 200;
    t["h"] = 100;
    t["a"] = engine::formats::Value::array();
    for (int p = 0; p < 12; ++p) {
        auto poly = engine::formats::Value::array();
        for (int v = 0; v < 6; ++v) poly.push_back(engine::formats::Value::array({p * 10.0 + v, v * 15.0}));
        t["a"].push_back(poly);
    }
    Matrix m;
    m.a = -0.8;
    m.c = -0.6;
    m.d = 0.8;
    for (auto _ : state) benchmark::DoNotOptimize(PhysicConverter::applyConvert(&t, 180, 90, m));
}
BENCHMARK(BM_FitTemplate);

}  // namespace

BENCHMARK_MAIN();
