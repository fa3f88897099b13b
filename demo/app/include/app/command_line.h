// The program's command line: the framework's (a file name, or nothing for a
// new document) and the offscreen rendering options.
#pragma once

#include <string>

#include "platform/framework.h"

class CKestrelleCommandLineInfo : public CCommandLineInfo {
  public:
    static constexpr int kDefaultWidth = 800;
    static constexpr int kDefaultHeight = 600;
    static constexpr int kMaxSide = 16384;
    static constexpr const char* kDefaultOutputDir = "kestrelle-frames";

    void ParseParam(const std::string& param, bool bFlag, bool bLast) override;
    // Checks the combination once every argument is parsed; sets m_strError.
    void Finish();
    // Whether the options ask for offscreen rendering.
    bool WantsRendering() const { return m_nRenderMode != 0 || m_bRenderAll; }
    bool HasArguments() const { return m_bHasArguments; }

    bool m_bHelp = false;
    bool m_bShowAbout = false;
    bool m_bRenderAll = false;
    unsigned m_nRenderMode = 0;
    int m_nWidth = kDefaultWidth;
    int m_nHeight = kDefaultHeight;
    bool m_bSizeGiven = false;
    std::string m_strOutput;
    std::string m_strOutputDir;

  private:
    void TakeValue(const std::string& value);

    std::string m_strPendingOption;
    bool m_bHasArguments = false;
};

// Parses "WIDTHxHEIGHT", each side 1 to kMaxSide pixels.
bool ParseSize(const std::string& text, int& width, int& height);
// Parses one of the five mode ids, in decimal.
bool ParseMode(const std::string& text, unsigned& nMode);
// The --help text.
std::string UsageText();
