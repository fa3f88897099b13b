// End to end under a private Xvfb: the program's window, its menu chosen with
// real input events (xdotool), repaints on resize, and a clean close. Each step
// leaves a screenshot in the build folder (see kScreenshotDir) for people to look at.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "png_files.h"
#include "test_helpers.h"
#include "x_session.h"

namespace {

const std::string kProgram = KESTRELLE_EXE;
const std::string kScreenshotDir = E2E_OUTPUT_DIR;
constexpr int kTimeoutMs = 30000;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

CRgbImage Crop(const CRgbImage& image, const Rect& rect) {
    CRgbImage part;
    part.nWidth = rect.width;
    part.nHeight = rect.height;
    part.pixels.resize(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * 3);
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x)
            part.SetPixel(x, y, image.GetPixel(rect.x + x, rect.y + y));
    }
    return part;
}

bool IsTextDark(CRgb p) { return p.r < 70 && p.g < 70 && p.b < 70; }
bool IsTextGrey(CRgb p) { return p.r > 110 && p.r < 170 && p.r == p.g && p.g == p.b; }

// Counts dark and grey text pixels of one menu row.
std::pair<int, int> TextPixels(const CRgbImage& image, int top, int bottom) {
    int dark = 0;
    int grey = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 4; x < image.nWidth - 4; ++x) {
            dark += IsTextDark(image.GetPixel(x, y)) ? 1 : 0;
            grey += IsTextGrey(image.GetPixel(x, y)) ? 1 : 0;
        }
    }
    return {dark, grey};
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class WindowEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        mkdir(kScreenshotDir.c_str(), 0777);
        ASSERT_TRUE(m_server.IsRunning()) << m_server.Error();
        m_query = std::make_unique<CDisplayQuery>(m_server.DisplayName());
        ASSERT_TRUE(m_query->IsOpen());
        m_configHome = kScreenshotDir + "/config";
        m_environment = {"DISPLAY=" + m_server.DisplayName(), "GALLIUM_DRIVER=llvmpipe",
                         "XDG_CONFIG_HOME=" + m_configHome,
                         // Sanitizer builds: no leak report for the windowed program. Mesa's
                         // GLX driver is unloaded at exit with blocks of its own still held,
                         // and a report then names no function to suppress. The same view,
                         // settings and command code runs with leak detection in the other
                         // tests; addressing and undefined-behaviour checks stay on here.
                         "ASAN_OPTIONS=" + EnvironmentValue("ASAN_OPTIONS") + ":detect_leaks=0"};
    }

    void StartProgram(const std::vector<std::string>& extraArgs = {}) {
        std::vector<std::string> argv = {kProgram};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        m_program = std::make_unique<CChildProcess>(argv, m_environment, OutputPath(".out"),
                                                    OutputPath(".err"));
    }

    // The program's output files, one pair per test (the tests may run side by side).
    static std::string OutputPath(const std::string& suffix) {
        return kScreenshotDir + "/program-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
    }

    // The program's main window: mapped, titled "... Kestrelle".
    unsigned long FindFrame() {
        for (const WindowInfo& window : m_query->TopLevelWindows()) {
            const std::string title = m_query->Title(window.id);
            const std::string suffix = "Kestrelle";
            if (window.bViewable && !window.bOverrideRedirect && title.size() >= suffix.size() &&
                title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0) {
                return window.id;
            }
        }
        return 0;
    }

    unsigned long FindTitled(const std::string& title) {
        for (const WindowInfo& window : m_query->TopLevelWindows()) {
            if (window.bViewable && m_query->Title(window.id) == title) return window.id;
        }
        return 0;
    }

    // Dark (text) pixels in the indicator panes at the right of the status bar.
    int IndicatorTextPixels(unsigned long frame) {
        Rect menuBar, view, statusBar;
        FrameParts(frame, menuBar, view, statusBar);
        const CRgbImage image = m_query->Capture(frame);
        if (image.nWidth == 0) return -1;
        const Rect panes{statusBar.width - 140, statusBar.y, 140, statusBar.height};
        return TextPixels(Crop(image, panes), 0, panes.height).first;
    }

    unsigned long FindPopup() {
        for (const WindowInfo& window : m_query->TopLevelWindows()) {
            if (window.bViewable && window.bOverrideRedirect) return window.id;
        }
        return 0;
    }

    // The frame's parts, top to bottom: menu bar, view, status bar.
    void FrameParts(unsigned long frame, Rect& menuBar, Rect& view, Rect& statusBar) {
        std::vector<WindowInfo> parts = m_query->Children(frame);
        ASSERT_EQ(parts.size(), 3u);
        std::sort(parts.begin(), parts.end(),
                  [](const WindowInfo& a, const WindowInfo& b) { return a.y < b.y; });
        menuBar = {parts[0].x, parts[0].y, parts[0].width, parts[0].height};
        view = {parts[1].x, parts[1].y, parts[1].width, parts[1].height};
        statusBar = {parts[2].x, parts[2].y, parts[2].width, parts[2].height};
    }

    CRgbImage Screenshot(unsigned long window, const std::string& name) {
        CRgbImage image = m_query->Capture(window);
        std::string error;
        EXPECT_TRUE(WritePngFile(kScreenshotDir + "/" + name, image, error)) << error;
        return image;
    }

    // What the offscreen path renders for the mode at the view's size.
    CRgbImage Reference(unsigned mode, int width, int height) {
        const std::string path = kScreenshotDir + "/reference-" + std::to_string(mode) + "-" +
                                 std::to_string(width) + "x" + std::to_string(height) + ".png";
        const std::string command = "env -u DISPLAY GALLIUM_DRIVER=llvmpipe " + kProgram +
                                    " --render " + std::to_string(mode) + " --size " +
                                    std::to_string(width) + "x" + std::to_string(height) +
                                    " --output " + path + " >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        CRgbImage image;
        std::string error;
        EXPECT_TRUE(ReadPngFile(path, image, error)) << error;
        return image;
    }

    // True when the three parts tile the frame at its current size. A resize of the
    // frame is seen at once, its parts only once the program has laid them out again.
    bool PartsTileFrame(unsigned long frame, Rect& menuBar, Rect& view, Rect& statusBar) {
        FrameParts(frame, menuBar, view, statusBar);
        const Rect outer = Info(frame);
        return menuBar.width == outer.width && view.width == outer.width &&
               statusBar.width == outer.width && view.y == menuBar.height &&
               statusBar.y == view.y + view.height &&
               statusBar.y + statusBar.height == outer.height;
    }

    void ExpectViewShows(unsigned long frame, unsigned mode, const std::string& screenshot) {
        Rect menuBar, view, statusBar;
        ASSERT_TRUE(
            WaitUntil([&] { return PartsTileFrame(frame, menuBar, view, statusBar); }, kTimeoutMs))
            << "the frame's parts were not laid out for its size " << Info(frame).width << "x"
            << Info(frame).height;
        ASSERT_GT(view.height, 0);
        const CRgbImage reference = Reference(mode, view.width, view.height);
        // The frame repaints asynchronously: wait for the view to match.
        CRgbImage shown;
        const bool bMatched = WaitUntil(
            [&] {
                shown = Crop(m_query->Capture(frame), view);
                return shown.pixels == reference.pixels;
            },
            kTimeoutMs);
        Screenshot(frame, screenshot);
        EXPECT_TRUE(bMatched) << "the view does not show mode " << mode << " at " << view.width
                              << "x" << view.height;
    }

    // Opens the popup with a click on its caption and checks which items are greyed.
    void ExpectMenuGreys(unsigned long frame, int greyedIndex, const std::string& screenshot) {
        Rect menuBar, view, statusBar;
        FrameParts(frame, menuBar, view, statusBar);
        ASSERT_EQ(RunWithDisplay(
                      m_server.DisplayName(),
                      "xdotool mousemove 30 " + std::to_string(menuBar.height / 2) + " click 1"),
                  0);
        unsigned long popup = 0;
        ASSERT_TRUE(WaitUntil([&] { return (popup = FindPopup()) != 0; }, kTimeoutMs))
            << "no popup opened";
        SleepMs(300);
        const CRgbImage image = Screenshot(popup, screenshot);
        Screenshot(0, "screen-" + screenshot);
        const int rowHeight = (image.nHeight - 4) / 5;
        for (int row = 0; row < 5; ++row) {
            const auto [dark, grey] =
                TextPixels(image, 2 + row * rowHeight, 2 + (row + 1) * rowHeight);
            if (row == greyedIndex) {
                EXPECT_EQ(dark, 0) << "item " << row << " should be greyed";
                EXPECT_GT(grey, 20) << "item " << row << " should be greyed";
            } else {
                EXPECT_GT(dark, 20) << "item " << row << " should be enabled";
            }
        }
        m_popupRect = Info(popup);
    }

    Rect Info(unsigned long window) {
        const WindowInfo info = m_query->Info(window);
        return {info.x, info.y, info.width, info.height};
    }

    CXvfbServer m_server;
    std::unique_ptr<CDisplayQuery> m_query;
    std::unique_ptr<CChildProcess> m_program;
    std::vector<std::string> m_environment;
    std::string m_configHome;
    Rect m_popupRect;
};

TEST_F(WindowEndToEnd, MenuResizeAndClose) {
    StartProgram();
    unsigned long frame = 0;
    ASSERT_TRUE(WaitUntil([&] { return (frame = FindFrame()) != 0; }, kTimeoutMs))
        << "no window titled '... Kestrelle' appeared; stderr: " << ReadText(OutputPath(".err"));
    EXPECT_EQ(m_query->Title(frame), "无标题 - Kestrelle");

    // Start: menu bar, status bar, the line-intersection scene.
    Rect menuBar, view, statusBar;
    FrameParts(frame, menuBar, view, statusBar);
    EXPECT_EQ(menuBar.y, 0);
    EXPECT_EQ(statusBar.y + statusBar.height, Info(frame).height);
    ExpectViewShows(frame, 32781, "01-start.png");
    const CRgbImage start = m_query->Capture(frame);
    const auto [statusDark, statusGrey] =
        TextPixels(Crop(start, {0, statusBar.y, 80, statusBar.height}), 0, statusBar.height);
    EXPECT_GT(statusDark, 20) << "the status bar's message pane shows no text";
    (void)statusGrey;

    // The first item is greyed at start; choose "曲线相减" (the third) by mouse.
    ExpectMenuGreys(frame, 0, "02-menu-at-start.png");
    const int itemHeight = (m_popupRect.height - 4) / 5;
    ASSERT_EQ(
        RunWithDisplay(m_server.DisplayName(),
                       "xdotool mousemove " + std::to_string(m_popupRect.x + 40) + " " +
                           std::to_string(m_popupRect.y + 2 + 2 * itemHeight + itemHeight / 2) +
                           " click 1"),
        0);
    ASSERT_TRUE(WaitUntil([&] { return FindPopup() == 0; }, kTimeoutMs)) << "the popup stayed open";
    ExpectViewShows(frame, 32783, "03-subtraction.png");
    ExpectMenuGreys(frame, 2, "04-menu-after-subtraction.png");
    ASSERT_EQ(RunWithDisplay(m_server.DisplayName(), "xdotool key Escape"), 0);
    ASSERT_TRUE(WaitUntil([&] { return FindPopup() == 0; }, kTimeoutMs))
        << "Escape left the popup open";

    // The keyboard opens the popup too: F10, then Down.
    ASSERT_EQ(RunWithDisplay(m_server.DisplayName(), "xdotool mousemove 400 300 key F10 Down"), 0);
    ASSERT_TRUE(WaitUntil([&] { return FindPopup() != 0; }, kTimeoutMs))
        << "F10, Down opened no popup";
    Screenshot(0, "05-menu-by-keyboard.png");
    ASSERT_EQ(RunWithDisplay(m_server.DisplayName(), "xdotool key Escape"), 0);
    ASSERT_TRUE(WaitUntil([&] { return FindPopup() == 0; }, kTimeoutMs));

    // A resize repaints the current scene at the new size.
    ASSERT_EQ(RunWithDisplay(m_server.DisplayName(),
                             "xdotool windowsize " + std::to_string(frame) + " 640 420"),
              0);
    ASSERT_TRUE(WaitUntil([&] { return Info(frame).width == 640 && Info(frame).height == 420; },
                          kTimeoutMs));
    ExpectViewShows(frame, 32783, "06-resized.png");

    // A view height of 0: the frame only as high as its two bars.
    const int barsHeight = menuBar.height + statusBar.height;
    ASSERT_EQ(RunWithDisplay(m_server.DisplayName(), "xdotool windowsize " + std::to_string(frame) +
                                                         " 640 " + std::to_string(barsHeight)),
              0);
    ASSERT_TRUE(WaitUntil([&] { return Info(frame).height == barsHeight; }, kTimeoutMs));
    SleepMs(500);
    Screenshot(0, "07-view-height-0.png");
    EXPECT_TRUE(m_program->IsRunning());
    ASSERT_EQ(RunWithDisplay(m_server.DisplayName(),
                             "xdotool windowsize " + std::to_string(frame) + " 500 400"),
              0);
    ASSERT_TRUE(WaitUntil([&] { return Info(frame).height == 400; }, kTimeoutMs));
    ExpectViewShows(frame, 32783, "08-after-height-0.png");

    // Closing the window ends the program with 0 and no message.
    m_query->RequestClose(frame);
    EXPECT_EQ(m_program->WaitForExit(kTimeoutMs), 0);
    EXPECT_EQ(ReadText(OutputPath(".err")).find("Kestrelle:"), std::string::npos)
        << ReadText(OutputPath(".err"));
}

TEST_F(WindowEndToEnd, AboutBoxAndLockIndicators) {
    StartProgram({"--about"});
    unsigned long about = 0;
    ASSERT_TRUE(WaitUntil([&] { return (about = FindTitled("关于 Kestrelle")) != 0; }, kTimeoutMs))
        << "no about box; stderr: " << ReadText(OutputPath(".err"));
    SleepMs(300);
    const CRgbImage box = Screenshot(about, "09-about-box.png");
    Screenshot(0, "screen-09-about-box.png");
    EXPECT_GT(TextPixels(box, 0, box.nHeight).first, 50) << "the about box shows no text";
    ASSERT_EQ(RunWithDisplay(m_server.DisplayName(), "xdotool key Return"), 0);
    ASSERT_TRUE(WaitUntil([&] { return FindTitled("关于 Kestrelle") == 0; }, kTimeoutMs))
        << "Enter left it open";

    const unsigned long frame = FindFrame();
    ASSERT_NE(frame, 0u);
    ASSERT_TRUE(WaitUntil([&] { return IndicatorTextPixels(frame) == 0; }, kTimeoutMs))
        << "a lock shows at start";
    const struct {
        const char* key;
        const char* screenshot;
    } locks[] = {{"Caps_Lock", "10-caps-lock-on.png"},
                 {"Num_Lock", "11-num-lock-on.png"},
                 {"Scroll_Lock", "12-scroll-lock-on.png"}};
    for (const auto& lock : locks) {
        ASSERT_EQ(RunWithDisplay(m_server.DisplayName(),
                                 std::string("xdotool mousemove 400 300 key ") + lock.key),
                  0);
        EXPECT_TRUE(WaitUntil([&] { return IndicatorTextPixels(frame) > 10; }, kTimeoutMs))
            << lock.key << " on";
        Screenshot(frame, lock.screenshot);
        ASSERT_EQ(RunWithDisplay(m_server.DisplayName(), std::string("xdotool key ") + lock.key),
                  0);
        EXPECT_TRUE(WaitUntil([&] { return IndicatorTextPixels(frame) == 0; }, kTimeoutMs))
            << lock.key << " off";
    }

    m_query->RequestClose(frame);
    EXPECT_EQ(m_program->WaitForExit(kTimeoutMs), 0);
}

}  // namespace
