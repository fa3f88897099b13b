// Settings kept in a file under the user's configuration folder, in place of
// the registry: sections of key=value lines. The recent-file list lives there.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class CSettingsFile {
  public:
    // $XDG_CONFIG_HOME (or ~/.config), then a folder named after the registry
    // key, one named after the application, and the file "settings.ini".
    static std::string DefaultPath(const std::string& registryKey, const std::string& appName);

    // What Load found.
    enum class LoadStatus {
        Loaded,      // read and understood
        Missing,     // no file: the defaults
        Unparsable,  // a regular file that is not in the format
        Unreadable,  // not a regular file, 1 MiB or more, or not readable: left alone
    };
    // The largest settings file read: anything bigger is no settings file.
    static constexpr std::size_t kMaxFileBytes = (std::size_t{1} << 20) - 1;

    // Reads the file when it is a regular file under 1 MiB: never blocks on a
    // FIFO, never reads a device. Anything but Loaded leaves the settings empty
    // (the defaults), with the reason in error for Unparsable and Unreadable.
    LoadStatus Load(const std::string& path, std::string& error);
    // Writes the whole file, or leaves the old one as it was: the folders are
    // made when missing, and the file is replaced by the rule of every file the
    // program writes (kestrelle/files/files.h). On failure returns false and
    // tells why in error.
    bool Save(const std::string& path, std::string& error) const;
    // Renames a file that could not be understood out of the way, to the first
    // free name of path.bad, path.bad1, path.bad2, ... Returns that name, or
    // an empty string with the reason in error.
    static std::string MoveAside(const std::string& path, std::string& error);

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue = {}) const;
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    void RemoveSection(const std::string& section);

    // The text Save writes; Parse reads it back (false when it is not in the format).
    std::string Format() const;
    bool Parse(const std::string& text);

  private:
    std::map<std::string, std::map<std::string, std::string>> m_sections;
};

// The most-recently-used file list: newest first, no duplicates, at most nSize.
class CRecentFileList {
  public:
    explicit CRecentFileList(int nSize) : m_nSize(nSize) {}

    void Add(const std::string& path);
    int GetSize() const { return m_nSize; }
    const std::vector<std::string>& GetFiles() const { return m_files; }

    // The list's section and keys: [Recent File List] File1=... up to FileN.
    void ReadList(const CSettingsFile& settings);
    void WriteList(CSettingsFile& settings) const;

  private:
    int m_nSize;
    std::vector<std::string> m_files;
};
