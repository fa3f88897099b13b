// A progress bar on standard error for work that takes a while.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kestrelle::tool {

// Draws "label [#####     ]  45%" on standard error, only when standard error is a
// terminal, the bar is not silenced, and the work has already taken about a second;
// redrawn at most ten times a second. The line is cleared when the bar goes away.
class ProgressBar {
  public:
    ProgressBar(std::string label, bool allowed);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(std::size_t done, std::size_t total);

  private:
    using Clock = std::chrono::steady_clock;
    std::string m_label;
    bool m_enabled;
    bool m_drawn = false;
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
};

}  // namespace kestrelle::tool
