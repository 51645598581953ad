/*
 * Converts between AMF3 bytes and Value trees. Decoding descends recursively from readValue, which
 * picks a reader by marker; the readers share one position, one node budget and three reference
 * tables whose indices follow stream order, so the order of reads and table insertions must not
 * change. Failures unwind as exceptions and become error strings in decodeAmf3 and encodeAmf3. The
 * encoder walks the tree the same way and numbers its strings exactly as the decoder will.
 */
#include "engine/formats/Amf3.h"

#include <bit>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "engine/formats/TextPosition.h"
#include "engine/formats/Utf8.h"

namespace engine::formats {
namespace {

enum Marker : std::uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kXmlDoc = 0x07,
    kDate = 0x08,
    kArray = 0x09,
    kObject = 0x0A,
    kXml = 0x0B,
    kByteArray = 0x0C,
    kVectorInt = 0x0D,
    kVectorUint = 0x0E,
    kVectorDouble = 0x0F,
    kVectorObject = 0x10,
    kDictionary = 0x11,
};

// The 29-bit integer is two's complement, so its top bit is the sign and 28 bits are left for
// magnitude.
constexpr std::int64_t kIntMin = -(std::int64_t{1} << 28);
constexpr std::int64_t kIntMax = (std::int64_t{1} << 28) - 1;
// Lengths share their U29 with a low flag bit, which leaves 28 bits.
constexpr std::uint32_t kMaxLength = (std::uint32_t{1} << 28) - 1;

// Names just the markers that readValue recognises but does not decode.
const char* markerName(std::uint8_t m) {
    switch (m) {
        case kXmlDoc: return "XML document";
        case kDate: return "date";
        case kXml: return "XML";
        case kByteArray: return "byte array";
        case kVectorInt: return "int vector";
        case kVectorUint: return "uint vector";
        case kVectorDouble: return "double vector";
        case kVectorObject: return "object vector";
        case kDictionary: return "dictionary";
        default: return "unknown";
    }
}

// Thrown from any depth of the decoder and turned into a result by decodeAmf3.
struct DecodeFailure {
    std::size_t offset;
    std::string message;
};

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> data, const Amf3Limits& limits) : data_(data), limits_(limits) {
        // A 100-byte input with 64 nodes per byte may produce 1024 + 6400 = 7424 nodes, unless
        // maxNodes is lower. The fixed part gives tiny inputs some room.
        std::size_t relative = 1024 + limits.maxNodesPerByte * data.size();
        nodeLimit_ = relative < limits.maxNodes ? relative : limits.maxNodes;
    }

    Value run() { return readValue(0); }
    std::size_t position() const { return pos_; }

private:
    // An entry of the object reference table. The container lives on the heap
    // behind its Value, so the pointer stays valid while values are moved into
    // their parents; it is set once the value is complete.
    struct ObjectEntry {
        // At most one of the two pointers is set: array for a dense array, object for anything
        // that decoded to named members.
        const Value::array_t* array = nullptr;
        const Value::object_t* object = nullptr;
        // Cost of the finished value with everything inside it, charged again for each copy.
        std::size_t nodes = 0;
        bool done = false;
    };
    struct Traits {
        std::vector<std::string> sealed;
        bool dynamic = false;
    };

    [[noreturn]] void fail(std::size_t at, std::string message) const { throw DecodeFailure{at, std::move(message)}; }

    std::size_t left() const { return data_.size() - pos_; }

    void need(std::size_t n, const char* what) const {
        if (left() < n) fail(pos_, std::string("truncated ") + what);
    }

    // Callers that copy a referenced value charge first, so the budget stops an expansion before
    // its memory is spent.
    void charge(std::size_t nodes) {
        nodes_ += nodes;
        if (nodes_ > nodeLimit_) fail(pos_, "value too large (node budget exceeded)");
    }

    std::uint8_t byte() {
        need(1, "value");
        return data_[pos_++];
    }

    // The first three bytes carry 7 bits each, with the high bit meaning that more follow; a
    // fourth byte carries 8 full bits, 29 in total. Bytes 0x82 0x2C give (2 << 7) | 0x2C = 300.
    std::uint32_t readU29() {
        std::uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            need(1, "integer");
            std::uint8_t b = data_[pos_++];
            if (!(b & 0x80)) return (v << 7) | b;
            v = (v << 7) | (b & 0x7F);
        }
        need(1, "integer");
        return (v << 8) | data_[pos_++];
    }

    double readDouble() {
        need(8, "double");
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | data_[pos_++];
        return std::bit_cast<double>(bits);
    }

    std::string readString() {
        std::size_t at = pos_;
        std::uint32_t h = readU29();
        // A clear low bit marks a table index and a set one an inline length; arrays and objects
        // use the same scheme.
        if (!(h & 1)) {
            std::uint32_t index = h >> 1;
            if (index >= strings_.size()) fail(at, "string reference " + std::to_string(index) + " out of range");
            // Longer strings cost more to repeat: a 40-byte one is charged 1 + 40 / 16 = 3 nodes.
            charge(1 + strings_[index].size() / 16);
            return strings_[index];
        }
        std::uint32_t len = h >> 1;
        if (len > left()) fail(at, "string length " + std::to_string(len) + " exceeds the bytes left");
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), len);
        // The position has not moved yet, so pos_ + bad is the offset of the faulty byte itself.
        if (auto bad = findInvalidUtf8(s); bad != std::string::npos) fail(pos_ + bad, "invalid UTF-8 in string");
        pos_ += len;
        // Empty strings take no table slot. Storing them would shift the index of every later
        // string.
        if (len > 0) strings_.push_back(s);
        return s;
    }

    Value copyEntry(std::size_t at, std::uint32_t index) {
        if (index >= objects_.size()) fail(at, "object reference " + std::to_string(index) + " out of range");
        const ObjectEntry& e = objects_[index];
        // An entry is reserved before its contents are read, so an unfinished one can only be
        // referenced from inside itself.
        if (!e.done) fail(at, "cyclic reference to object " + std::to_string(index));
        charge(e.nodes);
        if (e.array) {
            Value v(Value::value_t::array);
            v.get_ref<Value::array_t&>() = *e.array;
            return v;
        }
        Value v(Value::value_t::object);
        auto& obj = v.get_ref<Value::object_t&>();
        obj.reserve(e.object->size());
        for (const auto& [key, member] : *e.object) obj.emplace_back(key, member);
        return v;
    }

    // Collects named members; duplicates keep the last value (like the writer's
    // own runtime) and the displaced one is parked so no reference dangles.
    struct Members {
        std::vector<std::pair<std::string, Value>> items;
        std::unordered_map<std::string, std::size_t> index;
    };
    // A repeated key keeps its first place in the order but takes the new value. The old value
    // must stay alive, since objects_ may point to a container inside it.
    void addMember(Members& m, std::string key, Value value) {
        auto [it, inserted] = m.index.emplace(key, m.items.size());
        if (inserted) {
            m.items.emplace_back(std::move(key), std::move(value));
        } else {
            parked_.push_back(std::move(m.items[it->second].second));
            m.items[it->second].second = std::move(value);
        }
    }
    static void moveMembers(Members& m, Value::object_t& out) {
        // If growth copied members instead of moving them, nested containers would get new
        // addresses and the pointers in objects_ would dangle.
        out.reserve(out.size() + m.items.size());  // no reallocation while moving in
        for (auto& [k, v] : m.items) out.emplace_back(std::move(k), std::move(v));
    }

    Value readArray(std::size_t at, int depth) {
        std::uint32_t h = readU29();
        if (!(h & 1)) return copyEntry(at, h >> 1);
        std::uint32_t dense = h >> 1;
        // The slot is taken before any child is read, because indices count containers in the
        // order they begin. It is kept as an index, not a reference, as children may reallocate
        // objects_.
        std::size_t slot = objects_.size();
        objects_.emplace_back();
        std::size_t startNodes = nodes_;
        Members named;
        for (;;) {
            std::string key = readString();
            if (key.empty()) break;
            addMember(named, std::move(key), readValue(depth + 1));
        }
        // Each element needs at least its marker byte, so a larger count cannot be valid. The
        // check comes before reserve to keep a false length from allocating memory.
        if (dense > left()) fail(at, "array length " + std::to_string(dense) + " exceeds the bytes left");
        Value result;
        if (named.items.empty()) {
            result = Value(Value::value_t::array);
            auto& arr = result.get_ref<Value::array_t&>();
            arr.reserve(dense);
            for (std::uint32_t i = 0; i < dense; ++i) arr.push_back(readValue(depth + 1));
            objects_[slot].array = &arr;
        } else {
            // A named member called "0" is overwritten by dense element 0, in the place where the
            // name first appeared.
            for (std::uint32_t i = 0; i < dense; ++i) addMember(named, std::to_string(i), readValue(depth + 1));
            result = Value(Value::value_t::object);
            auto& obj = result.get_ref<Value::object_t&>();
            moveMembers(named, obj);
            objects_[slot].object = &obj;
        }
        // readValue charged this array before startNodes was taken, hence the extra 1. Three plain
        // integers inside give 3 + 1 = 4.
        objects_[slot].nodes = nodes_ - startNodes + 1;
        objects_[slot].done = true;
        return result;
    }

    Value readObject(std::size_t at, int depth) {
        std::uint32_t h = readU29();
        if (!(h & 1)) return copyEntry(at, h >> 1);
        // A copy rather than a reference into traits_, which may reallocate when nested objects
        // add their own traits.
        Traits traits;
        if (!(h & 2)) {
            std::uint32_t index = h >> 2;
            if (index >= traits_.size()) fail(at, "traits reference " + std::to_string(index) + " out of range");
            traits = traits_[index];
        } else {
            // From the low end, the header bits mean inline object, inline traits, externalizable
            // and dynamic; the rest is the sealed count. 0x0B is binary 1011: inline, dynamic,
            // with no sealed members.
            if (h & 4) fail(at, "externalizable objects are not supported");
            traits.dynamic = (h & 8) != 0;
            std::uint32_t sealed = h >> 4;
            // The call cannot be skipped: it advances the position and may add the name to the
            // string table, which later references count on.
            readString();  // class name: dropped, every object decodes as a plain object
            if (sealed > left()) fail(at, "sealed member count " + std::to_string(sealed) + " exceeds the bytes left");
            traits.sealed.reserve(sealed);
            for (std::uint32_t i = 0; i < sealed; ++i) traits.sealed.push_back(readString());
            charge(sealed);
            // Stored before the member values are read, so that nested objects can already refer
            // to these traits.
            traits_.push_back(traits);
        }
        std::size_t slot = objects_.size();
        objects_.emplace_back();
        std::size_t startNodes = nodes_;
        Members members;
        // Sealed values follow in the order of the names, without keys. Dynamic members come after
        // them as key and value pairs, up to an empty key.
        for (const auto& name : traits.sealed) addMember(members, name, readValue(depth + 1));
        if (traits.dynamic) {
            for (;;) {
                std::string key = readString();
                if (key.empty()) break;
                addMember(members, std::move(key), readValue(depth + 1));
            }
        }
        Value result(Value::value_t::object);
        auto& obj = result.get_ref<Value::object_t&>();
        moveMembers(members, obj);
        objects_[slot].object = &obj;
        objects_[slot].nodes = nodes_ - startNodes + 1;
        objects_[slot].done = true;
        return result;
    }

    Value readValue(int depth) {
        if (depth > limits_.maxDepth) fail(pos_, "nesting deeper than " + std::to_string(limits_.maxDepth));
        std::size_t at = pos_;
        std::uint8_t marker = byte();
        charge(1);
        switch (marker) {
            case kUndefined:
            case kNull: return nullptr;
            case kFalse: return false;
            case kTrue: return true;
            case kInteger: {
                std::uint32_t v = readU29();
                // Bit 28 is the sign, so subtracting 2^29 extends it: 0x1FFFFFFF becomes -1.
                std::int32_t s = (v & 0x10000000) ? static_cast<std::int32_t>(v) - 0x20000000 : static_cast<std::int32_t>(v);
                return static_cast<std::int64_t>(s);
            }
            case kDouble: return readDouble();
            case kString: return readString();
            case kArray: return readArray(at, depth);
            case kObject: return readObject(at, depth);
            default: break;
        }
        if (marker <= kDictionary)
            fail(at, std::string("unsupported AMF3 type: ") + markerName(marker) + " (marker " + std::to_string(marker) + ")");
        fail(at, "unknown AMF3 marker " + std::to_string(marker));
    }

    std::span<const std::uint8_t> data_;
    Amf3Limits limits_;
    std::size_t pos_ = 0;
    std::size_t nodes_ = 0;
    std::size_t nodeLimit_ = 0;
    std::vector<std::string> strings_;
    std::vector<Traits> traits_;
    std::vector<ObjectEntry> objects_;
    // Values displaced by duplicate keys, held until the decoder is destroyed.
    std::vector<Value> parked_;
};

// Inverse of readU29, using the shortest form. The mask cuts a negative number to 29 bits, so -1
// becomes 0x1FFFFFFF and is written as four 0xFF bytes.
void writeU29(std::vector<std::uint8_t>& out, std::uint32_t v) {
    v &= 0x1FFFFFFF;
    if (v < 0x80) {
        out.push_back(static_cast<std::uint8_t>(v));
    } else if (v < 0x4000) {
        out.push_back(static_cast<std::uint8_t>((v >> 7) | 0x80));
        out.push_back(static_cast<std::uint8_t>(v & 0x7F));
    } else if (v < 0x200000) {
        out.push_back(static_cast<std::uint8_t>((v >> 14) | 0x80));
        out.push_back(static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80));
        out.push_back(static_cast<std::uint8_t>(v & 0x7F));
    } else {
        // The last byte holds 8 bits instead of 7, so the shifts here are 22, 15 and 8 rather than
        // multiples of 7.
        out.push_back(static_cast<std::uint8_t>((v >> 22) | 0x80));
        out.push_back(static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80));
        out.push_back(static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80));
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
}

class Encoder {
public:
    explicit Encoder(int maxDepth) : maxDepth_(maxDepth) {}

    // Problems are thrown as std::string, which encodeAmf3 catches. Arrays and objects are written
    // in full each time; references are used just for strings and traits.
    void write(const Value& v, int depth) {
        if (depth > maxDepth_) throw std::string("nesting deeper than " + std::to_string(maxDepth_));
        switch (v.type()) {
            case Value::value_t::null: out.push_back(kNull); break;
            case Value::value_t::boolean: out.push_back(v.get<bool>() ? kTrue : kFalse); break;
            case Value::value_t::number_integer: writeWhole(v.get<std::int64_t>()); break;
            case Value::value_t::number_unsigned: {
                auto u = v.get<std::uint64_t>();
                // Compared while still unsigned, since a large value would turn negative as int64.
                // Doubles hold whole numbers exactly up to 2^53; beyond that they may round.
                if (u <= static_cast<std::uint64_t>(kIntMax)) writeWhole(static_cast<std::int64_t>(u));
                else writeDouble(static_cast<double>(u));
                break;
            }
            case Value::value_t::number_float: writeDouble(v.get<double>()); break;
            case Value::value_t::string:
                out.push_back(kString);
                writeString(v.get_ref<const std::string&>());
                break;
            case Value::value_t::array: {
                out.push_back(kArray);
                writeLength(v.size(), "array");
                out.push_back(0x01);  // empty named part
                for (const auto& e : v) write(e, depth + 1);
                break;
            }
            case Value::value_t::object: {
                out.push_back(kObject);
                // The first object defines the only traits of the stream, which therefore have
                // index 0. Later objects need one byte instead of two.
                if (traitsWritten_) {
                    out.push_back(0x01);  // traits reference 0
                } else {
                    out.push_back(0x0B);  // inline traits: dynamic, no sealed members
                    out.push_back(0x01);  // anonymous: empty class name
                    traitsWritten_ = true;
                }
                for (auto it = v.begin(); it != v.end(); ++it) {
                    // An empty key would be read back as the end of the members.
                    if (it.key().empty()) throw std::string("an object key is empty; AMF3 cannot hold it");
                    writeString(it.key());
                    write(it.value(), depth + 1);
                }
                out.push_back(0x01);  // end of dynamic members
                break;
            }
            case Value::value_t::binary: throw std::string("binary values have no AMF3 form");
            case Value::value_t::discarded: throw std::string("a discarded value has no AMF3 form");
        }
    }

    std::vector<std::uint8_t> out;

private:
    void writeWhole(std::int64_t i) {
        if (i >= kIntMin && i <= kIntMax) {
            out.push_back(kInteger);
            writeU29(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(i)));
        } else {
            writeDouble(static_cast<double>(i));
        }
    }
    void writeDouble(double d) {
        out.push_back(kDouble);
        auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void writeLength(std::size_t n, const char* what) {
        if (n > kMaxLength) throw std::string(what) + " too long for AMF3";
        // Shifts the length up and sets the inline flag, so a length of 3 is written as 7.
        writeU29(out, static_cast<std::uint32_t>(n << 1) | 1);
    }
    void writeString(const std::string& s) {
        if (s.empty()) {
            out.push_back(0x01);
            return;
        }
        // An even U29 is a reference: the string with index 2 is written as 4.
        if (auto it = strings_.find(s); it != strings_.end()) {
            writeU29(out, static_cast<std::uint32_t>(it->second << 1));
            return;
        }
        writeLength(s.size(), "string");
        out.insert(out.end(), s.begin(), s.end());
        // The map size before insertion is the new index, matching the decoder's table. The cap
        // keeps indices within 28 bits; strings beyond it are written inline.
        if (strings_.size() < kMaxLength) strings_.emplace(s, strings_.size());
    }

    int maxDepth_;
    bool traitsWritten_ = false;
    std::unordered_map<std::string, std::size_t> strings_;
};

}  // namespace

Amf3DecodeResult decodeAmf3(std::span<const std::uint8_t> data, const Amf3Limits& limits) {
    Amf3DecodeResult r;
    Decoder d(data, limits);
    try {
        // On success the containers now belong to r.value; the decoder's pointers to them are not
        // used again.
        r.value = d.run();
        r.offset = d.position();
    } catch (const DecodeFailure& f) {
        r.value = nullptr;
        r.offset = f.offset;
        r.error = "offset " + std::to_string(f.offset) + ": " + f.message;
    } catch (const std::bad_alloc&) {
        r.value = nullptr;
        r.offset = d.position();
        r.error = "offset " + std::to_string(d.position()) + ": out of memory";
    }
    return r;
}

Amf3DecodeResult loadAmf3File(const std::string& path, const Amf3Limits& limits) {
    std::string bytes, error;
    if (!readWholeFile(path, bytes, error)) {
        Amf3DecodeResult r;
        r.error = error;
        return r;
    }
    // The span only borrows from bytes, which outlives the call; decoded strings are copies.
    auto r = decodeAmf3(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), limits);
    if (!r.ok()) r.error = path + ": " + r.error;
    return r;
}

Amf3EncodeResult encodeAmf3(const Value& value, int maxDepth) {
    Amf3EncodeResult r;
    Encoder e(maxDepth);
    try {
        e.write(value, 0);
        // Moved only after the whole tree is written, so a failed encoding returns no partial
        // bytes.
        r.bytes = std::move(e.out);
    } catch (const std::string& why) {
        r.error = why;
    }
    return r;
}

std::vector<std::uint8_t> encodeU29(std::int32_t value) {
    std::vector<std::uint8_t> out;
    // The caller must keep to the signed 29-bit range, because higher bits are cut off: 2^28 would
    // read back as -2^28.
    writeU29(out, static_cast<std::uint32_t>(value));
    return out;
}

}  // namespace engine::formats
