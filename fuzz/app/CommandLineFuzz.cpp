// The command line on any arguments (one per input line): it is accepted or
// refused with a message, and an accepted one holds only values in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == '\n') args.emplace_back();
        else args.back().push_back(static_cast<char>(data[i]));
    }
    auto r = app::parseCommandLine(args);
    if (r.ok()) {
        if (r.options.frames && *r.options.frames < 0) __builtin_trap();
        if (r.options.assetsDir.empty() || r.options.dataDir.empty()) __builtin_trap();
    } else if (r.error.empty()) {
        __builtin_trap();
    }
    (void)app::checkOptionPaths(r.options);
    return 0;
}
