/*
 * Turns the argument list into checked options in two stages. Arguments arrive one at a time; an
 * option that needs a value is remembered until the next argument supplies it. Once all have
 * arrived, a final check rejects combinations that make no sense together. Both stages report
 * through one error string, and the first error stops further parsing and checking, so the user
 * sees the earliest problem.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>

#include "app/resource.h"

namespace {

// Accepts digits only, so signs, spaces and an empty text are refused. At most nine digits are
// taken, leading zeros included, which keeps the value below 1,000,000,000 and the conversion free
// of overflow. A value above the limit is still stored, so callers must look at the result first.
bool ParseDecimal(const std::string& text, unsigned long limit, unsigned long& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::strtoul(text.c_str(), nullptr, 10);
    return value <= limit;
}

bool TakesValue(const std::string& option) {
    return option == "--render" || option == "--size" || option == "--output" ||
           option == "--output-dir";
}

}  // namespace

bool ParseSize(const std::string& text, int& width, int& height) {
    // The text is split at the first 'x': "800x600" gives "800" and "600". In "800x600x2" the
    // second part is "600x2", which fails the digit test.
    const auto x = text.find('x');
    unsigned long w = 0;
    unsigned long h = 0;
    if (x == std::string::npos ||
        !ParseDecimal(text.substr(0, x), CKestrelleCommandLineInfo::kMaxSide, w) ||
        !ParseDecimal(text.substr(x + 1), CKestrelleCommandLineInfo::kMaxSide, h) || w == 0 ||
        h == 0) {
        return false;
    }
    // The outputs are written only after both sides pass, so a bad size leaves the caller's values
    // alone.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool ParseMode(const std::string& text, unsigned& nMode) {
    unsigned long value = 0;
    // The bound of 99999 comes before the cast, so narrowing to unsigned cannot turn a large
    // number into a valid id.
    if (!ParseDecimal(text, 99999, value) || !IsModeId(static_cast<unsigned>(value))) return false;
    nMode = static_cast<unsigned>(value);
    return true;
}

// Handles one argument, in command-line order. File names and unknown flags go on to the
// framework's parser.
void CKestrelleCommandLineInfo::ParseParam(const std::string& param, bool bFlag, bool bLast) {
    m_bHasArguments = true;
    if (!m_strError.empty()) return;
    // This test precedes the flag tests, so a waiting option takes the next argument even when it
    // looks like an option: in "--output --about" the file name is "--about".
    if (!m_strPendingOption.empty()) {
        TakeValue(param);
        return;
    }
    if (!bFlag) {
        CCommandLineInfo::ParseParam(param, bFlag, bLast);
    } else if (param == "--help" || param == "-h") {
        m_bHelp = true;
    } else if (param == "--about") {
        m_bShowAbout = true;
    } else if (param == "--render-all") {
        m_bRenderAll = true;
    } else if (TakesValue(param)) {
        // With nothing left to supply the value, the error must be raised here; this is also why
        // no option is still waiting when parsing ends.
        if (bLast) {
            m_strError = "option '" + param + "' needs a value";
        } else {
            m_strPendingOption = param;
        }
    } else {
        CCommandLineInfo::ParseParam(param, bFlag, bLast);
    }
}

void CKestrelleCommandLineInfo::TakeValue(const std::string& value) {
    // The name is copied before the member is cleared, because the branches below still need it. A
    // repeated option overwrites the earlier value.
    const std::string option = m_strPendingOption;
    m_strPendingOption.clear();
    if (option == "--render") {
        if (!ParseMode(value, m_nRenderMode)) {
            m_strError =
                "'" + value + "' is not a demonstration mode: use " + DescribeModeChoices();
        }
    } else if (option == "--size") {
        // Recorded separately because a given 800x600 equals the defaults and could not be told
        // from no size at all.
        m_bSizeGiven = true;
        if (!ParseSize(value, m_nWidth, m_nHeight)) {
            m_strError = "'" + value +
                         "' is not a size: use WIDTHxHEIGHT, e.g. 800x600, each side 1 to " +
                         std::to_string(kMaxSide) + " pixels";
        }
    } else if (option == "--output") {
        m_strOutput = value;
        if (value.empty()) m_strError = "the output file name is empty";
    } else {
        m_strOutputDir = value;
        if (value.empty()) m_strError = "the output folder name is empty";
    }
}

// Must run after the last argument, since options may come in any order. Help skips the checks, so
// "--help --size 800x600" still prints the text.
void CKestrelleCommandLineInfo::Finish() {
    if (!m_strError.empty() || m_bHelp) return;
    // Mode 0 means that no --render was given, as none of the mode ids is 0. The later branches
    // rely on this one having ruled out both rendering options together.
    if (m_nRenderMode != 0 && m_bRenderAll) {
        m_strError = "use either --render or --render-all, not both";
    } else if (m_nRenderMode != 0 && m_strOutput.empty()) {
        m_strError = "--render needs --output FILE.png";
    } else if (m_nRenderMode == 0 && !m_strOutput.empty()) {
        m_strError = "--output goes with --render MODE";
    } else if (!m_bRenderAll && !m_strOutputDir.empty()) {
        m_strError = "--output-dir goes with --render-all";
    } else if (!WantsRendering() && m_bSizeGiven) {
        m_strError = "--size goes with --render or --render-all";
    } else if (WantsRendering() && (m_nShellCommand == FileOpen || m_bShowAbout)) {
        m_strError = "rendering options take no file name and no --about";
    }
}

std::string UsageText() {
    return "Usage: kestrelle [FILE]\n"
           "       kestrelle --render MODE --output FILE.png [--size WIDTHxHEIGHT]\n"
           "       kestrelle --render-all [--output-dir DIR] [--size WIDTHxHEIGHT]\n"
           "\n"
           "With a display (DISPLAY set) Kestrelle opens its window; choose a demonstration\n"
           "from the menu. FILE is opened as the document (the document holds no data).\n"
           "With no display and no arguments it renders the five demonstrations offscreen\n"
           "to kestrelle-frames/ in the current folder, as with --render-all.\n"
           "\n"
           "Options:\n"
           "  --render MODE        render one demonstration offscreen to the --output file:\n"
           "                       32781 line intersection, 32782 point in curve,\n"
           "                       32783 curve subtraction, 32784 curve self-intersection,\n"
           "                       32777 fill triangulation\n"
           "  --output FILE.png    the PNG file --render writes (replaced whole, never half)\n"
           "  --render-all         render all five demonstrations to MODE-NAME.png files\n"
           "  --output-dir DIR     the folder --render-all writes to (made when missing;\n"
           "                       default kestrelle-frames)\n"
           "  --size WxH           the client area in pixels (default 800x600)\n"
           "  --about              show the about box once the window is open\n"
           "  -h, --help           show this text\n"
           "\n"
           "Each rendered file's path is printed on its own line. Exit status: 0 on success,\n"
           "1 when the program or a file could not be started or written, 2 for a bad\n"
           "command line.\n";
}
