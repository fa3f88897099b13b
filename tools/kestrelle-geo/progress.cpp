/*
 * Repaints a single terminal line in place, after each update has passed the tests for a terminal,
 * a non-zero total, the quiet start and the redraw interval.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace kestrelle::tool {

namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

ProgressBar::ProgressBar(std::string label, bool allowed)
    : m_label(std::move(label)),
      m_enabled(allowed && isatty(STDERR_FILENO) == 1),
      m_start(Clock::now()),
      m_lastDraw(m_start) {}

ProgressBar::~ProgressBar() {
    // Returns to the first column and erases to the end of the line, so later messages start on an
    // empty one.
    if (m_drawn) std::fputs("\r\033[K", stderr);
}

void ProgressBar::Update(std::size_t done, std::size_t total) {
    if (!m_enabled || total == 0) return;
    const Clock::time_point now = Clock::now();
    if (now - m_start < kQuietStart || (m_drawn && now - m_lastDraw < kRedrawEvery)) return;
    m_lastDraw = now;
    m_drawn = true;
    // Capped at 1.0 so that the padding below cannot go negative. 45 of 100 gives 13.5, cut to 13
    // of the 30 cells.
    const double fraction =
        done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), ' ');
    std::fprintf(stderr, "\r%s [%s] %3d%%", m_label.c_str(), bar.c_str(),
                 static_cast<int>(fraction * 100.0));
    std::fflush(stderr);
}

}  // namespace kestrelle::tool
