/*
 * Writes files through a temporary and reads them whole up to a limit, reporting failure as false
 * or a status with a message. A write runs in a fixed order: OutputFile::Open resolves the target
 * and makes the temporary, Write appends to it, and Commit renames it into place. The destructor
 * removes a temporary that was not committed, guided by m_tempPath and m_committed. Reading checks
 * the kind of file twice, by path and again on the open descriptor.
 */
#include "kestrelle/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kestrelle::files {
namespace {

std::string ErrorText(const std::string& what, const std::string& path, int error) {
    return what + " '" + path + "': " + std::strerror(error);
}

// The folder part of a path: "a/b" gives "a", "b" gives "." and "/b" gives "/", so a name can be
// joined to the result.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path that ends in a slash gives an empty name, which ResolveOutputPath refuses.
std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

// The final target of a chain of links, or an empty string when it leads nowhere.
std::string FollowLinks(const std::string& path) {
    // With a null buffer realpath allocates the result, so it has to be released with free.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// Closes a descriptor when the reader returns.
struct ClosedAtExit {
    int fd;
    ~ClosedAtExit() { close(fd); }
};

}  // namespace

bool ResolveOutputPath(const std::string& path, std::string& target, std::string& error) {
    if (path.empty() || NameOf(path).empty()) {
        error = "cannot write '" + path + "': no file name";
        return false;
    }
    struct stat info {};
    // lstat looks at the link itself where stat would follow it, so a link can be told from its
    // target.
    if (lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error = ErrorText("cannot write", path, errno);
            return false;
        }
        // ENOENT also covers a missing folder on the way. That passes here and shows up when Open
        // makes the temporary.
        target = path;
        return true;
    }
    if (S_ISREG(info.st_mode)) {
        target = path;
        return true;
    }
    if (!S_ISLNK(info.st_mode)) {
        error = "cannot write '" + path + "': it " + KindOf(info.st_mode);
        return false;
    }
    const std::string linked = FollowLinks(path);
    // stat refills info with the target's data, so the test and message below speak of the target
    // and not of the link.
    if (linked.empty() || stat(linked.c_str(), &info) != 0) {
        error = "cannot write '" + path + "': it is a symbolic link to nothing";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot write '" + path + "': it links to a file that " + KindOf(info.st_mode);
        return false;
    }
    target = linked;
    return true;
}

OutputFile::~OutputFile() {
    if (m_fd >= 0) close(m_fd);
    // m_tempPath is set only once the temporary exists, so a failed Open leaves nothing to remove.
    if (!m_committed && !m_tempPath.empty()) unlink(m_tempPath.c_str());
}

bool OutputFile::Open(const std::string& path, std::string& error) {
    if (m_fd >= 0 || m_committed) {
        error = "cannot write '" + path + "': the output file is already in use";
        return false;
    }
    m_path = path;
    if (!ResolveOutputPath(path, m_target, error)) return false;
    // The temporary sits beside the resolved target because rename cannot cross file systems. For
    // "out/a.txt" the pattern is "out/.a.txt.tmp-XXXXXX".
    std::string pattern = FolderOf(m_target) + "/." + NameOf(m_target) + ".tmp-XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a writable buffer with a
    // closing zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = mkstemp(name.data());
    if (m_fd < 0) {
        error = ErrorText("cannot write", path, errno);
        return false;
    }
    m_tempPath = name.data();
    // mkstemp makes the file private: a replaced file keeps its mode, a new one
    // gets the usual permissions.
    struct stat info {};
    mode_t mode = 0;
    if (stat(m_target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is set to 0 and put back at once. A mask
        // of 022 gives 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(m_fd, mode);
    return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
    if (m_fd < 0) {
        error = "cannot write '" + m_path + "': the output file is not open";
        return false;
    }
    // write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the
    // remaining 6. A call interrupted by a signal is repeated.
    while (!bytes.empty()) {
        const ssize_t n = write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrorText("cannot write", m_path, errno);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (m_fd < 0) {
        error = "cannot write '" + m_path + "': the output file is not open";
        return false;
    }
    const int fd = m_fd;
    // Cleared before the close, so that the destructor cannot close the same descriptor again.
    m_fd = -1;
    const bool flushed = fsync(fd) == 0;
    // Saved now because close can overwrite errno. If both calls fail, the flush error is the one
    // reported.
    const int flushError = errno;
    if (close(fd) != 0 || !flushed) {
        error = ErrorText("cannot write", m_path, flushed ? errno : flushError);
        return false;
    }
    // The rename comes after the flush and close, so the target's name never moves to content that
    // failed to reach the disk.
    if (rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        error = ErrorText("cannot write", m_path, errno);
        return false;
    }
    // The temporary's name no longer exists; this keeps the destructor from trying to unlink it.
    m_committed = true;
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
    OutputFile file;
    // The chain stops at the first failure, which leaves its message in error, and the destructor
    // of file then cleans up.
    return file.Open(path, error) && file.Write(contents, error) && file.Commit(error);
}

ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                           std::string& error) {
    text.clear();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = ErrorText("cannot read", path, errno);
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot read '" + path + "': it " + KindOf(info.st_mode);
        return ReadStatus::NotRegular;
    }
    // Non-blocking, so that a FIFO swapped in after the check cannot hold us.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText("cannot read", path, errno);
        return ReadStatus::Unreadable;
    }
    const ClosedAtExit closer{fd};
    // The path may name another file since the first check, so the descriptor itself is checked
    // before reading.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read '" + path + "': it is not a regular file";
        return ReadStatus::NotRegular;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        error =
            "cannot read '" + path + "': it is larger than " + std::to_string(maxBytes) + " bytes";
        return ReadStatus::TooLarge;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrorText("cannot read", path, errno);
            return ReadStatus::Unreadable;
        }
        bytes.append(buffer, static_cast<size_t>(n));
        // The file can grow while it is read, so the size check above is not enough. With a limit
        // of 10, ten bytes pass and an eleventh gives TooLarge.
        if (bytes.size() > maxBytes) {
            error = "cannot read '" + path + "': it is larger than " + std::to_string(maxBytes) +
                    " bytes";
            return ReadStatus::TooLarge;
        }
    }
    // text is filled only here, so an error halfway leaves it empty and not partly read.
    text = std::move(bytes);
    return ReadStatus::Ok;
}

// Builds the path one part at a time: "a//b/" makes "a" and then "a/b", since empty parts are
// skipped. An empty folder name makes nothing and succeeds.
bool MakeFolders(const std::string& folder, std::string& error) {
    std::string partial = folder.rfind('/', 0) == 0 ? "/" : "";
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        const std::string part = folder.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        partial += part;
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
            error = ErrorText("cannot create folder", partial, errno);
            return false;
        }
        struct stat info {};
        // EEXIST does not tell what exists, so the kind is checked here. stat follows links, so a
        // link to a folder is accepted.
        if (stat(partial.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            error = "cannot create folder '" + partial + "': something else is in the way";
            return false;
        }
        partial += "/";
    }
    return true;
}

}  // namespace kestrelle::files
