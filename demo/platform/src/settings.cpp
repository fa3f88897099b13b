/*
 * Keeps settings in memory as sections of key and value pairs and exchanges them with a text file.
 * Load fills the sections through Parse, the setters change memory only, and Save writes the text
 * that Format builds. The recent-file list goes through the same sections, so ReadList belongs
 * after Load and WriteList before Save.
 */
#include "platform/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "kestrelle/files/files.h"

namespace {

const char kRecentFileSection[] = "Recent File List";

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string CSettingsFile::DefaultPath(const std::string& registryKey, const std::string& appName) {
    std::string base;
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME. With neither usable the path is
    // empty, which Load reports as a missing file and Save as an error.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return base + "/" + registryKey + "/" + appName + "/settings.ini";
}

CSettingsFile::LoadStatus CSettingsFile::Load(const std::string& path, std::string& error) {
    m_sections.clear();
    if (path.empty()) return LoadStatus::Missing;
    std::string text;
    switch (kestrelle::files::ReadRegularFile(path, kMaxFileBytes, text, error)) {
        case kestrelle::files::ReadStatus::Ok:
            break;
        case kestrelle::files::ReadStatus::Missing:
            return LoadStatus::Missing;
        default:
            return LoadStatus::Unreadable;
    }
    if (Parse(text)) return LoadStatus::Loaded;
    // Parse stores entries as it reads, so a bad line halfway leaves the earlier ones behind; they
    // are dropped to keep a rejected file from half applying.
    m_sections.clear();
    error = "'" + path + "' is not a settings file";
    return LoadStatus::Unparsable;
}

bool CSettingsFile::Save(const std::string& path, std::string& error) const {
    if (path.empty()) {
        error = "no configuration folder (HOME is not set)";
        return false;
    }
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    return kestrelle::files::MakeFolders(folder, error) &&
           kestrelle::files::WriteFileAtomically(path, Format(), error);
}

std::string CSettingsFile::MoveAside(const std::string& path, std::string& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = path + ".bad" + (attempt > 0 ? std::to_string(attempt) : "");
        struct stat info {};
        // lstat also sees a dangling symbolic link, which rename would silently replace. The names
        // tried are .bad, .bad1 and so on up to .bad99.
        if (lstat(aside.c_str(), &info) == 0) continue;  // an earlier one is kept too
        if (rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = "cannot rename '" + path + "': " + std::strerror(errno);
        return {};
    }
    error = "cannot rename '" + path + "': too many earlier copies beside it";
    return {};
}

std::string CSettingsFile::GetString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
    const auto found = m_sections.find(section);
    if (found == m_sections.end()) return defaultValue;
    const auto entry = found->second.find(key);
    return entry == found->second.end() ? defaultValue : entry->second;
}

void CSettingsFile::SetString(const std::string& section, const std::string& key,
                              const std::string& value) {
    m_sections[section][key] = value;
}

void CSettingsFile::RemoveSection(const std::string& section) { m_sections.erase(section); }

std::string CSettingsFile::Format() const {
    std::ostringstream out;
    for (const auto& [section, entries] : m_sections) {
        out << '[' << section << "]\n";
        for (const auto& [key, value] : entries) out << key << '=' << value << '\n';
    }
    return out.str();
}

bool CSettingsFile::Parse(const std::string& text) {
    // A zero byte marks the content as something other than text.
    if (text.find('\0') != std::string::npos) return false;
    std::istringstream in(text);
    std::string line;
    std::string section;
    bool bInSection = false;
    while (std::getline(in, line)) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
        if (trimmed.front() == '[') {
            // The shortest header is three characters, such as [a]; an empty [] makes the whole
            // file unparsable.
            if (trimmed.back() != ']' || trimmed.size() < 3) return false;
            section = trimmed.substr(1, trimmed.size() - 2);
            // Creates the section even if no entry follows, so that Format writes it back.
            m_sections[section];
            bInSection = true;
            continue;
        }
        // Splits the untrimmed line at its first equals sign, so a value keeps its spaces and any
        // later equals signs: "Name = a=b" gives the key "Name" and the value " a=b".
        const auto equals = line.find('=');
        if (!bInSection || equals == std::string::npos) return false;
        const std::string key = Trim(line.substr(0, equals));
        if (key.empty()) return false;
        std::string value = line.substr(equals + 1);
        // The value comes from the raw line, so the carriage return of a CRLF ending is still on
        // it.
        if (!value.empty() && value.back() == '\r') value.pop_back();
        m_sections[section][key] = value;
    }
    return true;
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_nSize <= 0) return;
    // Removing the path first turns a repeated Add into a move to the front. With a limit of 3 and
    // the list A, B, C, adding B gives B, A, C; adding D then gives D, B, A.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (static_cast<int>(m_files.size()) > m_nSize) m_files.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::ReadList(const CSettingsFile& settings) {
    m_files.clear();
    for (int i = 1; i <= m_nSize; ++i) {
        const std::string path = settings.GetString(kRecentFileSection, "File" + std::to_string(i));
        // Gaps and duplicates are skipped, so File1 and File3 alone become neighbours and the next
        // WriteList numbers them 1 and 2.
        if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end()) {
            m_files.push_back(path);
        }
    }
}

void CRecentFileList::WriteList(CSettingsFile& settings) const {
    // Without this, a list that has become shorter would leave its old higher-numbered entries in
    // the section.
    settings.RemoveSection(kRecentFileSection);
    for (size_t i = 0; i < m_files.size(); ++i) {
        settings.SetString(kRecentFileSection, "File" + std::to_string(i + 1), m_files[i]);
    }
}
