// The store-file loader takes any bytes: a valid store, or empty with a reason.
// A loaded store writes out as text that loads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/runtime/LocalStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::runtime;
    auto first = parseStoreFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!first.data.is_object()) __builtin_trap();
    if (!first.ok()) {
        if (!first.data.empty()) __builtin_trap();
        return 0;
    }
    std::string text = storeFileText(first.data);
    auto second = parseStoreFile(text);
    if (!second.ok()) __builtin_trap();
    if (storeFileText(second.data) != text) __builtin_trap();
    return 0;
}
