// Reading a large generated level document: the whole read from text, the
// object model alone from a parsed tree, and the stroke sampling of its layers.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include <pugixml.hpp>

#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgToPath/RectModelNew.h"
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"

using namespace tristate;

namespace {

// A level of the size the largest real ones reach: every layer label the game
// reads, a few hundred elements each, curves along the strokes.
std::string generateLevel(int elementsPerLayer) {
    // The benchmarks below rely on two of these names: BM_PlacedObjectModels looks up Objects and
    // uses the layer it gets, and BM_StrokeLayerSampling samples Grass.
    static const char* labels[] = {"Floor",  "FloorFront", "Wood",   "Bg",      "Sponge",          "DirtyDeath",       "Grass",
                                   "Grass2", "Bark",       "BarkBg", "Ice",     "IceBack",         "DirtyDeathStroke", "Objects",
                                   "Atom",   "SpiderNet",  "Sun",    "Puzzles", "TutorialTrigger", "HintStep1"};
    // The fixed seed gives the same document on every run of one build, so timings can be compared
    // between runs.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0, 4000);
    // Cuts the coordinate to two decimals, but to_string still prints six: 1234.5678 becomes
    // 123456, then 1234.56, and is written as 1234.560000.
    auto num = [&] { return std::to_string(static_cast<int>(coord(rng) * 100) / 100.0); };
    std::string s =
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
        "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\" width=\"4000px\" height=\"3000px\">\n"
        "<metadata><RDF><Work><description>{\"artSet\":\"Cave\",\"time\":120,\"stars\":[30,60,90]}</description>"
        "</Work></RDF></metadata>\n";
    for (const char* label : labels) {
        s += std::string("<g inkscape:label=\"") + label + "\" transform=\"translate(" + num() + "," + num() + ")\">\n";
        for (int i = 0; i < elementsPerLayer; ++i) {
            // The four kinds take turns, so 200 elements per layer give 50 paths, 50 rectangles,
            // 50 images and 50 circles.
            switch (i % 4) {
                case 0: {
                    s += "<path id=\"p" + std::to_string(i) + "\" d=\"M " + num() + "," + num();
                    // Lower-case c takes offsets from the current point. They are never negative
                    // and average 2000, so twelve curves end roughly 24000 units right of and
                    // below the start before z closes the path. These strokes run far beyond the
                    // page.
                    for (int k = 0; k < 12; ++k)
                        s += " c " + num() + "," + num() + " " + num() + "," + num() + " " + num() + "," + num();
                    s += " z\"><desc>{\"reflect\":\"1\",\"eternal\":[1,3,5],\"destroyId\":\"d1\"}</desc></path>\n";
                    break;
                }
                case 1:
                    // The angle starts again after 179 degrees: element 197 is turned by 17.
                    s += "<rect x=\"" + num() + "\" y=\"" + num() + "\" width=\"80\" height=\"40\" transform=\"rotate(" +
                         std::to_string(i % 180) + ")\"><desc>{\"index\":" + std::to_string(i) +
                         ",\"type\":\"web\"}</desc><title>r" + std::to_string(i) + "</title></rect>\n";
                    break;
                case 2:
                    // The matrix mirrors the image: x becomes the random shift minus x. With x 100
                    // and a shift of 500, the 64 wide image covers 336 to 400.
                    s += "<image sodipodi:absref=\"C:\\art\\objects\\stone" + std::to_string(i) + ".png\" x=\"" + num() +
                         "\" y=\"" + num() + "\" width=\"64\" height=\"64\" transform=\"matrix(-1 0 0 1 " + num() + " 0)\"/>\n";
                    break;
                default: s += "<circle cx=\"" + num() + "\" cy=\"" + num() + "\" r=\"12\"/>\n"; break;
            }
        }
        s += "</g>\n";
    }
    s += "</svg>\n";
    return s;
}

const std::string& level() {
    // Built on the first call and kept for the rest of the process: 20 layers of 200 elements,
    // 4000 in all. Callers fetch it before their timed loop, so generating it is not measured.
    static const std::string text = generateLevel(200);
    return text;
}

void BM_ReadLevelDocument(benchmark::State& state) {
    engine::setLogEcho(false);
    const std::string& text = level();
    for (auto _ : state) {
        // The result goes out of scope inside the loop, so freeing the model is part of the
        // measured time.
        auto r = SVGFormat::fromText(text);
        benchmark::DoNotOptimize(r.format.get());
    }
    // Total bytes read over all iterations, from which the library reports a throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["kB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_ReadLevelDocument)->Unit(benchmark::kMillisecond);

void BM_BuildModelFromParsedTree(benchmark::State& state) {
    engine::setLogEcho(false);
    pugi::xml_document tree;
    // Parsed once before the loop, so the XML parser's time stays out of the figure. The
    // difference from BM_ReadLevelDocument shows roughly what parsing costs.
    tree.load_buffer(level().data(), level().size());
    for (auto _ : state) {
        auto doc = SVGFormat::fromRoot(tree.document_element());
        benchmark::DoNotOptimize(doc.get());
    }
}
BENCHMARK(BM_BuildModelFromParsedTree)->Unit(benchmark::kMillisecond);

void BM_PlacedObjectModels(benchmark::State& state) {
    engine::setLogEcho(false);
    auto doc = SVGFormat::fromText(level()).format;
    // A plain pointer obtained from doc, which therefore stays in scope until the loop is done.
    const SVGLayer* objects = doc->getLayerByName("Objects");
    for (auto _ : state) {
        for (const auto& g : objects->paths) {
            auto m = RectModelNew::getRectModelNew("o");
            m->parseSVGGraphics(*g);
            benchmark::DoNotOptimize(m->x);
            // Disposing here makes one iteration the full cycle of getting, filling and disposing
            // a model for every entry of the layer.
            m->dispose();
        }
    }
}
BENCHMARK(BM_PlacedObjectModels)->Unit(benchmark::kMicrosecond);

void BM_StrokeLayerSampling(benchmark::State& state) {
    engine::setLogEcho(false);
    auto doc = SVGFormat::fromText(level()).format;
    std::size_t tiles = 0;
    for (auto _ : state) {
        // A new object for each iteration, so no placements carry over from the one before and the
        // count stays that of a single pass.
        StrokeLayerGeometry grass("Grass", 28);
        grass.svgParse(doc.get());
        tiles = grass.tilePlacements().size();
        benchmark::DoNotOptimize(tiles);
    }
    // Holds the last iteration's count, not a sum.
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_StrokeLayerSampling)->Unit(benchmark::kMillisecond);

}  // namespace
