// The data folder's services.json on any bytes, read by both of its readers (the
// service keys and the event-tracking settings). Whatever the file holds, the
// settings come back in range, and no log line quotes the file: every secret in the
// seeds contains "SECRET", so a line with it means a value leaked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/runtime/Log.h"
#include "engine/services/EventTracking.h"
#include "statistic/ServiceSettings.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        engine::setLogEcho(false);
        fs::path d = fs::temp_directory_path() / ("tristate_fuzz_services_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    {
        std::ofstream out(dir / engine::services::kServicesSettingsFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    engine::LogCapture log;
    auto services = tristate::loadServiceSettings(dir);
    auto tracking = engine::services::loadEventTrackingSettings(dir);
    for (const auto& line : log.lines())
        if (line.find("SECRET") != std::string::npos) __builtin_trap();
    if (tracking.timeoutMs <= 0 || tracking.maxQueue == 0 || tracking.maxRetries < 0 || tracking.retryBaseMs < 0)
        __builtin_trap();
    (void)services;
    return 0;
}
