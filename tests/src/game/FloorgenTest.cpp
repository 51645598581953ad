// The floor-cache generator on a copy of the sample pack: a good pack traces every level
// with exit code 0; an unusable fill texture or level document fails loudly (non-zero
// exit, a message naming the fault) and writes no cache for that level.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct PackCopy : testsupport::TempDir {
    PackCopy() : TempDir("tristate-floorgen") {
        fs::copy(TRISTATE_SAMPLE_ASSETS, path, fs::copy_options::recursive);
        fs::remove_all(path / "assets/floorAMF");
    }
    struct Run {
        int code;
        std::string err;
    };
    Run floorgen() const {
        const fs::path err = path / "stderr.txt";
        const std::string cmd =
            std::string(FLOORGEN_BINARY) + " --pack '" + path.string() + "' >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }
    void garble(const fs::path& file) const { std::ofstream(path / file, std::ios::binary | std::ios::trunc) << "not a picture"; }
};

TEST(Floorgen, TracesEveryLevelOfAGoodPack) {
    PackCopy pack;
    const auto run = pack.floorgen();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::exists(pack.path / "assets/floorAMF/level1.amf"));
    EXPECT_TRUE(fs::exists(pack.path / "assets/floorAMF/level_boosters1.amf"));
}

TEST(Floorgen, FailsLoudlyOnAnUnusableTextureOrDocument) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"assets/img/textures/back_1.png", "unusable fill textures: Floor"},
        {"assets/svg/level1.svg", "cannot read the level document"},
    };
    for (const auto& c : cases) {
        PackCopy pack;
        ASSERT_TRUE(fs::exists(pack.path / c.file)) << c.file;
        pack.garble(c.file);
        const auto run = pack.floorgen();
        EXPECT_NE(run.code, 0) << c.file;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << ": " << run.err;
        EXPECT_FALSE(fs::exists(pack.path / "assets/floorAMF/level1.amf")) << c.file;
    }
}

}  // namespace
