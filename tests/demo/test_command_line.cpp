// The command line: parsing, and the program's offscreen rendering options
// with their errors (run as the real program, with no display).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/offscreen_view.h"
#include "platform/frame_image.h"
#include "png_files.h"
#include "test_helpers.h"

namespace {

const std::string kProgram = KESTRELLE_EXE;

// Feeds the words to ParseParam one by one: the whole text with its dashes, whether it looks like
// an option, and whether it is the last word. {"--render", "5"} gives ("--render", true, false)
// and then ("5", false, true). A lone "-" is too short to count as an option.
CKestrelleCommandLineInfo Parse(const std::vector<std::string>& args) {
    CKestrelleCommandLineInfo info;
    for (size_t i = 0; i < args.size(); ++i) {
        info.ParseParam(args[i], args[i].size() > 1 && args[i][0] == '-', i + 1 == args.size());
    }
    // Finish must follow the last word, once. For an empty list it is the only call, so the
    // defaults checked for no arguments come from the constructor and Finish alone.
    info.Finish();
    return info;
}

TEST(CommandLine, ParsesFileAndOptions) {
    const CKestrelleCommandLineInfo none = Parse({});
    EXPECT_EQ(none.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_FALSE(none.WantsRendering());
    EXPECT_FALSE(none.HasArguments());

    const CKestrelleCommandLineInfo file = Parse({"/tmp/a.kst"});
    EXPECT_EQ(file.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(file.m_strFileName, "/tmp/a.kst") << "a leading slash is a path, not an option";

    const CKestrelleCommandLineInfo one =
        Parse({"--render", "32783", "--size", "640x480", "--output", "f.png"});
    EXPECT_TRUE(one.m_strError.empty()) << one.m_strError;
    EXPECT_EQ(one.m_nRenderMode, 32783u);
    EXPECT_EQ(one.m_nWidth, 640);
    EXPECT_EQ(one.m_nHeight, 480);
    EXPECT_EQ(one.m_strOutput, "f.png");

    // No --size is given here, so the 800x600 below is the default frame size.
    const CKestrelleCommandLineInfo all = Parse({"--render-all", "--output-dir", "out"});
    EXPECT_TRUE(all.m_bRenderAll);
    EXPECT_EQ(all.m_strOutputDir, "out");
    EXPECT_EQ(all.m_nWidth, 800);
    EXPECT_EQ(all.m_nHeight, 600);
    EXPECT_TRUE(Parse({"--help"}).m_bHelp);
}

TEST(CommandLine, RejectsBadArguments) {
    // Each row pairs arguments with a fragment of the expected m_strError. In the "-800x600" row
    // Parse flags the value as an option because of its dash, yet the message must be about the
    // size: the word after --size is taken as its value whatever it starts with.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--render", "5", "--output", "f.png"}, "not a demonstration mode"},
        {{"--render", "32785", "--output", "f.png"}, "not a demonstration mode"},
        {{"--render", "3278x", "--output", "f.png"}, "not a demonstration mode"},
        {{"--render", "32781", "--size", "0x600", "--output", "f.png"}, "not a size"},
        {{"--render", "32781", "--size", "800x", "--output", "f.png"}, "not a size"},
        {{"--render", "32781", "--size", "-800x600", "--output", "f.png"}, "not a size"},
        {{"--render", "32781", "--size", "99999x600", "--output", "f.png"}, "not a size"},
        {{"--render", "32781"}, "needs --output"},
        {{"--render"}, "needs a value"},
        {{"--output", "f.png"}, "goes with --render"},
        {{"--size", "10x10"}, "goes with --render"},
        {{"--render-all", "--render", "32781", "--output", "f.png"}, "not both"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"a.kst", "b.kst"}, "more than one file name"},
    };
    for (const auto& [args, message] : cases) {
        const CKestrelleCommandLineInfo info = Parse(args);
        // Searching for a fragment leaves the rest of the wording free. If the bad input were
        // accepted with an empty error, find would give npos and the row would fail. The failure
        // text reads args[0], so a new row needs at least one argument.
        EXPECT_NE(info.m_strError.find(message), std::string::npos)
            << args[0] << ": " << info.m_strError;
    }
}

TEST(FrameSize, LimitsOfTheContextAndTheByteCap) {
    // The first number limits either side of the frame, the other two the viewport's width and
    // height, as the rows below show. A 0 stands for a limit that was not reported and is not
    // applied.
    const CFrameLimits llvmpipe{16384, 16384, 16384};
    struct Case {
        int width;
        int height;
        CFrameLimits limits;
        const char* problem;  // empty: the frame fits
    };
    // The sizes in MiB count three bytes a pixel: 8192 * 8192 * 3 is exactly 192 MiB and fits,
    // while 9000 * 10000 * 3 = 270,000,000 bytes is about 257.5 MiB, shown as 257, and does not.
    // The 100x9000 row passes the side limit of 16384 and fails only on the viewport height of
    // 8192.
    const Case cases[] = {
        {800, 600, llvmpipe, ""},
        {1, 1, llvmpipe, ""},
        {8192, 8192, llvmpipe, ""},           // 192 MiB
        {9000, 10000, llvmpipe, "257 MiB"},   // just beyond the byte cap
        {16384, 16384, llvmpipe, "768 MiB"},  // every side allowed, the bytes not
        {4097, 100, {4096, 8192, 8192}, "at most 4096 pixels a side"},
        {100, 4097, {4096, 8192, 8192}, "at most 4096 pixels a side"},
        {5000, 100, {0, 4096, 8192}, "viewport is at most 4096x8192"},
        {100, 9000, {16384, 16384, 8192}, "viewport is at most 16384x8192"},
        {8192, 8192, {}, ""},  // nothing reported: only the byte cap
    };
    for (const Case& c : cases) {
        const std::string problem = FrameSizeProblem(c.width, c.height, c.limits);
        // The empty case needs its own exact comparison, because find("") succeeds in any string
        // and would let an unexpected problem through.
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(problem, "") << c.width << "x" << c.height;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_NE(problem.find("too large"), std::string::npos) << problem;
        }
    }
}

// Runs the program with no display, in a fresh folder of its own.
class RenderOptions : public ::testing::Test {
  protected:
    void SetUp() override { m_folder = FreshTestFolder("render_"); }
    // GoogleTest calls this even after an ASSERT has ended the test early, so the folder does not
    // outlive a failed test.
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // Relative names in the arguments resolve inside m_folder, which is where the tests look for
    // the frames afterwards.
    RunResult Run(const std::string& args) { return RunProgram(kProgram, m_folder, args); }

    // The folder's files, less the program's output and settings.
    std::string Listing() {
        // With -A hidden names are listed too, so a leftover temporary starting with a dot would
        // show. When the filter drops every line, the result is the empty string that the failure
        // test compares with.
        return CommandOutput("cd '" + m_folder +
                             "' && ls -A | grep -v -e '^out.txt$' -e '^err.txt$' -e '^.config$'");
    }

    std::string m_folder;
};

TEST_F(RenderOptions, RendersOneModeAtTheChosenSize) {
    const RunResult result = Run("--render 32783 --size 320x200 --output frame.png");
    ASSERT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.out, "frame.png\n");
    CRgbImage image;
    std::string error;
    ASSERT_TRUE(ReadPngFile(m_folder + "/frame.png", image, error)) << error;
    EXPECT_EQ(image.nWidth, 320);
    EXPECT_EQ(image.nHeight, 200);
    EXPECT_EQ(Listing(), "frame.png\n");
}

TEST_F(RenderOptions, WithNoDisplayRendersTheFiveModes) {
    const RunResult result = Run("");
    ASSERT_EQ(result.nExitCode, 0) << result.err;
    // The order is that of the mode table, not of the numbers: 32777 comes last.
    EXPECT_EQ(
        result.out,
        "kestrelle-frames/32781-line-intersect.png\nkestrelle-frames/32782-point-in-curve.png\n"
        "kestrelle-frames/32783-curve-subtract.png\nkestrelle-frames/"
        "32784-curve-self-intersect.png\n"
        "kestrelle-frames/32777-fill-triangulate.png\n");
    for (const char* name : {"32781-line-intersect", "32782-point-in-curve", "32783-curve-subtract",
                             "32784-curve-self-intersect", "32777-fill-triangulate"}) {
        CRgbImage image;
        std::string error;
        ASSERT_TRUE(ReadPngFile(m_folder + "/kestrelle-frames/" + name + ".png", image, error))
            << error;
        EXPECT_EQ(image.nWidth, 800);
        EXPECT_EQ(image.nHeight, 600);
    }
    // Neither sub nor sub/frames exists beforehand, so the program has to create both levels for
    // --output-dir.
    const RunResult other = Run("--render-all --output-dir sub/frames --size 64x48");
    ASSERT_EQ(other.nExitCode, 0) << other.err;
    EXPECT_NE(other.out.find("sub/frames/32783-curve-subtract.png\n"), std::string::npos);
}

TEST_F(RenderOptions, BadArgumentsFailClearlyAndLeaveNoFile) {
    struct Case {
        const char* args;
        int nExitCode;
        const char* message;
    };
    // Exit code 2 means the arguments were refused, 1 that they parsed but the frame could not be
    // made or written. 16384x16384 parses as a size and fails later with 1. A missing parent
    // folder is an error for --output, although --output-dir creates its folders.
    const Case cases[] = {
        {"--render 1234 --output f.png", 2, "not a demonstration mode"},
        {"--render 32781 --size 800by600 --output f.png", 2, "not a size"},
        {"--render 32781 --output missing/f.png", 1, "cannot write 'missing/f.png'"},
        {"--render 32781 --output .", 1, "cannot write '.'"},
        {"--render 32781 --output /proc/f.png", 1, "cannot write '/proc/f.png'"},
        {"--nonsense", 2, "unknown option '--nonsense'"},
        {"--render 32781 --size 16384x16384 --output f.png", 1, "frame is too large"},
        {"--render-all --size 9000x10000 --output-dir frames", 1, "frame is too large"},
    };
    for (const Case& c : cases) {
        // The rows share one folder, since SetUp runs once for the whole test. A file left by one
        // row would therefore fail the rows after it as well.
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.nExitCode, c.nExitCode) << c.args;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.args << ": " << result.err;
        EXPECT_EQ(Listing(), "") << c.args;
    }
}

TEST_F(RenderOptions, AFolderInTheWayOfTheOutputIsAnError) {
    std::system(("mkdir '" + m_folder + "/frame.png'").c_str());
    const RunResult result = Run("--render 32781 --output frame.png");
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_NE(result.err.find("cannot write 'frame.png'"), std::string::npos) << result.err;
    EXPECT_EQ(Listing(), "frame.png\n") << "only the folder that was there";
}

TEST_F(RenderOptions, HelpNamesEveryOptionAndPrintsNothingElse) {
    const RunResult result = Run("--help");
    EXPECT_EQ(result.nExitCode, 0);
    // With a start position of 0, rfind can match only at the very beginning, so this tests that
    // the output starts with the usage line.
    EXPECT_EQ(result.out.rfind("Usage: kestrelle", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
    // Listing filters out .config, so the settings folder has to be looked for by name.
    EXPECT_FALSE(FileExists(m_folder + "/.config")) << "help leaves the settings alone";
    for (const char* option :
         {"--render MODE", "--output FILE.png", "--size", "--render-all", "--output-dir"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
