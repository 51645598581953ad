#pragma once
// AMF3 decoding and encoding of the values kept in ".amf" files: polygon
// caches, physic templates, skeleton data.
//
// Mapping onto Value:
//   undefined, null          -> null (the encoder writes null; undefined is never written)
//   false, true              -> boolean
//   integer (U29, signed)    -> whole number
//   double                   -> real (also when the double holds a whole value)
//   string                   -> string (UTF-8, checked)
//   array, dense part only   -> array
//   array with named members -> object: the named members in file order, then
//                               the dense elements under the keys "0", "1", ...
//   object (anonymous or typed, sealed and dynamic members) -> object; a class
//                               name is dropped
// Any other marker (date, XML, byte array, vectors, dictionary, externalizable
// objects) is an error naming the marker and its offset.
//
// Encoding: whole numbers in [-2^28, 2^28 - 1] become U29 integers, other
// whole numbers and every real become doubles; arrays are dense AMF3 arrays
// with an empty named part; objects are anonymous dynamic objects (one shared
// traits entry); repeated strings use the string reference table.
//
// References are resolved by copying the referenced value, since a Value is
// a tree. The decoder bounds the work: nesting depth, a total node budget
// (copies of references count in full), every length checked against the
// bytes left and every reference index against its table. A reference to a
// value that is still being decoded (a cycle) is an error.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/formats/Value.h"

namespace engine::formats {

struct Amf3Limits {
    int maxDepth = kMaxNestingDepth;
    // Upper bound of values produced, counting every copy made for a reference.
    std::size_t maxNodes = std::size_t{1} << 22;
    // Further bound relative to the input: at most this many values per input byte.
    std::size_t maxNodesPerByte = 64;
};

struct Amf3DecodeResult {
    Value value;             // null when decoding failed
    std::string error;       // empty on success; otherwise "offset N: what went wrong"
    std::size_t offset = 0;  // bytes consumed on success, offending offset on failure
    bool ok() const { return error.empty(); }
};

// Decodes one value from the start of data; trailing bytes are left alone.
Amf3DecodeResult decodeAmf3(std::span<const std::uint8_t> data, const Amf3Limits& limits = {});

struct Amf3EncodeResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Reads a whole file and decodes one value from its start; the error names the file.
Amf3DecodeResult loadAmf3File(const std::string& path, const Amf3Limits& limits = {});

// Encodes one value. Fails only for values AMF3 cannot hold: binary values,
// strings of 2^28 bytes or more, nesting deeper than maxDepth.
Amf3EncodeResult encodeAmf3(const Value& value, int maxDepth = 256);

// The U29 encoding of a whole number in [-2^28, 2^28 - 1] (1 to 4 bytes).
std::vector<std::uint8_t> encodeU29(std::int32_t value);

}  // namespace engine::formats
