/*
 * Pins down the AMF3 codec with hand-assembled bytes and with round trips through encodeAmf3 and
 * decode. Strings, objects and traits are referenced by their order of first appearance, with
 * arrays and objects sharing one table, so inserting an inline item into a byte list shifts the
 * references after it. Bad input must come back as a null value with an error that starts with the
 * byte offset. Limits on depth and expanded size keep small inputs from growing without bound.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/formats/Amf3.h"
#include "tests/common/TempDir.h"

using engine::formats::Amf3Limits;
using engine::formats::decodeAmf3;
using engine::formats::encodeAmf3;
using engine::formats::Value;
using Bytes = std::vector<std::uint8_t>;

namespace {

engine::formats::Amf3DecodeResult decode(const Bytes& b, const Amf3Limits& limits = {}) { return decodeAmf3(b, limits); }

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        for (auto b : p) out.push_back(b);
    return out;
}

Bytes str(const std::string& s) {  // an inline string body (no marker)
    // The low bit marks an inline string and the rest is its length, so "Pt" starts with 0x05. The
    // header is a single byte here, which holds only up to 63 bytes of text; longer strings would
    // need a multi-byte length.
    Bytes out{static_cast<std::uint8_t>((s.size() << 1) | 1)};
    for (char c : s) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

}  // namespace

// The first three bytes carry 7 bits each, with the high bit meaning that more follow; a fourth
// byte carries all 8, giving 29 bits. So 0x80 becomes 0x81 0x00, that is 1 * 128 + 0. Negative
// numbers are stored as 29-bit two's complement, which makes -1 all ones.
TEST(Amf3, IntegerEncodingsKnownAnswers) {
    struct Case {
        std::int64_t value;
        Bytes bytes;  // after the integer marker
    } cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x200000, {0x80, 0xC0, 0x80, 0x00}},
        {0x0FFFFFFF, {0xBF, 0xFF, 0xFF, 0xFF}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {-268435456, {0xC0, 0x80, 0x80, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(engine::formats::encodeU29(static_cast<std::int32_t>(c.value)), c.bytes);
        auto enc = encodeAmf3(Value(c.value));
        ASSERT_TRUE(enc.ok());
        EXPECT_EQ(enc.bytes, cat({{0x04}, c.bytes}));
        auto dec = decode(enc.bytes);
        ASSERT_TRUE(dec.ok()) << dec.error;
        // The kind is checked apart from the value, because comparing numbers need not tell 2 from
        // 2.0.
        EXPECT_TRUE(dec.value.is_number_integer());
        EXPECT_EQ(dec.value.get<std::int64_t>(), c.value);
    }
    // Beyond the signed 29-bit range the writer falls back to a double.
    for (std::int64_t big : {std::int64_t{0x10000000}, std::int64_t{-268435457}, std::int64_t{1} << 40}) {
        auto enc = encodeAmf3(Value(big));
        // One marker byte plus an 8-byte double. The first value, 0x10000000, is just one above
        // the largest integer that fits.
        ASSERT_EQ(enc.bytes.size(), 9u);
        EXPECT_EQ(enc.bytes[0], 0x05);
        auto dec = decode(enc.bytes);
        EXPECT_TRUE(dec.value.is_number_float());
        EXPECT_EQ(dec.value.get<double>(), static_cast<double>(big));
    }
    EXPECT_EQ(encodeAmf3(Value(std::uint64_t{0x10000000})).bytes[0], 0x05);
}

TEST(Amf3, ScalarsAndNumberKindsStayApart) {
    auto d = decode({0x09, 0x0F, 0x01,                       // dense array of 7
                     0x00, 0x01, 0x02, 0x03,                 // undefined, null, false, true
                     0x05, 0x40, 0x00, 0,    0, 0, 0, 0, 0,  // double 2.0
                     0x04, 0x02,                             // integer 2
                     0x06, 0x05, 'h',  'i'});                // "hi"
    ASSERT_TRUE(d.ok()) << d.error;
    // Undefined has no counterpart in Value and becomes null, so the first two elements look the
    // same after decoding.
    EXPECT_EQ(d.value, Value::parse(R"([null, null, false, true, 2.0, 2, "hi"])"));
    EXPECT_TRUE(d.value[4].is_number_float());
    EXPECT_TRUE(d.value[5].is_number_integer());
    EXPECT_EQ(d.value.dump(), R"([null,null,false,true,2.0,2,"hi"])");
}

TEST(Amf3, ReferencesResolveAndRoundTrip) {
    // [ {x: "ab", y: [1]}, <object ref 0>, <string ref "ab">, <array ref 1 = the [1]> ]
    Bytes b = cat({{0x09, 0x09, 0x01},
                   {0x0A, 0x0B, 0x01},  // object, inline dynamic traits, anonymous
                   str("x"),
                   {0x06},
                   str("ab"),
                   str("y"),
                   {0x09, 0x03, 0x01, 0x04, 0x01},
                   {0x01},          // end of members
                   {0x0A, 0x02},    // object reference 1 (0 is the outer array)
                   {0x06, 0x02},    // string reference 1 ("ab"; 0 is "x")
                   {0x09, 0x04}});  // array reference 2 (the inner [1])
    // A reference is the table index shifted left by one with the low bit clear: 0x02 means entry
    // 1 and 0x04 entry 2. The object table holds the outer array, the object and the inner array;
    // the strings are "x", "ab" and "y", since member names are counted too.
    auto d = decode(b);
    ASSERT_TRUE(d.ok()) << d.error;
    Value expected = Value::parse(R"([{"x":"ab","y":[1]},{"x":"ab","y":[1]},"ab",[1]])");
    EXPECT_EQ(d.value, expected);
    EXPECT_EQ(d.offset, b.size());

    // References were expanded into separate copies, so the new encoding may differ from b byte
    // for byte; only the values are compared.
    auto enc = encodeAmf3(d.value);
    ASSERT_TRUE(enc.ok());
    auto again = decode(enc.bytes);
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.value, expected);
}

TEST(Amf3, NestedValueRoundTripKeepsOrderKindsAndSharesStrings) {
    Value v = Value::parse(R"({"zeta": {"floor": [[[0, 0], [10.5, 0], [10, 20]]], "sponge": []},
                              "alpha": [true, false, null, -5, 268435455, 1e300, "текст"],
                              "name": "zeta", "deep": {"a": {"b": {"c": [[[]]]}}}})");
    auto enc = encodeAmf3(v);
    ASSERT_TRUE(enc.ok()) << enc.error;
    auto d = decode(enc.bytes);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.value, v);
    // "alpha" would come first if the keys were sorted.
    EXPECT_EQ(d.value.begin().key(), "zeta");
    EXPECT_TRUE(d.value["zeta"]["floor"][0][1][0].is_number_float());
    EXPECT_TRUE(d.value["zeta"]["floor"][0][2][0].is_number_integer());
    // "zeta" appears as a key and a value: written once, then by reference.
    std::string text(enc.bytes.begin(), enc.bytes.end());
    // Equal first and last positions mean a single occurrence; the round trip above already shows
    // that the text is present.
    EXPECT_EQ(text.find("zeta"), text.rfind("zeta"));
}

TEST(Amf3, NamedArrayMembersAndSealedTypedObjects) {
    // Array with a named member and two dense elements -> object, named first.
    auto a = decode(cat({{0x09, 0x05}, str("k"), {0x04, 0x07}, {0x01}, {0x06}, str("d0"), {0x03}}));
    // The array header 0x05 counts only the two dense elements. Named members end at the empty
    // name 0x01, and the dense ones then take their indexes as keys.
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_EQ(a.value, Value::parse(R"({"k": 7, "0": "d0", "1": true})"));
    EXPECT_EQ(a.value.begin().key(), "k");

    // Typed object "Pt" with sealed members x, y and a dynamic member z; the
    // second object reuses the traits by reference.
    auto o = decode(cat({{0x09, 0x05, 0x01},
                         {0x0A, 0x2B},
                         str("Pt"),
                         str("x"),
                         str("y"),
                         {0x04, 0x01, 0x04, 0x02},
                         str("z"),
                         {0x04, 0x03},
                         {0x01},
                         {0x0A, 0x01},
                         {0x04, 0x04, 0x04, 0x05},
                         {0x01}}));
    // 0x2B holds, from the low bit up, inline object, inline traits, not externalizable, dynamic,
    // then 2 sealed members. Sealed values follow without names. In the second object, 0x01 is an
    // inline object using traits 0; it is still dynamic, so it needs its own closing 0x01. The
    // class name does not appear in the result.
    ASSERT_TRUE(o.ok()) << o.error;
    EXPECT_EQ(o.value, Value::parse(R"([{"x":1,"y":2,"z":3},{"x":4,"y":5}])"));
}

TEST(Amf3, RejectsBadInputWithOffsets) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* fragment;
    } cases[] = {
        {"empty", {}, "truncated"},
        {"date", {0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, "date"},
        {"xml", {0x0B, 0x01}, "XML"},
        {"byte array", {0x0C, 0x01}, "byte array"},
        {"dictionary", {0x11, 0x01}, "dictionary"},
        {"unknown marker", {0x42}, "unknown AMF3 marker 66"},
        {"string ref", {0x06, 0x00}, "string reference 0 out of range"},
        {"object ref", {0x0A, 0x04}, "object reference 2 out of range"},
        {"array ref", {0x09, 0x00}, "object reference 0 out of range"},
        {"traits ref", {0x0A, 0x05}, "traits reference 1 out of range"},
        {"externalizable", cat({{0x0A, 0x07}, str("C")}), "externalizable"},
        {"cycle", {0x09, 0x03, 0x01, 0x09, 0x00}, "cyclic reference"},
        {"huge array", {0x09, 0xBF, 0xFF, 0xFF, 0xFF, 0x01}, "exceeds the bytes left"},
        {"long string", {0x06, 0x81, 0x01, 'a'}, "exceeds the bytes left"},
        {"sealed count", cat({{0x0A, 0xBF, 0xFF, 0xFF, 0xF3}, {0x01}}), "exceeds the bytes left"},
        {"bad utf-8", {0x06, 0x05, 0xC3, 0x28}, "invalid UTF-8"},
        {"truncated double", {0x05, 0x40, 0x00}, "truncated double"},
    };
    // The count cases must fail before any storage is sized from them: "huge array" declares
    // 134217727 elements with one byte left, and an element takes at least one byte. In "cycle"
    // the array's only element refers to the array itself while it is still being read, which a
    // tree cannot hold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = decode(c.bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.value.is_null());
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
        EXPECT_EQ(r.error.rfind("offset ", 0), 0u) << r.error;
    }

    // Every strict prefix of a valid encoding is an error, never a crash.
    auto full = encodeAmf3(Value::parse(R"({"a": [1, 2.5, "s", {"b": null}], "c": "s"})")).bytes;
    for (std::size_t n = 0; n < full.size(); ++n) EXPECT_FALSE(decode(Bytes(full.begin(), full.begin() + n)).ok()) << n;
}

TEST(Amf3, DecodingIsBounded) {
    // Nesting past the depth limit.
    Bytes deep;
    // Three bytes open a one-element array, and a null closes the innermost. Decoding the same
    // bytes under roomy shows that the depth limit alone rejects them.
    for (int i = 0; i < 100; ++i) deep.insert(deep.end(), {0x09, 0x03, 0x01});
    deep.push_back(0x01);
    auto r = decode(deep);
    EXPECT_NE(r.error.find("nesting deeper than 64"), std::string::npos) << r.error;
    Amf3Limits roomy;
    roomy.maxDepth = 200;
    EXPECT_TRUE(decode(deep, roomy).ok());

    // Each array holds its predecessor twice by reference: the tree doubles per level.
    Bytes bomb{0x09, 0x51, 0x01};                             // outer array of 40
    // The outer array is object 0, so this one is object 1, and round k adds object k + 1 with two
    // references to object k. The last would expand to 2^39 integers from an input of 281 bytes,
    // so the limit has to count expanded nodes, not input bytes.
    bomb.insert(bomb.end(), {0x09, 0x03, 0x01, 0x04, 0x01});  // array #1 = [1]
    for (int k = 1; k < 40; ++k) {
        auto ref = engine::formats::encodeU29(k << 1);
        bomb.insert(bomb.end(), {0x09, 0x05, 0x01, 0x09});
        bomb.insert(bomb.end(), ref.begin(), ref.end());
        bomb.push_back(0x09);
        bomb.insert(bomb.end(), ref.begin(), ref.end());
    }
    auto b = decode(bomb);
    EXPECT_NE(b.error.find("node budget"), std::string::npos) << b.error;
}

TEST(Amf3, EncoderRefusesWhatAmf3CannotHold) {
    // On the wire an empty name ends the dynamic members, so an empty key could not be read back.
    EXPECT_NE(encodeAmf3(Value::parse(R"({"": 1})")).error.find("empty"), std::string::npos);
    EXPECT_FALSE(encodeAmf3(Value::binary({1, 2, 3})).ok());
    Value deep = 1;
    for (int i = 0; i < 300; ++i) deep = Value::array({deep});
    EXPECT_FALSE(encodeAmf3(deep).ok());
}

TEST(Amf3, FileErrorsNameTheFile) {
    testsupport::TempDir temp("tristate-amf3");
    const auto& dir = temp.path;
    auto bad = (dir / "bad.amf").string();
    // The object announces a one-character member name (0x03) and then ends. The temporary stream
    // closes at the end of this statement, so the bytes are on disk before loadAmf3File opens the
    // file.
    std::ofstream(bad, std::ios::binary) << std::string("\x0A\x0B\x01\x03", 4);
    auto r = engine::formats::loadAmf3File(bad);
    EXPECT_EQ(r.error.rfind(bad + ": offset ", 0), 0u) << r.error;
    auto missing = engine::formats::loadAmf3File((dir / "none.amf").string());
    EXPECT_NE(missing.error.find("none.amf"), std::string::npos);
}
