// Helpers the demonstration's tests share: files, folder listings and runs of
// the real program without a display.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// The whole text of a file, empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Whether anything (even a dangling link) has that name.
inline bool FileExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// What a shell command prints on standard output.
inline std::string CommandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return output;
}

// A path in the temporary folder that no other test process uses: builds in
// other folders of the machine may run the same tests at the same time.
inline std::string UniqueTempPath(const std::string& name) {
    return ::testing::TempDir() + "kestrelle_" + std::to_string(getpid()) + "_" + name;
}

// A fresh empty folder named after the running test, in the temporary folder.
inline std::string FreshTestFolder(const std::string& prefix) {
    const std::string folder =
        UniqueTempPath(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    return folder;
}

struct RunResult {
    int nExitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program in folder with no display, its settings under
// folder/.config, its output in folder/out.txt and folder/err.txt. A program
// that hangs is stopped after two minutes (exit code 124).
inline RunResult RunProgram(const std::string& program, const std::string& folder,
                            const std::string& args) {
    const std::string command =
        "cd '" + folder + "' && env -u DISPLAY GALLIUM_DRIVER=llvmpipe XDG_CONFIG_HOME='" + folder +
        "/.config' timeout 120 " + program + " " + args + " >out.txt 2>err.txt </dev/null";
    const int status = std::system(command.c_str());
    RunResult result;
    result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadText(folder + "/out.txt");
    result.err = ReadText(folder + "/err.txt");
    return result;
}
