/*
 * Turns manifest entries into AMF3 files and Spine skeleton JSON and writes them below
 * outDir/assets. Both skeleton generators pass their specs to makeSkeleton, which builds bones,
 * slots, skins and then animations, in that order, because each stage checks names against those
 * collected before it. Ring bones directly follow the root, and both the mesh and the animations
 * rely on those indices. Failures travel in the error string; it has to be empty when a skeleton
 * generator is called, since makeSkeleton's callers test the string and not the returned document.
 * A path joins the written list only after its file has been written.
 */
#include "tools/assetgen/DataFiles.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <map>
#include <set>

#include "engine/formats/Amf3.h"
#include "engine/formats/Value.h"

namespace fs = std::filesystem;

namespace assetgen {
namespace {

// The error code of create_directories is not looked at: if the folder cannot be made, the stream
// fails to open, write does nothing, and the test of the stream reports the path. Binary mode
// keeps newline bytes inside AMF3 data from being translated on platforms that do so.
bool writeBytes(const fs::path& path, const void* data, std::size_t size, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The JSON is first converted to the engine's own Value, which the encoder takes. The path is
// relative to the assets folder; the same form with "assets/" in front goes into written.
bool writeAmfValue(const nlohmann::json& value, const std::string& path, const fs::path& outDir,
                   std::vector<std::string>& written, std::string& error) {
    auto encoded = engine::formats::encodeAmf3(engine::formats::Value(value));
    if (!encoded.ok()) {
        error = "'" + path + "': " + encoded.error;
        return false;
    }
    if (!writeBytes(outDir / "assets" / path, encoded.bytes.data(), encoded.bytes.size(), error)) return false;
    written.push_back("assets/" + path);
    return true;
}

}  // namespace

namespace {

using nlohmann::json;

// The type test has to come first, as get<std::string>() throws on a number, null or object.
bool isName(const json& v) { return v.is_string() && !v.get<std::string>().empty(); }

// The bones of a spec after "root": the ring first (so that ring bone k has
// index k), then the named bones.
bool addBones(const json& spec, json& bones, std::vector<std::string>& ringBones, std::string& error) {
    // Holds "root" from the start, so no later bone can take that name. It grows as bones are
    // added and also serves as the list of valid parents.
    std::set<std::string> names{"root"};
    auto add = [&](json bone) {
        if (!names.insert(bone["name"].get<std::string>()).second) {
            error = "bone \"" + bone["name"].get<std::string>() + "\" is named twice";
            return false;
        }
        bones.push_back(std::move(bone));
        return true;
    };
    if (spec.contains("ring")) {
        const json& ring = spec["ring"];
        // A ring that is not an object falls back to zeros and an empty prefix, so the one range
        // check below refuses it as well.
        const int count = ring.is_object() ? ring.value("count", 0) : 0;
        const double radius = ring.is_object() ? ring.value("radius", 0.0) : 0.0;
        const std::string prefix = ring.is_object() ? ring.value("prefix", "ring") : "";
        if (count < 3 || count > 64 || !(radius > 0) || prefix.empty()) {
            error = "a ring needs a count of 3 to 64, a positive radius and a bone prefix";
            return false;
        }
        // Bone 1 at the top, the others clockwise (y points up in skeleton space).
        for (int k = 1; k <= count; ++k) {
            // The angle starts at 90 degrees and falls by 360/count per bone. With count 12 and
            // radius 101, bone 1 lands on (0, 101), bone 2 at 60 degrees on (50.5, 87.469) and
            // bone 4 on (101, 0). Rounding to three decimals removes floating-point residue, such
            // as a cosine of 90 degrees that is not quite zero.
            const double a = std::numbers::pi / 2 - 2 * std::numbers::pi * (k - 1) / count;
            const double x = std::round(radius * std::cos(a) * 1000) / 1000, y = std::round(radius * std::sin(a) * 1000) / 1000;
            ringBones.push_back(prefix + std::to_string(k));
            if (!add({{"name", ringBones.back()}, {"parent", "root"}, {"x", x}, {"y", y}})) return false;
        }
    }
    // A parent must stand earlier in the list than its children, because names holds only the
    // bones added so far: "hand" with parent "arm" is refused if "arm" comes later.
    for (const auto& b : spec.value("bones", json::array())) {
        // A bare string becomes an object with just a name. An object is copied whole, so keys
        // that are not handled here, x and y among them, reach the output as written.
        json bone = b.is_object() ? b : json{{"name", b}};
        if (!isName(bone.value("name", json())) || bone["name"] == "root") {
            error = "bones are non-empty names other than \"root\"";
            return false;
        }
        const std::string parent = bone.value("parent", "root");
        if (!names.count(parent)) {
            error = "bone \"" + bone["name"].get<std::string>() + "\" names an unknown parent";
            return false;
        }
        bone["parent"] = parent;
        if (!bone.contains("length")) bone["length"] = 32;
        if (!add(std::move(bone))) return false;
    }
    return true;
}

// The picture of a slot in a skin: a weighted mesh through the ring bones (its
// outline runs through them, its centre rides the root), or a region of the given size.
json makeAttachment(const std::string& path, const std::vector<std::string>& ringBones, double width = 64, double height = 64) {
    if (ringBones.empty()) return {{"path", path}, {"width", width}, {"height", height}};
    const std::size_t n = ringBones.size();
    // Each vertex is stored as bone count, bone index, x, y, weight. The centre is thus 1, 0, 0,
    // 0, 1: one bone, the root at index 0, no offset, full weight.
    json uvs = json::array({0.5, 0.5}), vertices = json::array({1, 0, 0, 0, 1}), triangles = json::array();
    for (std::size_t k = 1; k <= n; ++k) {
        // Same angle as in addBones, so texture point k matches ring bone k. Texture v runs
        // downwards while y runs upwards in the skeleton, hence the minus: bone 1 gets (0.5, 0),
        // the top centre, and bone 4 of 12 gets (1, 0.5), the right edge.
        const double a = std::numbers::pi / 2 - 2 * std::numbers::pi * static_cast<double>(k - 1) / static_cast<double>(n);
        uvs.push_back(0.5 + 0.5 * std::cos(a));
        uvs.push_back(0.5 - 0.5 * std::sin(a));
        for (double v : {1.0, static_cast<double>(k), 0.0, 0.0, 1.0}) vertices.push_back(v);  // at ring bone k
        // A fan round the centre vertex 0. The modulo closes it: with 12 bones the last triangle
        // is 0, 12, 1.
        triangles.push_back(0);
        triangles.push_back(k);
        triangles.push_back(k % n + 1);
    }
    return {{"type", "mesh"},         {"path", path},  {"uvs", uvs},  {"vertices", vertices},
            {"triangles", triangles}, {"hull", n + 1}, {"width", 64}, {"height", 64}};
}

// Keyframes of one animation: the root turns a little (unless the code drives
// it: "keyRoot": false); ring bones of the animations named in "ringMotion"
// breathe outwards and back (other animations leave them to whoever writes them).
json makeAnimation(double duration, bool keyRoot, bool ringMotion, const json& bones, std::size_t ringCount) {
    json anim = json::object();
    if (keyRoot)
        anim["bones"]["root"]["rotate"] = json::array(
            {{{"time", 0}, {"angle", 0}}, {{"time", duration / 2}, {"angle", 8}}, {{"time", duration}, {"angle", 0}}});
    if (ringMotion)
        for (std::size_t k = 1; k <= ringCount; ++k) {
            // bones[k] is ring bone k only because addBones puts the ring right after the root. A
            // tenth of the set-up position points away from the centre: a bone at (0, 101) is
            // moved by (0, 10.1) at half time and is back at the end.
            const double x = bones[k]["x"].get<double>() * 0.1, y = bones[k]["y"].get<double>() * 0.1;
            anim["bones"][bones[k]["name"].get<std::string>()]["translate"] =
                json::array({{{"time", 0}, {"x", 0}, {"y", 0}},
                             {{"time", duration / 2}, {"x", x}, {"y", y}},
                             {{"time", duration}, {"x", 0}, {"y", 0}}});
        }
    return anim;
}

}  // namespace

nlohmann::json makeSkeleton(const nlohmann::json& spec, const nlohmann::json& commonAnimations, std::string& error) {
    json doc;
    doc["skeleton"] = {{"spine", "3.8.99"}, {"width", 64}, {"height", 64}};
    json bones = json::array();
    bones.push_back({{"name", "root"}});
    std::vector<std::string> ringBones;
    if (!addBones(spec, bones, ringBones, error)) return nullptr;
    doc["bones"] = bones;

    // Slots on the root; each shows the attachment of its own name from the skin.
    const json skinSpec = spec.value("skins", json::object());
    if (!skinSpec.is_object()) {
        error = "skins are an object of skin name -> {slot: picture}";
        return nullptr;
    }
    json slots = json::array();
    std::set<std::string> slotNames, boneNames;
    for (const auto& b : bones) boneNames.insert(b["name"].get<std::string>());
    for (const auto& s : spec.value("slots", json::array({"body"}))) {
        // A slot is its name (on the root) or {"name", "bone"}.
        const json name = s.is_object() ? s.value("name", json()) : s;
        const std::string bone = s.is_object() ? s.value("bone", "root") : "root";
        if (!isName(name) || !slotNames.insert(name.get<std::string>()).second) {
            error = "slots are distinct non-empty names";
            return nullptr;
        }
        if (!boneNames.count(bone)) {
            error = "slot \"" + name.get<std::string>() + "\" hangs on an unknown bone";
            return nullptr;
        }
        slots.push_back({{"name", name}, {"bone", bone}});
    }
    json skins = json::object();
    // Present even when the spec names no skins. A "default" skin in the spec replaces it in the
    // loop below, so the extra pictures can be added only after that loop.
    skins["default"] = json::object();
    std::set<std::string> shown;
    // A picture is its path, or {"path", "width", "height", "x", "y"} for a region
    // attachment of another size or placed off the bone.
    const auto attachmentOf = [&](const std::string& slot, const json& picture, json& out) {
        const json& path = picture.is_object() ? picture.value("path", json()) : picture;
        // Returning false with error left empty lets the caller write a message that names the
        // skin or attachment. The size check sets its own text, which the callers then keep.
        if (!isName(path)) return false;
        double w = 64, h = 64;
        // The size of a region is settled in three steps: 64 x 64, then the slot's entry in
        // "sizes", then numbers on the picture itself. With sizes [100, 80] and a picture of width
        // 120 the region is 120 x 80.
        if (const auto sizes = spec.value("sizes", json::object()); sizes.is_object() && sizes.contains(slot)) {
            const auto& size = sizes[slot];
            if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) {
                error = "sizes are an object of slot -> [width, height]";
                return false;
            }
            w = size[0].get<double>(), h = size[1].get<double>();
        }
        out = makeAttachment(path.get<std::string>(), ringBones, w, h);
        // Skipped with a ring: makeAttachment then returns a mesh, whose shape comes from the
        // bones.
        if (picture.is_object() && ringBones.empty())
            for (const char* key : {"width", "height", "x", "y"})
                if (picture.contains(key) && picture[key].is_number()) out[key] = picture[key];
        return true;
    };
    for (const auto& [skinName, pictures] : skinSpec.items()) {
        if (skinName.empty() || !pictures.is_object()) {
            error = "skins are an object of skin name -> {slot: picture}";
            return nullptr;
        }
        json skin = json::object();
        for (const auto& [slot, picture] : pictures.items()) {
            json attachment;
            if (!slotNames.count(slot) || !attachmentOf(slot, picture, attachment)) {
                if (error.empty()) error = "skin \"" + skinName + "\" names an unknown slot or an empty picture";
                return nullptr;
            }
            // The outer key is the slot, the inner one the attachment name. Both are equal here,
            // so the slot's picture has the same name in each of these skins and changing the skin
            // swaps it.
            skin[slot][slot] = attachment;
            shown.insert(slot);
        }
        skins[skinName] = skin;
    }
    // More pictures a slot can show, in the default skin under their own names; the
    // animations named in "keys" show them.
    const json extra = spec.value("attachments", json::object());
    std::map<std::string, std::set<std::string>> attachmentNames;
    for (const auto& slot : slotNames) attachmentNames[slot].insert(slot);
    if (!extra.is_object()) {
        error = "attachments are an object of slot -> {name: picture}";
        return nullptr;
    }
    for (const auto& [slot, pictures] : extra.items()) {
        if (!slotNames.count(slot) || !pictures.is_object()) {
            error = "attachments are an object of slot -> {name: picture}";
            return nullptr;
        }
        for (const auto& [name, picture] : pictures.items()) {
            json attachment;
            if (name.empty() || !attachmentOf(slot, picture, attachment)) {
                if (error.empty()) error = "attachment \"" + name + "\" of slot \"" + slot + "\" has no picture";
                return nullptr;
            }
            // The slot is not added to shown: an extra picture alone gives it nothing to show in
            // the set-up pose, so an animation has to key it.
            skins["default"][slot][name] = attachment;
            attachmentNames[slot].insert(name);
        }
    }
    for (auto& slot : slots)
        if (shown.count(slot["name"].get<std::string>())) slot["attachment"] = slot["name"];
    doc["slots"] = slots;
    doc["skins"] = skins;

    std::vector<std::string> names;
    std::set<std::string> seen;
    // &spec acts as a marker: for it the loop reads the "animations" array inside the spec, while
    // the common list is itself the array. A name in both is taken once: common ["idle"] and own
    // ["idle", "win"] give idle, win.
    for (const auto* list : {&commonAnimations, &spec})
        for (const auto& a : (list == &spec ? spec.value("animations", json::array()) : *list)) {
            if (!isName(a)) {
                error = "animations are non-empty names";
                return nullptr;
            }
            if (seen.insert(a.get<std::string>()).second) names.push_back(a.get<std::string>());
        }
    // Held in a named variable because items() refers to the object it is called on, and a
    // temporary returned by value() could be destroyed before the loop runs. The same goes for
    // skinSpec, extra and keys.
    const json durations = spec.value("durations", json::object());
    const json motion = spec.value("ringMotion", json::array());
    for (const auto& [name, d] : durations.items())
        if (!seen.count(name) || !d.is_number() || !(d.get<double>() > 0)) {
            error = "durations are positive seconds of the skeleton's animations";
            return nullptr;
        }
    json event;
    if (spec.contains("event")) {
        event = spec["event"];
        if (!event.is_object() || !event.value("name", json()).is_string() || !seen.count(event.value("animation", ""))) {
            error = "an event needs a name and one of the skeleton's animations";
            return nullptr;
        }
        doc["events"] = {{event["name"].get<std::string>(), json::object()}};
    }
    // "keys": {animation: {slot: attachment}}: the animation shows that picture in the slot.
    // Every animation then keys each slot that some animation keys (its own picture or the
    // slot's first one), so that no animation keeps the picture of the one before.
    const json keys = spec.value("keys", json::object());
    // Collected over all animations before any is built, since a slot keyed by one has to be keyed
    // by the others too. With animations idle and win and keys {"win": {"body": "happy"}}, idle
    // keys body with "body" and win keys it with "happy".
    std::set<std::string> keyedSlots;
    if (!keys.is_object()) {
        error = "keys are an object of animation -> {slot: attachment}";
        return nullptr;
    }
    for (const auto& [animName, perSlot] : keys.items()) {
        if (!seen.count(animName) || !perSlot.is_object()) {
            error = "keys name the skeleton's animations";
            return nullptr;
        }
        for (const auto& [slot, att] : perSlot.items()) {
            if (!attachmentNames.count(slot) || !att.is_string() || !attachmentNames[slot].count(att.get<std::string>())) {
                error = "key of \"" + animName + "\" names an unknown slot or picture";
                return nullptr;
            }
            keyedSlots.insert(slot);
        }
    }
    json animations = json::object();
    for (const auto& name : names) {
        const double duration = durations.value(name, 0.5);
        const bool ring = std::find(motion.begin(), motion.end(), json(name)) != motion.end();
        json anim = makeAnimation(duration, spec.value("keyRoot", true), ring, bones, ringBones.size());
        for (const auto& slot : keyedSlots) {
            const json own = keys.contains(name) ? keys[name].value(slot, json()) : json();
            const json att = own.is_string() ? own : json(slot);
            anim["slots"][slot]["attachment"] = json::array({{{"time", 0}, {"name", att}}, {{"time", duration}, {"name", att}}});
        }
        if (anim.empty())  // no bone keyed: the shown pictures are held, so the animation keeps its length
            for (const auto& slot : slots)
                if (slot.contains("attachment"))
                    anim["slots"][slot["name"].get<std::string>()]["attachment"] = json::array(
                        {{{"time", 0}, {"name", slot["attachment"]}}, {{"time", duration}, {"name", slot["attachment"]}}});
        // Added after the test for an empty animation. An event sits at half time, 0.25 s of 0.5,
        // so if it counted as content the held pictures would be left out and the animation would
        // end at the event.
        if (!event.is_null() && event["animation"] == name)
            anim["events"] = json::array({{{"time", duration / 2}, {"name", event["name"]}}});
        animations[name] = anim;
    }
    doc["animations"] = animations;
    return doc;
}

bool generateAmf(const nlohmann::json& entry, const fs::path& outDir, std::vector<std::string>& written, std::string& error) {
    std::string path = entry.value("path", "");
    if (path.empty() || !entry.contains("value")) {
        error = "amf entries need a path and a value";
        return false;
    }
    return writeAmfValue(entry["value"], path, outDir, written, error);
}

// One bad skeleton fails the entire bundle, as nothing is written until each spec has been built.
// The common animations go to each skeleton. The loop tests error rather than the document, so a
// message left from an earlier call would be taken for a failure.
bool generateSkeletonBundle(const nlohmann::json& entry, const fs::path& outDir, std::vector<std::string>& written,
                            std::string& error) {
    std::string path = entry.value("path", "");
    const auto common = entry.value("animations", nlohmann::json::array());
    const auto skeletons = entry.value("skeletons", nlohmann::json::object());
    if (path.empty() || !skeletons.is_object() || !common.is_array()) {
        error = "skeleton bundles need a path and an object of skeletons";
        return false;
    }
    nlohmann::json bundle = nlohmann::json::object();
    for (const auto& [name, spec] : skeletons.items()) {
        bundle[name] = makeSkeleton(spec, common, error);
        if (!error.empty()) {
            error = "skeleton '" + name + "': " + error;
            return false;
        }
    }
    return writeAmfValue(bundle, path, outDir, written, error);
}

// The entry itself is the spec, so makeSkeleton finds its "animations" there and the common list
// stays empty. The output is JSON text indented by one space, not AMF3.
bool generateSkeletonFile(const nlohmann::json& entry, const fs::path& outDir, std::vector<std::string>& written,
                          std::string& error) {
    std::string path = entry.value("path", "");
    if (path.empty()) {
        error = "skeleton files need a path";
        return false;
    }
    auto doc = makeSkeleton(entry, nlohmann::json::array(), error);
    if (!error.empty()) {
        error = "skeleton file '" + path + "': " + error;
        return false;
    }
    std::string text = doc.dump(1);
    if (!writeBytes(outDir / "assets" / path, text.data(), text.size(), error)) return false;
    written.push_back("assets/" + path);
    return true;
}

}  // namespace assetgen
