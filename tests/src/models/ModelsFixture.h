#pragma once
// A registry over a fresh store folder, with a seeded runtime; the folder is
// removed at the end. onDisk() reads a store back from its file, as the next
// run of the program would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Options.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "tests/common/TempDir.h"

namespace tristate::testing {

inline engine::runtime::RuntimeConfig seededConfig(const std::filesystem::path& dataDir) {
    engine::runtime::RuntimeConfig config;
    config.dataDir = dataDir;
    config.seed = 7;
    return config;
}

class ModelsFixture : public ::testing::Test {
protected:
    using Value = engine::formats::Value;

    ModelsFixture() : folder_(temp_.path), runtime_(seededConfig(folder_)) {}
    ~ModelsFixture() override { Options::resetStatics(); }
    void SetUp() override {
        engine::setLogEcho(false);
        Options::init(runtime_->stores());
    }
    void TearDown() override { engine::setLogEcho(true); }

    // A store's content as written to disk.
    Value onDisk(std::string_view storeName) const {
        engine::runtime::LocalStores reader(folder_);
        return reader.open(storeName).data();
    }
    // Writes a store's file before the models read it (a previous run's data).
    void writeStore(std::string_view storeName, const Value& data) {
        engine::runtime::LocalStores writer(folder_);
        auto& store = writer.open(storeName);
        store.data() = data;
        ASSERT_TRUE(store.flush());
    }
    // Starts over as a new run of the program on the same folder.
    void restart() {
        Options::resetStatics();
        runtime_->stores().reset();
        Options::init(runtime_->stores());
    }

    testsupport::TempDir temp_{"tristate-models"};
    std::filesystem::path folder_;
    engine::runtime::RuntimeScope runtime_;
};

}  // namespace tristate::testing
