// Whole-file reading and writing that never leaves a half-written file.
#pragma once

#include <string>

bool ReadWholeFile(const std::string& path, std::string& text);
// Makes the folders above path that are missing.
bool MakeParentFolders(const std::string& path, std::string& error);
// Writes to a temporary file in path's folder and renames it over path.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

// A temporary file next to a target path, removed unless Commit renamed it
// over the target.
class CTempFile {
  public:
    explicit CTempFile(const std::string& targetPath);
    ~CTempFile();
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    // False (with the reason in error) when the temporary could not be made.
    bool Open(std::string& error);
    int Descriptor() const { return m_fd; }
    const std::string& Path() const { return m_tempPath; }
    // Closes the temporary and renames it over the target.
    bool Commit(std::string& error);

  private:
    std::string m_targetPath;
    std::string m_tempPath;
    int m_fd = -1;
    bool m_bCommitted = false;
};
