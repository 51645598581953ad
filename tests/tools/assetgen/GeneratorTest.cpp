/*
 * Checks the asset generator from the rectangle packer up to a whole pack. packShelves places
 * rectangles on a page, generateAtlas draws the regions and writes a PNG with a matching XML, and
 * generatePack runs over a source folder with its manifests. Results are read back from temporary
 * folders with pugixml and stb_image. Failures are judged by a fragment of the error text, so
 * rewording a message can break a case here.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "tools/assetgen/FontBaker.h"
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/Packer.h"
#include "tools/assetgen/Raster.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;

namespace {}  // namespace

TEST(Packer, RegionsDoNotOverlapAndStayInsideThePage) {
    std::vector<assetgen::PackRect> rects;
    // The remainders give a fixed but uneven mix, widths from 10 to 99 and heights from 8 to 77,
    // so a failure repeats on every run. For i = 3 the size is 31 x 27.
    for (int i = 0; i < 40; ++i) rects.push_back({10 + (i * 37) % 90, 8 + (i * 53) % 70});
    // The packer writes x and y into the same rectangles, and the checks below read them from
    // there.
    auto page = assetgen::packShelves(rects, 2);
    ASSERT_TRUE(page.ok);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& a = rects[i];
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, page.width);
        EXPECT_LE(a.y + a.h, page.height);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const auto& b = rects[j];
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Shared edges are allowed, hence <= and not <.
            bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    // A rectangle too wide for a page must be reported through ok, not placed outside it.
    std::vector<assetgen::PackRect> huge{{5000, 10}};
    EXPECT_FALSE(assetgen::packShelves(huge).ok);
}

TEST(Generator, AtlasXmlMatchesRegionsAndPixels) {
    testsupport::TempDir outDir("tristate-assetgen-atlas");
    const fs::path& out = outDir.path;
    // The red region has no outline, so its pixels hold the plain colour. A region with frames is
    // expanded into numbered ones: "anim_" with 3 frames gives anim_0000 to anim_0002. The clear
    // shape must stay transparent.
    auto atlas = nlohmann::json::parse(R"({"path": "img/test/Test", "regions": [
        {"name": "red", "w": 20, "h": 10, "color": "#ff0000", "outline": false},
        {"name": "anim_", "w": 8, "h": 8, "frames": 3, "color": "#00ff00"},
        {"name": "hole", "w": 6, "h": 6, "shape": "clear"}]})");
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(assetgen::generateAtlas(atlas, out, {}, written, error)) << error;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((out / "assets/img/test/Test.xml").c_str()));
    auto root = doc.child("TextureAtlas");
    EXPECT_STREQ(root.attribute("imagePath").value(), "Test.png");
    std::vector<std::string> names;
    for (auto s : root.children("SubTexture")) names.push_back(s.attribute("name").value());
    EXPECT_EQ(names, (std::vector<std::string>{"red", "anim_0000", "anim_0001", "anim_0002", "hole"}));

    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes each pixel four bytes whatever the file stores, which the
    // offsets below rely on.
    unsigned char* px = stbi_load((out / "assets/img/test/Test.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    auto red = root.find_child_by_attribute("SubTexture", "name", "red");
    // Five pixels in from the corner is well inside the 20 x 10 region and away from its edges.
    int rx = red.attribute("x").as_int() + 5, ry = red.attribute("y").as_int() + 5;
    // Rows follow each other without gaps, so the pixel at (rx, ry) starts at byte (ry * w + rx) *
    // 4.
    const unsigned char* p = px + (ry * w + rx) * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[3], 255);
    auto hole = root.find_child_by_attribute("SubTexture", "name", "hole");
    p = px + ((hole.attribute("y").as_int() + 2) * w + hole.attribute("x").as_int() + 2) * 4;
    // Alpha alone decides here, since the colour of a fully transparent pixel does not show.
    EXPECT_EQ(p[3], 0);
    stbi_image_free(px);
}

TEST(Generator, RejectsBrokenManifestEntries) {
    testsupport::TempDir outDir("tristate-assetgen-bad");
    const fs::path& out = outDir.path;
    struct Case {
        const char* json;
        const char* fragment;
    } cases[] = {
        {R"({"regions": []})", "without a path"},
        {R"({"path": "a/A", "regions": [{"name": "x", "w": 1, "h": 1}, {"name": "x", "w": 1, "h": 1}]})", "repeated region name"},
        {R"({"path": "a/A", "regions": [{"name": "x", "w": 0, "h": 1}]})", "needs a size"},
        {R"({"path": "a/A", "regions": [{"name": "x", "w": 4, "h": 4, "shape": "star"}]})", "unknown shape"},
        {R"({"path": "a/A", "regions": [{"name": "x", "w": 4, "h": 4, "color": "red"}]})", "bad colour"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message can only come from the entry being tried.
        std::vector<std::string> written;
        std::string error;
        EXPECT_FALSE(assetgen::generateAtlas(nlohmann::json::parse(c.json), out, {}, written, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

// The real sources: every manifest entry and hand-written file lands in the pack.
TEST(Generator, BuildsTheSamplePackFromTheSources) {
    // The macro holds the root of the source tree and is supplied by the build, so the working
    // directory does not matter.
    const char* srcRoot = TRISTATE_SOURCE_DIR;
    testsupport::TempDir outDir("tristate-assetgen-pack");
    const fs::path& out = outDir.path;
    auto result = assetgen::generatePack(fs::path(srcRoot) / "assets-src", out);
    ASSERT_TRUE(result.ok) << result.error;
    // Whatever the generator reports as written must exist on disk. The fixed list below covers
    // the other direction, files the pack must have even if the report left them out.
    for (const auto& f : result.written) EXPECT_TRUE(fs::exists(out / f)) << f;

    for (const char* f : {"assets/config.json", "assets/localization.json", "assets/img/loadingScreen/LoadingScreen.png",
                          "assets/img/loadingScreen/LoadingScreen.xml", "assets/fonts/Gretoon.fnt", "assets/fonts/Gretoon.png"})
        EXPECT_TRUE(fs::exists(out / f)) << f;

    // The font names its face, its page and every baked character, with kerning pairs.
    std::string fnt = testsupport::slurp(out / "assets/fonts/Gretoon.fnt");
    EXPECT_NE(fnt.find("info face=\"Gretoon\""), std::string::npos);
    EXPECT_NE(fnt.find("page id=0 file=\"Gretoon.png\""), std::string::npos);
    // The count in the font file must match the list of characters to bake, so a glyph dropped
    // without notice fails here.
    EXPECT_NE(fnt.find("chars count=" + std::to_string(assetgen::defaultCodepoints().size())), std::string::npos);
    EXPECT_NE(fnt.find("char id=65 "), std::string::npos);
    EXPECT_NE(fnt.find("char id=1046 "), std::string::npos);  // Cyrillic for the "ru" texts
    EXPECT_NE(fnt.find("kerning first="), std::string::npos);

    // Generating twice gives the same bytes.
    testsupport::TempDir againDir("tristate-assetgen-pack2");
    const fs::path& again = againDir.path;
    ASSERT_TRUE(assetgen::generatePack(fs::path(srcRoot) / "assets-src", again).ok);
    // Comparing bytes catches output that depends on time, on random values or on the order in
    // which files happen to be visited.
    for (const auto& f : result.written) EXPECT_EQ(testsupport::slurp(out / f), testsupport::slurp(again / f)) << f;
}

// Manifests that name one atlas or one skeleton bundle are merged: each area can
// keep its art in its own manifest file.
TEST(Generator, MergesAtlasesAndBundlesSharedByManifests) {
    testsupport::TempDir srcDir("tristate-assetgen-merge-src");
    testsupport::TempDir outDir("tristate-assetgen-merge-out");
    // The generator looks for manifests in this subfolder of the source folder.
    fs::create_directories(srcDir.path / "manifest");
    auto write = [&](const char* name, const char* text) { std::ofstream(srcDir.path / "manifest" / name) << text; };
    write("10-a.json", R"({"atlases": [{"path": "img/shared/Shared", "regions": [{"name": "a", "w": 4, "h": 4}]}],
        "skeletons": [{"path": "animation/skeleton/d.amf", "skeletons": {"one": {"bones": ["stem"]}}}]})");
    // A picture that two areas both name is drawn once, as the first manifest gives it.
    write(
        "20-b.json",
        R"({"atlases": [{"path": "img/shared/Shared", "regions": [{"name": "b", "w": 4, "h": 4}, {"name": "a", "w": 9, "h": 9}]}],
        "skeletons": [{"path": "animation/skeleton/d.amf", "skeletons": {"two": {"bones": ["stem"]}}}]})");
    auto result = assetgen::generatePack(srcDir.path, outDir.path);
    ASSERT_TRUE(result.ok) << result.error;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((outDir.path / "assets/img/shared/Shared.xml").c_str()));
    std::vector<std::string> names;
    for (auto s : doc.child("TextureAtlas").children("SubTexture")) names.push_back(s.attribute("name").value());
    // Region a from the first manifest comes before b from the second, and the repeated a adds no
    // further entry.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // The width is 4 from the first manifest, not 9 from the second.
    EXPECT_EQ(doc.child("TextureAtlas").find_child_by_attribute("SubTexture", "name", "a").attribute("width").as_int(), 4);
    std::string amf = testsupport::slurp(outDir.path / "assets/animation/skeleton/d.amf");
    // AMF3 stores strings as plain UTF-8, so the skeleton names can be found in the raw bytes
    // without decoding the file.
    EXPECT_NE(amf.find("one"), std::string::npos);
    EXPECT_NE(amf.find("two"), std::string::npos);

    // The same skeleton named by two manifests is an error that names the file.
    write("30-c.json", R"({"skeletons": [{"path": "animation/skeleton/d.amf", "skeletons": {"one": {"bones": ["stem"]}}}]})");
    // The folder now holds all three manifests. Unlike a repeated region, a repeated skeleton is
    // not resolved in favour of the first one, and the whole run fails.
    result = assetgen::generatePack(srcDir.path, outDir.path);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("30-c.json"), std::string::npos) << result.error;
}
