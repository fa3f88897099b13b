/*
 * Reads whole files, creates folder chains and replaces files in one step. WriteFileAtomically
 * writes through a CTempFile: Open creates a temporary file beside the target, the data goes to
 * its descriptor, and Commit renames it over the target. Until that rename the target keeps its
 * old contents, and the destructor removes a temporary file that was not committed. Failures in
 * writing or creating folders return false with a message built from errno.
 */
#include "file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/files.h"

namespace {

// Reads errno, so it must be called before another call can change it.
std::string ErrorText(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// Does not return an empty string, which lets MakeParentFolders look at the first character:
// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// On failure text keeps its old value; an empty file succeeds and gives an empty string.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

// Creates the folders from the top down. For "/a/b/c.txt" it tries "/a" and then "/a/b"; the last
// part is taken as a file name and not created.
bool MakeParentFolders(const std::string& path, std::string& error) {
    const std::string folder = FolderOf(path);
    std::string partial;
    std::istringstream parts(folder);
    std::string part;
    if (folder[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part;
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
            error = ErrorText("cannot create folder", partial);
            return false;
        }
        partial += "/";
    }
    return true;
}

CTempFile::CTempFile(const std::string& targetPath) : m_targetPath(targetPath) {}

CTempFile::~CTempFile() {
    if (m_fd >= 0) close(m_fd);
    if (!m_bCommitted && !m_tempPath.empty()) unlink(m_tempPath.c_str());
}

bool CTempFile::Open(std::string& error) {
    const auto slash = m_targetPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : m_targetPath.substr(0, slash + 1);
    const std::string name =
        slash == std::string::npos ? m_targetPath : m_targetPath.substr(slash + 1);
    // A path that is empty or ends in a slash names no file.
    if (name.empty()) {
        errno = EISDIR;
        error = ErrorText("cannot write", m_targetPath);
        return false;
    }
    std::vector<char> pattern(folder.begin(), folder.end());
    // The temporary file is in the target's folder because rename cannot cross file systems.
    // "x/a.txt" gives "x/.a.txt.tmp-" plus six characters that mkstemp fills in.
    const std::string suffix = "." + name + ".tmp-XXXXXX";
    pattern.insert(pattern.end(), suffix.begin(), suffix.end());
    pattern.push_back('\0');
    m_fd = mkstemp(pattern.data());
    if (m_fd < 0) {
        error = ErrorText("cannot write", m_targetPath);
        return false;
    }
    m_tempPath = pattern.data();
    // mkstemp makes the file private; a saved file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(m_fd, 0666 & ~mask);
    return true;
}

bool CTempFile::Commit(std::string& error) {
    if (m_fd < 0) return false;
    const int fd = m_fd;
    // Cleared so that the destructor does not close the descriptor a second time; a further Commit
    // returns false.
    m_fd = -1;
    // The data is flushed to disk before the rename, so the target's name does not come to point
    // at unwritten contents.
    if (fsync(fd) != 0 || close(fd) != 0) {
        error = ErrorText("cannot write", m_targetPath);
        return false;
    }
    if (rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
        error = ErrorText("cannot write", m_targetPath);
        return false;
    }
    m_bCommitted = true;
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
    CTempFile temp(path);
    if (!temp.Open(error)) return false;
    size_t written = 0;
    // write may take only part of the data: if 4 of 10 bytes go out, the next round sends the
    // other 6 from offset 4. An interrupted call is repeated.
    while (written < contents.size()) {
        const ssize_t n =
            write(temp.Descriptor(), contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrorText("cannot write", path);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return temp.Commit(error);
}

bool MakeFolders(const std::string& folder, std::string& error) {
    // The added slash makes the whole of folder count as the parent, so its last part is created
    // too.
    return MakeParentFolders(folder + "/", error);
}

// An empty DISPLAY counts as unset.
bool IsDisplayNamed() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}
