// The parts of running programs that do not depend on the system.
#include <sstream>

#include "run_program.h"

std::string suite_program(const std::string& program) {
    return std::string(SUITE_BIN_DIR) + "/" + program + SUITE_EXE_SUFFIX;
}

std::vector<std::string> error_lines(const RunResult& result) {
    std::vector<std::string> lines;
    std::istringstream in(result.err);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}
