// Settings kept in a file under the user's configuration folder, in place of
// the registry: sections of key=value lines. The recent-file list lives there.
#pragma once

#include <map>
#include <string>
#include <vector>

class CSettingsFile {
  public:
    // $XDG_CONFIG_HOME (or ~/.config), then a folder named after the registry
    // key, one named after the application, and the file "settings.ini".
    static std::string DefaultPath(const std::string& registryKey, const std::string& appName);

    // Reads the file. A file that is missing, unreadable or not in the format
    // leaves the settings empty (the defaults) and returns false.
    bool Load(const std::string& path);
    // Writes the whole file, or leaves the old one as it was: the folders are
    // made when missing, the text goes to a temporary file that then replaces
    // the old one. On failure returns false and tells why in error.
    bool Save(const std::string& path, std::string& error) const;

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
