#pragma once
// The curl backend of HttpTransport: curl's multi interface, driven by poll()
// so that a transfer never blocks a frame.
#include <memory>

#include "engine/services/HttpTransport.h"

namespace engine::services {

// A curl transport, or null (with a log line) when curl cannot start.
std::unique_ptr<HttpTransport> openCurlTransport();

}  // namespace engine::services
