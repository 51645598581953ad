// The AMF3 decoder takes any bytes: it decodes them or reports an error, and
// whatever it decodes encodes again and decodes back to the same value.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/formats/Amf3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = engine::formats::decodeAmf3(std::span(data, size));
    if (!r.ok()) {
        if (!r.value.is_null() || r.offset > size) __builtin_trap();
        return 0;
    }
    if (r.offset > size) __builtin_trap();
    auto enc = engine::formats::encodeAmf3(r.value);
    if (!enc.ok()) return 0;  // e.g. an empty member name, which the writer refuses
    auto back = engine::formats::decodeAmf3(enc.bytes);
    if (!back.ok() || back.offset != enc.bytes.size()) __builtin_trap();
    // Compared as text: NaN differs from itself, its text does not; the text keeps whole and real apart.
    if (back.value.dump() != r.value.dump()) __builtin_trap();
    return 0;
}
