// Runs a program as a child process and gives what it printed and how it ended.
#pragma once

#include <string>
#include <vector>

namespace kestrelle::testing {

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs argv[0] with the arguments argv (no shell), standard input from inputPath
// ("" for /dev/null), standard output and error captured.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& inputPath = "");

// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& contents);

// A fresh empty folder for one test, removed with its contents at the end.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

}  // namespace kestrelle::testing
