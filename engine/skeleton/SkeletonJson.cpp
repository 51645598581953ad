/*
 * Turns a parsed JSON document into one SkeletonData tree, or into an error text without data.
 * readFile loads the text for readText, which parses it for read; read makes a Reader for that one
 * call and turns its exceptions into the result's error. The Reader fills data_ section by
 * section, and later sections look up earlier ones by name, so the reading order matters. Damage
 * that breaks the structure goes through fail() and ends the read, while a feature that can be
 * left out goes through skip(), which logs it and carries on.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/formats/Json.h"
#include "engine/formats/TextPosition.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/Timelines.h"

namespace engine::skeleton {
namespace {

using json = engine::formats::Value;

// Carries the text given to fail() out of the nested readers. SkeletonJson::read catches it as a
// std::exception, so it does not reach that method's callers.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Triangle corners are stored as uint16_t. With at most 65535 vertices the highest index is 65534,
// so the cast in readMesh cannot wrap.
constexpr std::size_t kMaxVertices = 65535;

// Holds the state for one document: the half-built result and the format's major version. The
// version must be settled before animations are read, because curve() and readBoneTimelines()
// choose their layout by it.
class Reader {
public:
    Reader(const AttachmentLoader* loader, float scale, std::string name)
        : loader_(loader), scale_(scale), name_(std::move(name)) {}

    std::shared_ptr<SkeletonData> read(const json& root);

private:
    // Gives up the whole document, not just the current part. Because it throws, code after a
    // failed test can rely on the tested condition without another branch.
    [[noreturn]] void fail(const std::string& what) const { throw ReadError(what); }
    // Records something left out or simplified and returns, so the caller must itself carry on
    // with a sensible value or drop the item.
    void skip(const std::string& what) const { logLine("[SkeletonJson] " + name_ + ": skipped " + what); }

    // Returns null for a missing key, for a JSON null and when o is not an object, so the typed
    // readers below use their fallback in all three cases. The pointer leads into the document and
    // owns nothing.
    static const json* member(const json& o, const char* key) {
        if (!o.is_object()) return nullptr;
        const auto& obj = o.get_ref<const json::object_t&>();
        auto it = obj.find(key);
        if (it == obj.end() || it->second.is_null()) return nullptr;
        return &it->second;
    }
    // A value that is present but of the wrong kind fails instead of falling back, so a mistyped
    // field does not quietly become the default. Booleans are the exception and count as 1 and 0.
    float num(const json& o, const char* key, float fallback) const {
        const json* v = member(o, key);
        if (!v) return fallback;
        if (v->is_boolean()) return v->get<bool>() ? 1.f : 0.f;
        if (!v->is_number()) fail(std::string("\"") + key + "\" is not a number");
        const double d = v->get<double>();
        if (!std::isfinite(d)) fail(std::string("\"") + key + "\" is not finite");
        return static_cast<float>(d);
    }
    // A whole number, clamped to ±1e9 so that converting it is always defined.
    int integer(const json& o, const char* key, int fallback) const {
        const float v = num(o, key, static_cast<float>(fallback));
        // The cast cuts the fraction off towards zero, so 2.9 gives 2 and -2.9 gives -2. The
        // bounds also leave room for a caller to add a slot index without overflowing an int, as
        // readDrawOrder does.
        return static_cast<int>(std::clamp(v, -1e9f, 1e9f));
    }
    // With the default fallback, a missing text and an empty one look the same to the caller.
    // readBones and readSlots use that to refuse both kinds of nameless entry with one test.
    std::string str(const json& o, const char* key, const std::string& fallback = {}) const {
        const json* v = member(o, key);
        if (!v) return fallback;
        if (!v->is_string()) fail(std::string("\"") + key + "\" is not a text");
        return v->get<std::string>();
    }
    // Returns its own argument so that the check can stand inside a loop header or a call. The
    // parameter what is the wording that goes into the error text.
    const json& object(const json& o, const char* what) const {
        if (!o.is_object()) fail(std::string(what) + " is not an object");
        return o;
    }
    const json& array(const json& o, const char* what) const {
        if (!o.is_array()) fail(std::string(what) + " is not a list");
        return o;
    }
    Color color(const json& o, const char* key, Color fallback) const;
    BlendMode blend(const std::string& s) const;
    Curve curve(const json& key, const json* next, float v0, float v1) const;

    void readBones(const json& bones);
    void readSlots(const json& slots);
    void readSkin(const std::string& skinName, const json& slots);
    std::shared_ptr<Attachment> readAttachment(const json& a, const std::string& name, int slot);
    void readMesh(MeshAttachment& m, const json& a);
    void readAnimation(const std::string& name, const json& a);
    void readBoneTimelines(Animation& anim, const json& bones);
    void readSlotTimelines(Animation& anim, const json& slots);
    void readDeform(Animation& anim, const json& deform);
    void readDrawOrder(Animation& anim, const json& keys);
    void readEvents(Animation& anim, const json& keys);
    template <class T>
    void readCurveFrames(T& tl, const json& keys, const char* a, const char* b, float defaultValue, float valueScale);

    // Not owned, and may be null. Attachments then keep an empty region and no missing picture is
    // logged.
    const AttachmentLoader* loader_;
    // Applied to lengths, positions, and mesh and deform coordinates as they are read. Rotations,
    // scale factors, shears, weights and uvs stay as written.
    float scale_;
    std::string name_;
    // Stays 3 when the header gives no version; read() lets no value but 3 or 4 through.
    int major_ = 3;
    // The result under construction. The find methods called on it see just what has been read so
    // far, which is how forward references are caught.
    std::shared_ptr<SkeletonData> data_;
};

// Accepts six or eight hex digits and gives channels from 0 to 1. For example "ff8000" becomes 1,
// 128/255 (about 0.502), 0 with alpha 1, and "ffffff80" is white with alpha 0.502. A missing or
// empty text gives the fallback.
Color Reader::color(const json& o, const char* key, Color fallback) const {
    const std::string s = str(o, key);
    if (s.empty()) return fallback;
    if (s.size() != 8 && s.size() != 6) fail("colour \"" + s + "\" is not rrggbbaa");
    auto channel = [&](std::size_t i) {
        const std::string part = s.substr(i * 2, 2);
        char* end = nullptr;
        const long v = std::strtol(part.c_str(), &end, 16);
        // strtol stops at the first character it cannot use, so a pair counts as read just when
        // end has moved past both characters; "g0" stops at once and fails.
        if (end != part.c_str() + 2) fail("colour \"" + s + "\" is not rrggbbaa");
        return static_cast<float>(v) / 255.f;
    };
    return {channel(0), channel(1), channel(2), s.size() == 8 ? channel(3) : 1.f};
}

// An unknown mode is logged and drawn as normal rather than failing, since the skeleton stays
// usable without it.
BlendMode Reader::blend(const std::string& s) const {
    if (s.empty() || s == "normal") return BlendMode::Normal;
    if (s == "additive") return BlendMode::Additive;
    if (s == "multiply") return BlendMode::Multiply;
    if (s == "screen") return BlendMode::Screen;
    skip("blend mode \"" + s + "\" (drawn as normal)");
    return BlendMode::Normal;
}

// The curve from one key to the next. 3.x: "stepped", [cx1, cy1, cx2, cy2] or
// cx1 with "c2", "c3", "c4", all normalised; 4.x: "stepped" or control points
// in the keys' own time and value units.
Curve Reader::curve(const json& key, const json* next, float v0, float v1) const {
    // A default Curve is linear, which is the answer for a key without a "curve" entry.
    Curve c;
    const json* cv = member(key, "curve");
    if (!cv) return c;
    if (cv->is_string()) {
        const std::string s = cv->get<std::string>();
        if (s == "stepped") c.kind = Curve::Kind::Stepped;
        else if (s != "linear") skip("curve \"" + s + "\" (read as linear)");
        return c;
    }
    float p[4];
    // Four numbers are the least a Bezier needs; entries after the fourth are not read.
    if (cv->is_array()) {
        if (cv->size() < 4) fail("a curve needs four numbers");
        for (int i = 0; i < 4; ++i) {
            if (!(*cv)[static_cast<std::size_t>(i)].is_number()) fail("a curve holds a non-number");
            p[i] = (*cv)[static_cast<std::size_t>(i)].get<float>();
        }
    } else if (cv->is_number()) {
        // The first number stands in "curve" itself and the other three in sibling keys. A lone
        // "curve": 0.25 therefore gives the control points (0.25, 0) and (1, 1).
        p[0] = cv->get<float>();
        p[1] = num(key, "c2", 0);
        p[2] = num(key, "c3", 1);
        p[3] = num(key, "c4", 1);
    } else {
        fail("a curve is neither a name nor numbers");
    }
    // Brings absolute control points to fractions of the step between the keys. For rotate keys of
    // 10 at 0 s and 40 at 1 s, [0.25, 10, 0.75, 40] becomes (0.25, 0) and (0.75, 1). The
    // single-number form is already normalised and must not be divided again.
    if (major_ >= 4 && cv->is_array()) {
        const float t0 = num(key, "time", 0);
        // The last key has no successor, so dt becomes 0 and the fallbacks below apply instead of
        // a division by zero, giving 0 and 1 for the two times.
        const float t1 = next ? num(*next, "time", 0) : t0;
        const float dt = t1 - t0, dv = v1 - v0;
        p[0] = dt > 0 ? (p[0] - t0) / dt : 0;
        p[2] = dt > 0 ? (p[2] - t0) / dt : 1;
        // With equal values there is no height to divide by. Copying the time fractions puts both
        // points on the diagonal, which is a straight ease. This needs p[0] and p[2] already
        // converted, so the times come first.
        p[1] = dv != 0 ? (p[1] - v0) / dv : p[0];
        p[3] = dv != 0 ? (p[3] - v0) / dv : p[2];
    }
    // Array entries are taken with a plain get and do not pass through num(), so their finiteness
    // is tested here, together with the results of the divisions.
    for (float v : p)
        if (!std::isfinite(v)) fail("a curve holds a non-finite number");
    c.kind = Curve::Kind::Bezier;
    // Control times inside 0..1 keep time from running backwards along the curve, so one moment
    // has one eased value. The heights are left unclamped because an ease may overshoot its target
    // and come back.
    c.cx1 = std::clamp(p[0], 0.f, 1.f);
    c.cy1 = p[1];
    c.cx2 = std::clamp(p[2], 0.f, 1.f);
    c.cy2 = p[3];
    return c;
}

// Runs the sections in dependency order, whatever their order in the file. Slots look up bones,
// skins look up slots and check mesh weights against the bone count, and animations need all of
// these plus the events. Moving a section ahead of one it depends on makes valid names fail as
// unknown.
std::shared_ptr<SkeletonData> Reader::read(const json& root) {
    object(root, "the skeleton document");
    data_ = std::make_shared<SkeletonData>();
    data_->name = name_;
    if (const json* header = member(root, "skeleton")) {
        object(*header, "\"skeleton\"");
        // The format's header names its version field after the editor; older
        // exports call it "version".
        data_->version = str(*header, "spine", str(*header, "version"));
        data_->width = num(*header, "width", 0) * scale_;
        data_->height = num(*header, "height", 0) * scale_;
    }
    if (!data_->version.empty()) {
        // atoi stops at the first dot, so "3.8.75" gives 3 and "4.1" gives 4. A text without
        // leading digits gives 0 and ends up in the branch that falls back to 3.
        major_ = std::atoi(data_->version.c_str());
        if (major_ < 3 || major_ > 4) {
            skip("version " + data_->version + " (read as 3.x)");
            major_ = 3;
        }
    }
    // Unknown sections are only reported here; nothing below reads them.
    for (const auto& [key, value] : root.items()) {
        if (key != "skeleton" && key != "bones" && key != "slots" && key != "skins" && key != "events" && key != "animations")
            skip("\"" + key + "\"");
    }
    if (const json* bones = member(root, "bones")) readBones(array(*bones, "\"bones\""));
    // Tested after the bones are read, so a missing section and an empty list fail alike. From
    // here on bone 0 exists and is the root.
    if (data_->bones.empty()) fail("it has no bones");
    if (const json* slots = member(root, "slots")) readSlots(array(*slots, "\"slots\""));
    if (const json* skins = member(root, "skins")) {
        if (skins->is_array()) {  // 3.8 and later: [{name, attachments}]
            for (const auto& s : *skins) {
                object(s, "a skin");
                const json* att = member(s, "attachments");
                // A skin without attachments is still added, as an empty one, so that it can be
                // found by name.
                readSkin(str(s, "name"), att ? *att : json::object());
            }
        } else {
            for (const auto& [skinName, slots] : object(*skins, "\"skins\"").items()) readSkin(skinName, slots);
        }
    }
    // Stays null when no skin has this name. The pointer remains good because the skins are held
    // by unique_ptr and do not move when the vector is moved or grows.
    data_->defaultSkin = data_->findSkin("default");
    if (const json* events = member(root, "events")) {
        for (const auto& [evName, ev] : object(*events, "\"events\"").items()) {
            // Allocated one by one because the Event keys of the animations store a pointer to
            // their EventData, and that address must not change as the list grows.
            auto e = std::make_unique<EventData>();
            e->name = evName;
            e->intValue = integer(ev, "int", 0);
            e->floatValue = num(ev, "float", 0);
            e->stringValue = str(ev, "string");
            data_->events.push_back(std::move(e));
        }
    }
    if (const json* anims = member(root, "animations")) {
        for (const auto& [animName, anim] : object(*anims, "\"animations\"").items()) readAnimation(animName, anim);
    }
    // Moving leaves data_ empty, so a Reader gives its result away once.
    return std::move(data_);
}

// Appends bones in file order and requires a parent to stand before its children. As a result a
// parent's index is lower than its child's, cycles cannot occur, and a pass from first to last
// meets parents first.
void Reader::readBones(const json& bones) {
    for (const auto& b : bones) {
        object(b, "a bone");
        BoneData bd;
        bd.index = static_cast<int>(data_->bones.size());
        bd.name = str(b, "name");
        if (bd.name.empty()) fail("a bone has no name");
        if (data_->findBone(bd.name) >= 0) fail("bone \"" + bd.name + "\" is defined twice");
        const std::string parent = str(b, "parent");
        if (!parent.empty()) {
            // The current bone is not in the list yet, so naming itself or a later bone as parent
            // gives -1 and fails.
            bd.parent = data_->findBone(parent);
            if (bd.parent < 0) fail("bone \"" + bd.name + "\" has an unknown parent \"" + parent + "\"");
        } else if (bd.index > 0) {
            // Exactly one root is allowed, and it is bone 0. Its parent index keeps the default
            // -1.
            fail("bone \"" + bd.name + "\" has no parent but is not the first bone");
        }
        bd.length = num(b, "length", 0) * scale_;
        bd.x = num(b, "x", 0) * scale_;
        bd.y = num(b, "y", 0) * scale_;
        bd.rotation = num(b, "rotation", 0);
        bd.scaleX = num(b, "scaleX", 1);
        bd.scaleY = num(b, "scaleY", 1);
        bd.shearX = num(b, "shearX", 0);
        bd.shearY = num(b, "shearY", 0);
        const std::string transform = str(b, "transform", "normal");
        if (transform != "normal") skip("transform \"" + transform + "\" of bone \"" + bd.name + "\" (read as normal)");
        if (member(b, "inheritRotation") || member(b, "inheritScale"))
            skip("inheritance flags of bone \"" + bd.name + "\" (read as normal)");
        data_->bones.push_back(std::move(bd));
    }
}

// Slot indices follow the file order, and skins, timelines and draw order keys refer to slots by
// that index. The setup attachment is kept as a name because the skins that hold it are read
// later.
void Reader::readSlots(const json& slots) {
    for (const auto& s : slots) {
        object(s, "a slot");
        SlotData sd;
        sd.index = static_cast<int>(data_->slots.size());
        sd.name = str(s, "name");
        if (sd.name.empty()) fail("a slot has no name");
        if (data_->findSlot(sd.name) >= 0) fail("slot \"" + sd.name + "\" is defined twice");
        const std::string bone = str(s, "bone");
        // Bones cannot have empty names, so a slot without a "bone" entry also gets -1 here and
        // fails.
        sd.bone = data_->findBone(bone);
        if (sd.bone < 0) fail("slot \"" + sd.name + "\" has an unknown bone \"" + bone + "\"");
        sd.color = color(s, "color", Color{});
        if (member(s, "dark")) skip("dark colour of slot \"" + sd.name + "\"");
        sd.attachmentName = str(s, "attachment");
        sd.blend = blend(str(s, "blend"));
        data_->slots.push_back(std::move(sd));
    }
}

// Handles one skin, given as slot name, then attachment name, then attachment. The skin joins
// data_ at the end, once it is complete.
void Reader::readSkin(const std::string& skinName, const json& slots) {
    if (data_->findSkin(skinName)) fail("skin \"" + skinName + "\" is defined twice");
    auto skin = std::make_unique<Skin>();
    skin->name = skinName;
    for (const auto& [slotName, atts] : object(slots, "a skin").items()) {
        const int slot = data_->findSlot(slotName);
        if (slot < 0) fail("skin \"" + skinName + "\" names an unknown slot \"" + slotName + "\"");
        for (const auto& [attName, att] : object(atts, "a skin slot").items()) {
            auto a = readAttachment(att, attName, slot);
            // A null result means the attachment was left out on purpose, so no empty entry is
            // stored and find() need not deal with one.
            if (a) skin->attachments[SkinKey{slot, attName}] = std::move(a);
        }
    }
    data_->skins.push_back(std::move(skin));
}

// Builds one attachment, or returns null for kinds that are left out. attName is the key under
// which the skin stores it, while "name" and "path" just choose the picture: key "head" with
// "name": "head-2" and no "path" keeps the name "head" and looks up the picture "head-2".
std::shared_ptr<Attachment> Reader::readAttachment(const json& a, const std::string& attName, int slot) {
    object(a, "an attachment");
    const std::string name = str(a, "name", attName);
    const std::string type = str(a, "type", "region");
    std::shared_ptr<Attachment> result;
    if (type == "region") {
        auto r = std::make_shared<RegionAttachment>();
        // The type must match the class created here, since the casts below and in readDeform go
        // by it.
        r->type = AttachmentType::Region;
        r->x = num(a, "x", 0) * scale_;
        r->y = num(a, "y", 0) * scale_;
        r->rotation = num(a, "rotation", 0);
        r->scaleX = num(a, "scaleX", 1);
        r->scaleY = num(a, "scaleY", 1);
        r->width = num(a, "width", 32) * scale_;
        r->height = num(a, "height", 32) * scale_;
        result = r;
    } else if (type == "mesh") {
        auto m = std::make_shared<MeshAttachment>();
        m->type = AttachmentType::Mesh;
        readMesh(*m, a);
        result = m;
    } else if (type == "boundingbox") {
        return nullptr;  // not drawn; nothing here uses hit shapes
    } else {
        skip("attachment \"" + name + "\" of type \"" + type + "\" in slot \"" +
             data_->slots[static_cast<std::size_t>(slot)].name + "\"");
        return nullptr;
    }
    result->name = attName;
    result->path = str(a, "path", name);
    result->color = color(a, "color", Color{});
    if (loader_) {
        result->region = loader_->resolve(result->path);
        // A missing picture is logged but the attachment is kept, so its name can still be looked
        // up and deform timelines still find their mesh.
        if (!result->region)
            logLine("[SkeletonJson] " + name_ + ": no region \"" + loader_->regionName(result->path) + "\" for attachment \"" +
                    attName + "\"; it is not drawn");
    }
    // Runs last because the uvs depend on the region resolved just above. Two cases are enough:
    // the other types have returned already.
    if (result->type == AttachmentType::Region) static_cast<RegionAttachment&>(*result).update();
    else static_cast<MeshAttachment&>(*result).updateUVs();
    return result;
}

// Fills the geometry from the flat number lists. "uvs", "vertices" and "triangles" must be
// present; the uvs come first because their count fixes the number of vertices that the other two
// are checked against.
void Reader::readMesh(MeshAttachment& m, const json& a) {
    auto numbers = [&](const char* key) {
        std::vector<float> out;
        const json* v = member(a, key);
        if (!v) fail(std::string("a mesh has no \"") + key + "\"");
        array(*v, key);
        out.reserve(v->size());
        for (const auto& x : *v) {
            if (!x.is_number()) fail(std::string("\"") + key + "\" holds a non-number");
            const double d = x.get<double>();
            if (!std::isfinite(d)) fail(std::string("\"") + key + "\" holds a non-finite number");
            out.push_back(static_cast<float>(d));
        }
        return out;
    };
    m.regionUVs = numbers("uvs");
    if (m.regionUVs.size() % 2 != 0) fail("a mesh has an odd number of uvs");
    const std::size_t count = m.regionUVs.size() / 2;
    if (count > kMaxVertices) fail("a mesh has too many vertices");
    m.vertexCount = static_cast<int>(count);
    const std::vector<float> vertices = numbers("vertices");
    // Equal lengths mean plain (x, y) pairs. A weighted vertex takes at least five numbers, a
    // count and one bone entry of four, against two uvs, so a well-formed weighted list cannot
    // have the same length by chance.
    if (vertices.size() == m.regionUVs.size()) {
        m.weighted = false;
        m.vertices = vertices;
        for (float& v : m.vertices) v *= scale_;
    } else {
        m.weighted = true;
        // Splits the list into bones and weights. With scale 2, one vertex written as 2, 0, 10, 5,
        // 0.5, 1, -3, 4, 0.5 gives bones 2, 0, 1 and weights 20, 10, 0.5, -6, 8, 0.5. The weight
        // itself is not scaled.
        std::size_t i = 0;
        const auto boneCount = data_->bones.size();
        for (std::size_t vtx = 0; vtx < count; ++vtx) {
            if (i >= vertices.size()) fail("a weighted mesh ends early");
            const float nf = vertices[i++];
            // The range is tested on the float before the cast, so the int is a whole number from
            // 1 to the bone count and the loop below is bounded.
            if (nf < 1 || nf > static_cast<float>(boneCount) || nf != std::floor(nf))
                fail("a weighted mesh has a bad bone count");
            const int n = static_cast<int>(nf);
            m.bones.push_back(n);
            for (int k = 0; k < n; ++k) {
                if (i + 4 > vertices.size()) fail("a weighted mesh ends early");
                const float bf = vertices[i];
                if (bf < 0 || bf >= static_cast<float>(boneCount) || bf != std::floor(bf))
                    fail("a weighted mesh names a bad bone");
                m.bones.push_back(static_cast<int>(bf));
                m.weights.push_back(vertices[i + 1] * scale_);
                m.weights.push_back(vertices[i + 2] * scale_);
                m.weights.push_back(vertices[i + 3]);
                i += 4;
            }
        }
        // Numbers left over mean the counts and the uvs disagree, so the split above cannot be
        // trusted even though it ran through.
        if (i != vertices.size()) fail("a weighted mesh has extra numbers");
    }
    const std::vector<float> tris = numbers("triangles");
    if (tris.size() % 3 != 0) fail("a mesh's triangles are not in threes");
    m.triangles.reserve(tris.size());
    for (float t : tris) {
        // After this test each index is whole and below vertexCount, so drawing code can index the
        // vertices without checking again.
        if (t < 0 || t >= static_cast<float>(count) || t != std::floor(t)) fail("a mesh triangle names a bad vertex");
        m.triangles.push_back(static_cast<std::uint16_t>(t));
    }
    m.hullLength = integer(a, "hull", 0);
    m.width = num(a, "width", 0) * scale_;
    m.height = num(a, "height", 0) * scale_;
}

// Reads keys into a flat frames list of (time, a), or (time, a, b) when b is given, and one curve
// per key. The timeline's stride must agree with that, 2 without b and 3 with it, because the
// second loop finds values by stride.
template <class T>
void Reader::readCurveFrames(T& tl, const json& keys, const char* a, const char* b, float defaultValue, float valueScale) {
    array(keys, "a timeline");
    float last = -1;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const json& key = object(keys[k], "a key");
        const float time = num(key, "time", 0);
        // Equal times are accepted, so two keys may share a moment to make a jump; going back in
        // time fails. Starting last at -1 lets a first key at 0 pass.
        if (time < last) fail("keys out of time order");
        last = time;
        tl.frames.push_back(time);
        tl.frames.push_back(num(key, a, defaultValue) * valueScale);
        if (b) tl.frames.push_back(num(key, b, defaultValue) * valueScale);
    }
    // A second pass is needed because a curve depends on the value of the following key, which is
    // in frames only after the first pass. The last key is paired with its own value.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const json* next = k + 1 < keys.size() ? &keys[k + 1] : nullptr;
        const float v0 = tl.frames[k * static_cast<std::size_t>(tl.stride) + 1];
        const float v1 = next ? tl.frames[(k + 1) * static_cast<std::size_t>(tl.stride) + 1] : v0;
        tl.curves.push_back(curve(keys[k], next, v0, v1));
    }
}

// Sends each group of timelines to its reader, then works out the duration. Unknown groups are
// logged and left out.
void Reader::readAnimation(const std::string& name, const json& a) {
    object(a, "an animation");
    auto anim = std::make_unique<Animation>();
    anim->name = name;
    for (const auto& [key, value] : a.items()) {
        if (key == "bones") readBoneTimelines(*anim, value);
        else if (key == "slots") readSlotTimelines(*anim, value);
        else if (key == "deform" || key == "ffd") readDeform(*anim, value);
        else if (key == "drawOrder" || key == "draworder") readDrawOrder(*anim, value);
        else if (key == "events") readEvents(*anim, value);
        else skip("\"" + key + "\" timelines of animation \"" + name + "\"");
    }
    float duration = 0;
    for (const auto& t : anim->timelines) duration = std::max(duration, t->duration());
    // Events are kept in time order, so the last one is the latest. An animation whose final event
    // comes after its last pose key is lengthened to reach it.
    if (!anim->events.empty()) duration = std::max(duration, anim->events.back().time);
    anim->duration = duration;
    data_->animations.push_back(std::move(anim));
}

void Reader::readBoneTimelines(Animation& anim, const json& bones) {
    for (const auto& [boneName, timelines] : object(bones, "bone timelines").items()) {
        const int bone = data_->findBone(boneName);
        if (bone < 0) fail("animation \"" + anim.name + "\" names an unknown bone \"" + boneName + "\"");
        for (const auto& [kind, keys] : object(timelines, "bone timelines").items()) {
            if (kind == "rotate") {
                auto tl = std::make_unique<RotateTimeline>();
                tl->bone = bone;
                // The key that holds the angle is called "value" from 4.x on and "angle" before.
                // Rotation has one value per key, hence the null second name.
                readCurveFrames(*tl, keys, major_ >= 4 ? "value" : "angle", nullptr, 0, 1);
                anim.timelines.push_back(std::move(tl));
            } else if (kind == "translate" || kind == "scale" || kind == "shear") {
                const auto k = kind == "translate" ? TranslateTimeline::Kind::Translate
                               : kind == "scale"   ? TranslateTimeline::Kind::Scale
                                                   : TranslateTimeline::Kind::Shear;
                auto tl = std::make_unique<TranslateTimeline>(k);
                tl->bone = bone;
                // A key that leaves out x or y means "no change", which is 1 for a scale factor
                // and 0 for a shift or shear. Only translations are lengths and take scale_.
                const float def = k == TranslateTimeline::Kind::Scale ? 1.f : 0.f;
                readCurveFrames(*tl, keys, "x", "y", def, k == TranslateTimeline::Kind::Translate ? scale_ : 1.f);
                anim.timelines.push_back(std::move(tl));
            } else {
                skip("\"" + kind + "\" timeline of bone \"" + boneName + "\" in animation \"" + anim.name + "\"");
            }
        }
    }
}

void Reader::readSlotTimelines(Animation& anim, const json& slots) {
    for (const auto& [slotName, timelines] : object(slots, "slot timelines").items()) {
        const int slot = data_->findSlot(slotName);
        if (slot < 0) fail("animation \"" + anim.name + "\" names an unknown slot \"" + slotName + "\"");
        for (const auto& [kind, keys] : object(timelines, "slot timelines").items()) {
            if (kind == "attachment") {
                auto tl = std::make_unique<AttachmentTimeline>();
                tl->slot = slot;
                float last = -1;
                for (const auto& key : array(keys, "an attachment timeline")) {
                    const float time = num(key, "time", 0);
                    if (time < last) fail("keys out of time order");
                    last = time;
                    tl->times.push_back(time);
                    // A missing or null "name" is stored as an empty text, the same form SlotData
                    // uses for a slot without an attachment.
                    tl->names.push_back(str(key, "name"));
                }
                anim.timelines.push_back(std::move(tl));
            } else if (kind == "color" || kind == "rgba") {
                auto tl = std::make_unique<ColorTimeline>();
                tl->slot = slot;
                array(keys, "a colour timeline");
                float last = -1;
                for (const auto& key : keys) {
                    const float time = num(key, "time", 0);
                    if (time < last) fail("keys out of time order");
                    last = time;
                    const Color c = color(key, "color", Color{});
                    // Five floats per key: the time, then the four channels.
                    tl->frames.insert(tl->frames.end(), {time, c.r, c.g, c.b, c.a});
                }
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    const json* next = k + 1 < keys.size() ? &keys[k + 1] : nullptr;
                    tl->curves.push_back(curve(keys[k], next, 0, 1));
                }
                anim.timelines.push_back(std::move(tl));
            } else {
                skip("\"" + kind + "\" timeline of slot \"" + slotName + "\" in animation \"" + anim.name + "\"");
            }
        }
    }
}

// Reads keys under skin, slot and attachment name. Unknown skins and slots fail, but a name that
// is not a mesh in that skin is skipped, since an attachment may have been left out while the skin
// was read.
void Reader::readDeform(Animation& anim, const json& deform) {
    for (const auto& [skinName, slots] : object(deform, "deform timelines").items()) {
        const Skin* skin = data_->findSkin(skinName);
        if (!skin) fail("animation \"" + anim.name + "\" deforms an unknown skin \"" + skinName + "\"");
        for (const auto& [slotName, atts] : object(slots, "deform timelines").items()) {
            const int slot = data_->findSlot(slotName);
            if (slot < 0) fail("animation \"" + anim.name + "\" names an unknown slot \"" + slotName + "\"");
            for (const auto& [attName, keys] : object(atts, "deform timelines").items()) {
                const Attachment* att = skin->find(slot, attName);
                if (!att || att->type != AttachmentType::Mesh) {
                    skip("deform of \"" + attName + "\" in animation \"" + anim.name + "\" (no such mesh)");
                    continue;
                }
                const auto& mesh = static_cast<const MeshAttachment&>(*att);
                const std::size_t length = mesh.deformLength();
                auto tl = std::make_unique<DeformTimeline>();
                tl->slot = slot;
                // Points into the skin, which data_ owns along with this timeline, so both live
                // equally long.
                tl->attachment = att;
                array(keys, "a deform timeline");
                float last = -1;
                for (const auto& key : keys) {
                    const float time = num(key, "time", 0);
                    if (time < last) fail("keys out of time order");
                    last = time;
                    // Files store just the changed stretch, but each key keeps a full-length list
                    // so that two keys can be blended value by value. With length 8, "offset" 2
                    // and vertices [1, -1], values 2 and 3 are set and the rest stay 0.
                    std::vector<float> offsets(length, 0.f);
                    if (const json* v = member(key, "vertices")) {
                        array(*v, "deform vertices");
                        const std::size_t start = static_cast<std::size_t>(std::max(0, integer(key, "offset", 0)));
                        // start is compared first so that length - start cannot wrap below zero,
                        // which would let an oversized list through.
                        if (start > length || v->size() > length - start) fail("deform vertices run past the mesh");
                        for (std::size_t i = 0; i < v->size(); ++i) {
                            if (!(*v)[i].is_number()) fail("deform vertices hold a non-number");
                            offsets[start + i] = (*v)[i].get<float>() * scale_;
                        }
                    }
                    // After this step an unweighted key holds finished positions, while a weighted
                    // key still holds differences per bone entry. Code using the timeline must
                    // tell the two apart. A key without "vertices" therefore means the setup shape
                    // in both cases.
                    if (!mesh.weighted) {
                        // Unweighted offsets are added to the setup vertices here already.
                        for (std::size_t i = 0; i < length; ++i) offsets[i] += mesh.vertices[i];
                    }
                    tl->times.push_back(time);
                    tl->offsets.push_back(std::move(offsets));
                }
                // Deform keys have no single value to ease between, so 0 and 1 stand in and the
                // curve's heights are used as fractions of the way to the next key.
                for (std::size_t k = 0; k < keys.size(); ++k)
                    tl->curves.push_back(curve(keys[k], k + 1 < keys.size() ? &keys[k + 1] : nullptr, 0, 1));
                if (!tl->times.empty()) anim.timelines.push_back(std::move(tl));
            }
        }
    }
}

// Turns sparse slot moves into a full order per key, where order[position] is a slot index. With
// four slots and slot 1 moved by 2, slot 1 takes position 3 and the rest keep their sequence: 0,
// 2, 3, 1. A key without "offsets" stores an empty list instead of an order.
void Reader::readDrawOrder(Animation& anim, const json& keys) {
    auto tl = std::make_unique<DrawOrderTimeline>();
    const int n = static_cast<int>(data_->slots.size());
    float last = -1;
    for (const auto& key : array(keys, "a draw order timeline")) {
        const float time = num(key, "time", 0);
        if (time < last) fail("keys out of time order");
        last = time;
        std::vector<int> order;
        if (const json* offsets = member(key, "offsets")) {
            order.assign(static_cast<std::size_t>(n), -1);
            std::vector<int> unchanged;
            int original = 0;
            for (const auto& o : array(*offsets, "draw order offsets")) {
                const int slot = data_->findSlot(str(o, "slot"));
                // original is the lowest slot not handled yet, so entries must be listed by rising
                // slot index. The test also catches the -1 of an unknown name.
                if (slot < original) fail("draw order offsets name an unknown or repeated slot");
                while (original != slot) unchanged.push_back(original++);
                const int to = original + integer(o, "offset", 0);
                if (to < 0 || to >= n || order[static_cast<std::size_t>(to)] != -1) fail("a draw order offset is out of range");
                order[static_cast<std::size_t>(to)] = original++;
            }
            while (original < n) unchanged.push_back(original++);
            // Fills the free places from the back with the unmoved slots, taken from the end of
            // their list so that they keep their sequence. Each moved slot took one place, so
            // there are as many free places as unmoved slots and back() is not called on an empty
            // list.
            for (int i = n - 1; i >= 0; --i)
                if (order[static_cast<std::size_t>(i)] == -1) {
                    order[static_cast<std::size_t>(i)] = unchanged.back();
                    unchanged.pop_back();
                }
        }
        tl->times.push_back(time);
        tl->orders.push_back(std::move(order));
    }
    if (!tl->times.empty()) anim.timelines.push_back(std::move(tl));
}

// Collects the keys in time order, which collectEvents and the duration in readAnimation rely on.
// An event name without a definition is skipped, so each stored Event has a valid data pointer.
void Reader::readEvents(Animation& anim, const json& keys) {
    float last = -1;
    for (const auto& key : array(keys, "an event timeline")) {
        const float time = num(key, "time", 0);
        if (time < last) fail("keys out of time order");
        last = time;
        const std::string name = str(key, "name");
        const EventData* ed = data_->findEvent(name);
        if (!ed) {
            skip("unknown event \"" + name + "\" in animation \"" + anim.name + "\"");
            continue;
        }
        Event e;
        e.data = ed;
        e.time = time;
        // Values missing from the key come from the event's definition, so listeners can read the
        // Event alone without merging the two.
        e.intValue = integer(key, "int", ed->intValue);
        e.floatValue = num(key, "float", ed->floatValue);
        e.stringValue = str(key, "string", ed->stringValue);
        anim.events.push_back(std::move(e));
    }
}

}  // namespace

// Makes a new Reader per call, so nothing carries over from one document to the next. Failures
// come back as an empty data pointer with an error text, which is also logged; an empty name is
// replaced by "skeleton" in the messages.
SkeletonReadResult SkeletonJson::read(const engine::formats::Value& root, std::string_view name) const {
    SkeletonReadResult result;
    const std::string n(name.empty() ? "skeleton" : name);
    try {
        // The constructor call and the read both stand inside the try block, and std::exception is
        // caught rather than ReadError, so errors thrown by the JSON library or the standard
        // containers end up in the result too.
        result.data = Reader(loader_, scale, n).read(root);
    } catch (const std::exception& e) {
        result.data.reset();
        result.error = n + ": malformed skeleton data: " + e.what();
        logLine("[SkeletonJson] " + result.error);
    }
    return result;
}

// Text that does not parse is reported here as not being JSON, apart from the "malformed skeleton
// data" that read() reports for JSON with wrong contents.
SkeletonReadResult SkeletonJson::readText(std::string_view text, std::string_view name) const {
    auto parsed = engine::formats::parseJson(text, name.empty() ? "skeleton" : name);
    if (!parsed.ok()) {
        SkeletonReadResult r;
        r.error = std::string(name.empty() ? "skeleton" : name) + ": not a JSON document (" + parsed.error + ")";
        logLine("[SkeletonJson] " + r.error);
        return r;
    }
    return read(parsed.value, name);
}

// A read failure is reported under the path even when a name was given, as the path is what the
// caller has to check.
SkeletonReadResult SkeletonJson::readFile(const std::string& path, std::string_view name) const {
    std::string text, error;
    if (!engine::formats::readWholeFile(path, text, error)) {
        SkeletonReadResult r;
        r.error = path + ": cannot be read (" + error + ")";
        logLine("[SkeletonJson] " + r.error);
        return r;
    }
    // Without a name the path serves as one, so it also becomes the name of the SkeletonData.
    return readText(text, name.empty() ? std::string_view(path) : name);
}

}  // namespace engine::skeleton
