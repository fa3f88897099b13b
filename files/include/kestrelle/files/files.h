/// @file
/// Reading and writing files safely. Every file that the programs of this project
/// write follows one rule: only a regular file is replaced; a symbolic link to a
/// regular file is followed and its target replaced; anything else (a folder, a
/// FIFO, a device, a socket, a link to nothing) is refused before any work is done.
/// Replacing is atomic: the bytes go to a temporary in the target's folder, which is
/// renamed over the target only once it is complete, so no reader ever sees a
/// partial file. POSIX only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrelle::files {

/// Checks that path may be written by the rule and gives the file that a write
/// replaces: path itself when it is missing or a regular file, the final target of
/// a chain of symbolic links that ends in a regular file. Returns false with a
/// message naming path for anything else.
bool ResolveOutputPath(const std::string& path, std::string& target, std::string& error);

/// A file being written: a temporary beside the target, renamed over it by Commit.
/// A file that is never committed (an error, an exception) is removed, and the
/// target is left as it was.
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Applies the rule to path and opens the temporary. False with a message when
    /// the rule refuses path or the temporary cannot be made.
    bool Open(const std::string& path, std::string& error);
    /// The temporary's descriptor for writers that need one (-1 when not open).
    int Descriptor() const { return m_fd; }
    /// Appends bytes to the temporary. False with a message on a write error.
    bool Write(std::string_view bytes, std::string& error);
    /// Flushes the temporary to disk and renames it over the target. A replaced
    /// file keeps its permission bits; a new one gets 0666 less the umask.
    bool Commit(std::string& error);

  private:
    std::string m_path;
    std::string m_target;
    std::string m_tempPath;
    int m_fd = -1;
    bool m_committed = false;
};

/// Writes contents to path by the rule, atomically. False with a message when the
/// rule refuses path or writing fails; the old file is then unchanged.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error);

/// What reading a file found.
enum class ReadStatus {
    Ok,          ///< The whole file is in text.
    Missing,     ///< Nothing is there.
    NotRegular,  ///< A folder, FIFO, device or socket: not opened for reading.
    TooLarge,    ///< Larger than the limit given: not read.
    Unreadable,  ///< It exists but cannot be read (permissions, input/output error).
};

/// Reads a whole regular file of at most maxBytes into text. It never blocks on a
/// FIFO and never reads a device. Anything but Ok leaves text empty and error set.
ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                           std::string& error);

/// Makes folder and the folders above it that are missing. False with a message
/// when one cannot be made or something other than a folder is in the way.
bool MakeFolders(const std::string& folder, std::string& error);

}  // namespace kestrelle::files
