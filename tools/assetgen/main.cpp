// assetgen --src DIR --out DIR: writes the sample asset pack.
#include <cstdio>
#include <string>

#include "tools/assetgen/Generator.h"

// Reads the two directory options, passes them to the pack generator and turns its result into an
// exit code: 2 for bad usage, 1 for a failed generation, 0 for success.
int main(int argc, char** argv) {
    std::string src, out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Without a following value, --src fails the range test and ends in the unknown-argument
        // branch.
        if (a == "--src" && i + 1 < argc) src = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else {
            std::fprintf(stderr, "assetgen: unknown argument '%s'\nusage: assetgen --src DIR --out DIR\n", a.c_str());
            return 2;
        }
    }
    if (src.empty() || out.empty()) {
        std::fprintf(stderr, "usage: assetgen --src DIR --out DIR\n");
        return 2;
    }
    auto result = assetgen::generatePack(src, out);
    if (!result.ok) {
        std::fprintf(stderr, "assetgen: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("assetgen: wrote %zu files to %s\n", result.written.size(), out.c_str());
    return 0;
}
