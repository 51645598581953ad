/*
 * Builds the whole asset pack: generatePack empties the output, copies the hand-written files,
 * loads the manifests in name order, merges entries that share a file, and then runs the
 * generators for each manifest. Atlas regions and plain textures are drawn by the same drawRegion,
 * while fonts, sounds, AMF values and skeletons go to their own modules. Merging has to come
 * before generation, because an atlas or bundle is written in one go. Drawing helpers report
 * failure through an error string that must be empty on entry, and the first failure ends the run.
 */
#include "tools/assetgen/Generator.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <sstream>

#include "tools/assetgen/DataFiles.h"
#include "tools/assetgen/FontBaker.h"
#include "tools/assetgen/Packer.h"
#include "tools/assetgen/Raster.h"
#include "tools/assetgen/SoundSynth.h"

namespace fs = std::filesystem;

namespace assetgen {
namespace {

// A bad colour does not stop anything here: it sets error and returns a default Rgba, so the
// caller has to test error before it draws. A missing key is no error and gives the fallback.
Rgba colorField(const nlohmann::json& j, const char* key, Rgba fallback, std::string& error) {
    if (!j.contains(key)) return fallback;
    Rgba c;
    if (!j[key].is_string() || !parseColor(j[key].get<std::string>(), c)) error = std::string("bad colour in '") + key + "'";
    return c;
}

// Supplies the default border and second pattern colour: 200 becomes 120, and alpha stays.
// Fractions are cut off, not rounded.
Rgba darker(Rgba c) {
    return {static_cast<std::uint8_t>(c.r * 0.6), static_cast<std::uint8_t>(c.g * 0.6), static_cast<std::uint8_t>(c.b * 0.6),
            c.a};
}

// Reads s byte by byte into a new string, so an ampersand it has just written is not escaped again
// and UTF-8 passes unchanged. Apostrophes can stay because the attributes are written in double
// quotes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// One picture to be placed in an atlas. A manifest entry with several frames yields one of these
// per frame, each with the entry's full spec but its own name.
struct Region {
    std::string name;
    nlohmann::json spec;
    std::string label;
};

// Draws one region's art: a flat shape with an optional outline and label.
bool drawRegion(Canvas& canvas, int x, int y, int w, int h, const nlohmann::json& spec, const std::string& label,
                const std::vector<unsigned char>& font, std::string& error) {
    // The three colours are read before any pixel is drawn, and one test covers them all. A
    // message already in error would also stop the drawing here.
    Rgba fill = colorField(spec, "color", {200, 200, 200, 255}, error);
    Rgba border = colorField(spec, "border", darker(fill), error);
    Rgba labelColor = colorField(spec, "labelColor", {255, 255, 255, 255}, error);
    if (!error.empty()) return false;
    std::string shape = spec.value("shape", "rect");
    if (shape == "rect") {
        canvas.fillRect(x, y, w, h, fill);
        if (spec.value("outline", true) && w > 6 && h > 6) canvas.strokeRect(x, y, w, h, 2, border);
    } else if (shape == "roundrect") {
        // The outline comes from layering: the whole shape in the border colour, then a smaller
        // one in the fill. At 64 x 40 the outer radius is 10 and the inner shape is 58 x 34 with
        // radius 7, which leaves a band of 3 pixels. With a side of 6 or less there is no room for
        // the inner shape and the region stays in the border colour.
        canvas.fillRoundRect(x, y, w, h, std::min(w, h) * 0.25f, border);
        if (w > 6 && h > 6) canvas.fillRoundRect(x + 3, y + 3, w - 6, h - 6, std::min(w, h) * 0.25f - 3, fill);
    } else if (shape == "circle") {
        canvas.fillEllipse(x, y, w, h, border);
        if (w > 6 && h > 6) canvas.fillEllipse(x + 3, y + 3, w - 6, h - 6, fill);
    } else if (shape == "ring") {
        canvas.fillRing(x, y, w, h, spec.value("thickness", 8.0f), fill);
    } else if (shape == "pattern") {
        // Read only for this shape, so it needs an error test of its own.
        Rgba second = colorField(spec, "color2", darker(fill), error);
        if (!error.empty()) return false;
        canvas.fillPattern(x, y, w, h, spec.value("pattern", "checker"), fill, second, spec.value("cell", 8),
                           spec.value("seed", 1u));
    } else if (shape == "clear") {
        // fully transparent region
    } else {
        error = "unknown shape '" + shape + "'";
        return false;
    }
    if (!label.empty()) canvas.drawLabel(x, y, w, h, label, labelColor, font);
    return true;
}

bool writeText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

// Merges the atlases and skeleton bundles that share a path into the first
// manifest that names them. Later atlases add their regions (a region that an
// earlier manifest of the atlas already names is left out); later bundles add their skeletons (a skeleton name may
// appear once per bundle) and their shared animations.
bool mergeSharedEntries(std::vector<std::pair<std::string, nlohmann::json>>& manifests, std::string& error) {
    // These lead from a path to the entry that first named it. The pointers go into the manifests'
    // own arrays, so neither the vector nor an array may be resized once its entries are
    // registered; changes inside an entry are fine.
    std::map<std::string, nlohmann::json*> atlases, bundles;
    for (auto& [file, manifest] : manifests) {
        if (!manifest.is_object()) {
            error = file + ": a manifest is a JSON object";
            return false;
        }
        for (const char* key : {"atlases", "skeletons"}) {
            auto it = manifest.find(key);
            if (it == manifest.end() || !it->is_array()) continue;
            auto& seen = std::string_view(key) == "atlases" ? atlases : bundles;
            nlohmann::json kept = nlohmann::json::array();
            for (auto& entry : *it) {
                std::string path = entry.is_object() ? entry.value("path", "") : "";
                auto first = path.empty() ? seen.end() : seen.find(path);
                if (first == seen.end()) {
                    kept.push_back(std::move(entry));
                    continue;
                }
                // Only regions, or skeletons and animations, are taken over. Any other key of the
                // later entry, such as xmlPath, is dropped with it, so the first manifest decides
                // those.
                nlohmann::json& into = *first->second;
                if (std::string_view(key) == "atlases") {
                    auto& regions = into["regions"];
                    if (!regions.is_array()) regions = nlohmann::json::array();
                    // Areas that share a picture may each name it: the first manifest's drawing is kept.
                    for (auto& r : entry.value("regions", nlohmann::json::array())) {
                        const std::string name = r.is_object() ? r.value("name", "") : "";
                        // Names are compared as the manifests write them, before frames are
                        // expanded: a second "coin" with four frames is matched as "coin". A
                        // region without a name never counts as known.
                        const bool known = !name.empty() && std::any_of(regions.begin(), regions.end(), [&](const auto& k) {
                            return k.is_object() && k.value("name", "") == name;
                        });
                        if (!known) regions.push_back(std::move(r));
                    }
                } else {
                    auto& skeletons = into["skeletons"];
                    if (!skeletons.is_object()) skeletons = nlohmann::json::object();
                    const auto added = entry.value("skeletons", nlohmann::json::object());
                    for (const auto& [name, spec] : added.items()) {
                        if (skeletons.contains(name)) {
                            error = file + ": skeleton '" + name + "' is already in bundle '" + path + "'";
                            return false;
                        }
                        skeletons[name] = spec;
                    }
                    // The joined list applies to the whole bundle, including the skeletons of the
                    // earlier manifest. Repeated names do no harm, as makeSkeleton takes each name
                    // once.
                    auto& common = into["animations"];
                    if (!common.is_array()) common = nlohmann::json::array();
                    for (auto& a : entry.value("animations", nlohmann::json::array())) common.push_back(std::move(a));
                }
            }
            *it = std::move(kept);
            // Registered only now, because kept grew by push_back and could have moved its
            // entries; after the assignment they stay in place. emplace leaves an existing path
            // alone, so the pointer of the first manifest is kept.
            for (auto& entry : *it) {
                std::string path = entry.is_object() ? entry.value("path", "") : "";
                if (!path.empty()) seen.emplace(path, &entry);
            }
        }
    }
    return true;
}

bool generateAtlas(const nlohmann::json& atlas, const fs::path& outDir, const std::vector<unsigned char>& labelFont,
                   std::vector<std::string>& written, std::string& error) {
    std::string path = atlas.value("path", "");
    if (path.empty()) {
        error = "atlas without a path";
        return false;
    }
    std::vector<Region> regions;
    std::set<std::string> names;
    for (const auto& r : atlas.value("regions", nlohmann::json::array())) {
        std::string name = r.value("name", "");
        int frames = r.value("frames", 0);
        // An entry without frames gives one region under its plain name. With frames 3, "coin"
        // gives coin0000, coin0001 and coin0002, labelled 0, 1 and 2 unless the entry has a label.
        for (int f = 0; f < std::max(frames, 1); ++f) {
            Region region{name, r, r.value("label", "")};
            if (frames > 0) {
                char suffix[16];
                std::snprintf(suffix, sizeof suffix, "%04d", f);
                region.name += suffix;
                if (region.label.empty()) region.label = std::to_string(f);
            }
            // The set holds expanded names, so a single region called "coin0001" clashes with the
            // frames of "coin".
            if (region.name.empty() || !names.insert(region.name).second) {
                error = "atlas '" + path + "': empty or repeated region name '" + region.name + "'";
                return false;
            }
            regions.push_back(std::move(region));
        }
    }
    // rects[i] belongs to regions[i]; the drawing and XML loops depend on the two lists keeping
    // the same order.
    std::vector<PackRect> rects;
    for (const auto& r : regions) {
        int w = r.spec.value("w", 0), h = r.spec.value("h", 0);
        if (w <= 0 || h <= 0 || w > 4000 || h > 4000) {
            error = "atlas '" + path + "': region '" + r.name + "' needs a size between 1 and 4000";
            return false;
        }
        rects.push_back({w, h});
    }
    auto page = packShelves(rects);
    if (!page.ok) {
        error = "atlas '" + path + "' does not fit a 4096 page";
        return false;
    }
    Canvas canvas(page.width, page.height);
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!drawRegion(canvas, rects[i].x, rects[i].y, rects[i].w, rects[i].h, regions[i].spec, regions[i].label, labelFont,
                        error)) {
            error = "atlas '" + path + "', region '" + regions[i].name + "': " + error;
            return false;
        }
    // The endings are appended to the path rather than set as an extension, which would cut a name
    // such as "ui.v2" at its dot.
    fs::path base = outDir / "assets" / path;
    std::string imageName = base.filename().string() + ".png";
    if (!canvas.writePng(base.string() + ".png")) {
        error = "cannot write " + base.string() + ".png";
        return false;
    }
    // An atlas may keep its description in another folder than its picture.
    std::string xmlPath = atlas.value("xmlPath", path);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" << xmlEscape(imageName) << "\">\n";
    for (std::size_t i = 0; i < regions.size(); ++i)
        xml << "  <SubTexture name=\"" << xmlEscape(regions[i].name) << "\" x=\"" << rects[i].x << "\" y=\"" << rects[i].y
            << "\" width=\"" << rects[i].w << "\" height=\"" << rects[i].h << "\"/>\n";
    xml << "</TextureAtlas>\n";
    fs::path xmlFile = outDir / "assets" / (xmlPath + ".xml");
    if (!writeText(xmlFile, xml.str())) {
        error = "cannot write " + xmlFile.string();
        return false;
    }
    // Recorded together once both files are written, so a failed atlas adds nothing to the list.
    written.push_back("assets/" + path + ".png");
    written.push_back("assets/" + xmlPath + ".xml");
    return true;
}

GenerateResult generatePack(const fs::path& srcDir, const fs::path& outDir) {
    GenerateResult result;
    // Returns a copy of result so that a failure can be returned in one statement. The written
    // list in it still names the files made before the failure.
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.error = why;
        return result;
    };
    std::error_code ec;
    // Removes the results of an earlier run, so files that no manifest names any more disappear.
    // outDir has to differ from srcDir: both use an assets folder, and the sources are copied only
    // after this.
    fs::remove_all(outDir / "assets", ec);
    fs::create_directories(outDir / "assets", ec);
    if (ec) return fail("cannot create " + (outDir / "assets").string() + ": " + ec.message());

    // Hand-written sources are copied as they stand.
    fs::path handDir = srcDir / "assets";
    if (fs::exists(handDir)) {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(handDir))
            if (e.is_regular_file()) files.push_back(e.path());
        // Directory iteration has no fixed order; sorting keeps the copying and the written list
        // the same from run to run.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            fs::path rel = fs::relative(f, handDir);
            fs::path dst = outDir / "assets" / rel;
            fs::create_directories(dst.parent_path(), ec);
            fs::copy_file(f, dst, fs::copy_options::overwrite_existing, ec);
            if (ec) return fail("cannot copy " + f.string() + ": " + ec.message());
            result.written.push_back("assets/" + rel.generic_string());
        }
    }

    std::vector<fs::path> manifests;
    if (fs::exists(srcDir / "manifest"))
        for (const auto& e : fs::directory_iterator(srcDir / "manifest"))
            if (e.path().extension() == ".json") manifests.push_back(e.path());
    // This order decides which manifest receives the merged entries and whose drawing of a shared
    // region is kept. It goes by text, so "10.json" comes before "2.json".
    std::sort(manifests.begin(), manifests.end());

    bool fontOk = false;
    // Loaded once and shared by the atlases and textures. It is required on each run, even if no
    // region has a label.
    std::string labelFontPath = findFont("DejaVuSans-Bold.ttf");
    auto labelFont = readFileBytes(labelFontPath, fontOk);
    if (!fontOk) return fail("the label font DejaVuSans-Bold.ttf is missing (install fonts-dejavu-core)");

    // Atlases and skeleton bundles that several manifests name by the same path
    // are merged into one before anything is drawn: regions and skeletons are
    // appended in manifest order, so each area of the game can keep its art in a
    // manifest of its own while sharing an atlas or a bundle file.
    std::vector<std::pair<std::string, nlohmann::json>> loaded;
    // Catches both malformed and unreadable manifests: a stream that failed to open reads as
    // empty, and parse throws on empty input.
    for (const auto& m : manifests) {
        try {
            std::ifstream in(m);
            loaded.emplace_back(m.filename().string(), nlohmann::json::parse(in));
        } catch (const std::exception& e) {
            return fail(m.string() + ": " + e.what());
        }
    }
    std::string mergeError;
    if (!mergeSharedEntries(loaded, mergeError)) return fail(mergeError);

    for (const auto& [name, manifest] : loaded) {
        // Starts empty for each manifest, as the helpers take any text in it for a failure. A
        // merged atlas is generated under the first manifest that named it, so a message about a
        // region from a later manifest carries that earlier name.
        std::string error;
        for (const auto& atlas : manifest.value("atlases", nlohmann::json::array()))
            if (!generateAtlas(atlas, outDir, labelFont, result.written, error)) return fail(name + ": " + error);
        for (const auto& t : manifest.value("textures", nlohmann::json::array())) {
            std::string path = t.value("path", "");
            int w = t.value("w", 0), h = t.value("h", 0);
            if (path.empty() || w <= 0 || h <= 0 || w > 4096 || h > 4096)
                return fail(name + ": texture '" + path + "' needs a path and a size between 1 and 4096");
            // A texture is drawn as a single region that fills its own canvas, with the entry
            // itself as the spec, and gets no XML description.
            Canvas canvas(w, h);
            if (!drawRegion(canvas, 0, 0, w, h, t, t.value("label", ""), labelFont, error))
                return fail(name + ": texture '" + path + "': " + error);
            if (!canvas.writePng((outDir / "assets" / (path + ".png")).string())) return fail("cannot write texture " + path);
            result.written.push_back("assets/" + path + ".png");
        }
        for (const auto& f : manifest.value("fonts", nlohmann::json::array())) {
            FontSpec spec;
            spec.face = f.value("face", "");
            std::string path = f.value("path", "");
            spec.size = f.value("size", 32);
            spec.ttfPath = findFont(f.value("ttf", "DejaVuSans-Bold.ttf"));
            if (spec.face.empty() || path.empty() || spec.size < 6 || spec.size > 200)
                return fail(name + ": font entries need a face, a path and a size between 6 and 200");
            if (spec.ttfPath.empty()) return fail(name + ": font file '" + f.value("ttf", "") + "' not found");
            spec.outBase = (outDir / "assets" / path).string();
            // Has to come before bakeFont, which opens the .fnt file directly and would fail
            // without the folder.
            fs::create_directories(fs::path(spec.outBase).parent_path(), ec);
            if (!bakeFont(spec, error)) return fail(name + ": " + error);
            result.written.push_back("assets/" + path + ".fnt");
            result.written.push_back("assets/" + path + ".png");
        }
        for (const auto& s : manifest.value("sounds", nlohmann::json::array()))
            if (!generateSound(s, outDir, result.written, error)) return fail(name + ": " + error);
        for (const auto& a : manifest.value("amf", nlohmann::json::array()))
            if (!generateAmf(a, outDir, result.written, error)) return fail(name + ": " + error);
        for (const auto& b : manifest.value("skeletons", nlohmann::json::array()))
            if (!generateSkeletonBundle(b, outDir, result.written, error)) return fail(name + ": " + error);
        for (const auto& f : manifest.value("skeletonFiles", nlohmann::json::array()))
            if (!generateSkeletonFile(f, outDir, result.written, error)) return fail(name + ": " + error);
    }
    result.ok = true;
    return result;
}

}  // namespace assetgen
