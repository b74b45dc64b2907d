// Running the game's programs from tests: a command's exit code and everything it printed,
// and a whole file read back.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

struct CommandResult {
    int exitCode = -1;  // -1 when it could not start or did not exit normally
    std::string output;
};

inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// How a shell command runs one of the build's programs: directly, or in a cross build through
// its emulator (SUNRISE_TEST_EMULATOR, e.g. "qemu-aarch64 -L <sysroot>").
inline std::string ProgramCommand(const std::string& name) {
    std::string command = SUNRISE_TEST_EMULATOR;
    if (!command.empty()) command += ' ';
    return command.append("'").append(SUNRISE_BINARY_DIR).append("/").append(name).append("'");
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
