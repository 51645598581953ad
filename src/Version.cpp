#include "Version.h"

namespace tristate {

const char* const Version::v = "1.0.0.0";

}  // namespace tristate
