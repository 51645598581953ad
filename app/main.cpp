/*
 * Parses the arguments and passes them to runApp; a bad line exits with 2, and --help prints the
 * usage and exits with 0 before any window opens.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/Bootstrap.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::parseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "tristate: %s\nTry 'tristate --help'.\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    return app::runApp(parsed.options);
}
