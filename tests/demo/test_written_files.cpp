// What the program does with the files it reads and writes: the settings file in
// every situation it may be found in, and the frame files of --render and
// --render-all. Only regular files are replaced; a link to a regular file has its
// target replaced; anything else is refused before any work, and nothing is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/kestrelle_app.h"
#include "app/kestrelle_doc.h"
#include "platform/frame_image.h"
#include "platform/settings.h"
#include "png_files.h"
#include "test_helpers.h"

namespace {

// KESTRELLE_EXE is a macro. The ProgramRuns tests start this executable as a separate process,
// while the SettingsFile and DocumentFiles tests call the application's classes inside the test
// process.
const std::string kProgram = KESTRELLE_EXE;
// Serves as a folder name in the settings path. ProgramRuns builds that path by hand, so this must
// stay equal to the key the program uses; otherwise its tests would watch a file the program does
// not look at and pass without proving anything.
const char kRegistryKey[] = "应用程序向导生成的本地应用程序";
// The blank line between the sections is deliberate: a rewritten file comes out without it, so
// comparing the text tells an untouched file from one written again with the same values.
const char kValidSettings[] = "[Other]\nkey=kept\n\n[Recent File List]\nFile1=/docs/old.kst\n";
const char kUnparsable[] = "this is no settings file\n";

// lstat looks at the entry itself, so a link to a FIFO does not count as one, and nothing is
// opened, which could block. A missing path gives false.
bool IsFifo(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool IsSymlink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Replacing a file by renaming another over it changes the inode number even when the contents are
// equal. A missing path gives 0.
ino_t InodeOf(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// An ASSERT macro needs a function that returns void, and its failure leaves this helper alone:
// the calling test is marked failed but runs on.
void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; }
// The target is stored as given and resolved from the folder of the link, not from the working
// folder. So "real.ini" means a file beside the link, and "../real.png" one in the folder above
// it.
void MakeLink(const std::string& target, const std::string& link) {
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
}

// The application's settings steps on a settings file in a fresh folder.
class SettingsFile : public ::testing::Test {
  protected:
    // The order matters: the environment variable has to be set and the application named and
    // keyed before the path is worked out, so that the test and the application agree on a file
    // below m_home.
    void SetUp() override {
        m_home = FreshTestFolder("settings_");
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        // The qualified call runs the base class version and bypasses virtual dispatch, so an
        // override in the application does not run here.
        theApp.CWinApp::InitInstance();  // the application's name, as at start-up
        theApp.SetRegistryKey(kRegistryKey);
        m_path = CSettingsFile::DefaultPath(kRegistryKey, "Kestrelle");
        m_folder = m_path.substr(0, m_path.find_last_of('/'));
        std::system(("mkdir -p '" + m_folder + "'").c_str());
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        // Access is given back first, because rm cannot empty a folder that its owner may not
        // enter or write.
        std::system(("chmod -R u+rwx '" + m_home + "'; rm -rf '" + m_home + "'").c_str());
    }

    // Starts, optionally opens a document (which changes the recent-file list),
    // and ends the way the program does; returns what it printed on stderr.
    std::string StartAndExit(bool bOpenDocument) {
        ::testing::internal::CaptureStderr();
        // theApp outlives every case, so a start has to drop the list left by the one before. For
        // instance, the unparsable cases expect new.kst alone, although old.kst was loaded from
        // the valid file shortly before.
        theApp.LoadStdProfileSettings(4);
        if (bOpenDocument) theApp.AddToRecentFileList("/docs/new.kst");
        // Called in both modes. With no document opened the list is unchanged, and the cases below
        // expect this call to leave the file alone.
        theApp.SaveStdProfileSettings();
        return ::testing::internal::GetCapturedStderr();
    }

    // StartAndExit in a child process that has dropped to the user nobody, with the
    // settings folder open to it: root reads every file, so only an ordinary user
    // meets an unreadable one. Returns what the child printed, or why it failed.
    std::string StartAndExitAsNobody() {
        constexpr uid_t kNobody = 65534;
        // Replacing a file by rename needs write permission on its folder, not on the file. With
        // the folder open to everyone, nobody could replace the unreadable file, so its survival
        // is due to the program's own decision.
        chmod(m_folder.c_str(), 0777);
        // After the fork the child has its own copy of memory, so the text it captures can reach
        // the parent only through this pipe.
        int channel[2];
        if (pipe(channel) != 0) return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            // The group goes first: once the user is no longer root, the process may not change
            // its group.
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
            const std::string note = StartAndExit(true);
            const bool written =
                write(channel[1], note.data(), note.size()) == static_cast<ssize_t>(note.size());
            // _exit skips the exit handlers and the flushing of stdio buffers copied from the
            // parent, so the child does not repeat the test framework's work or output. Status 2
            // means the user could not be changed, 3 that the note was not fully written.
            _exit(written ? 0 : 3);
        }
        // The parent must give up its own write end, or the read loop below would never see the
        // end of the data, even after the child is gone.
        close(channel[1]);
        std::string note;
        char buffer[256];
        // Reading to the end before waitpid keeps a child with a long note from being stuck on a
        // full pipe while the parent waits for it. If fork failed, no write end is left open and
        // the loop ends at once.
        for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
            note.append(buffer, static_cast<size_t>(got));
        close(channel[0]);
        int status = 0;
        // The test for a failed fork comes first, because waitpid with -1 would wait for any
        // child. The text returned on failure begins with a phrase of its own, so the caller's
        // message shows what went wrong.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return "the child as nobody failed: " + note;
        return note;
    }

    std::string m_home;
    std::string m_folder;
    std::string m_path;
};

TEST_F(SettingsFile, EverySituationKeepsWhatItCannotUse) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const std::string& folder)> arrange;
        bool bOpenDocument;
        // Checked after the run; note is a part of stderr ("" for nothing at all).
        std::function<void(const std::string& path, const std::string& folder)> check;
        const char* note;
    };
    // What a file made from nothing holds. Lambdas below capture it by reference, so it has to be
    // declared before the table and live as long.
    const std::string newList = "[Recent File List]\nFile1=/docs/new.kst\n";
    const Case cases[] = {
        {"missing, list changed: written", [](const std::string&, const std::string&) {}, true,
         [&](const std::string& path, const std::string&) { EXPECT_EQ(ReadText(path), newList); },
         ""},
        {"missing, list unchanged: nothing made", [](const std::string&, const std::string&) {},
         false, [](const std::string& path, const std::string&) { EXPECT_FALSE(FileExists(path)); },
         ""},
        {"valid, list changed: list updated, other settings kept",
         [](const std::string& path, const std::string&) { WriteText(path, kValidSettings); }, true,
         [](const std::string& path, const std::string&) {
             // The new document takes File1 and pushes old.kst from File1 to File2. The section
             // the program does not use survives, and the blank line is gone because the file was
             // written afresh.
             EXPECT_EQ(ReadText(path),
                       "[Other]\nkey=kept\n[Recent File List]\nFile1=/docs/new.kst\n"
                       "File2=/docs/old.kst\n");
         },
         ""},
        {"valid, list unchanged: not written again",
         [](const std::string& path, const std::string&) { WriteText(path, kValidSettings); },
         false,
         [](const std::string& path, const std::string&) {
             EXPECT_EQ(ReadText(path), kValidSettings);
         },
         ""},
        {"unparsable, list unchanged: left as it is",
         [](const std::string& path, const std::string&) { WriteText(path, kUnparsable); }, false,
         [](const std::string& path, const std::string&) {
             EXPECT_EQ(ReadText(path), kUnparsable);
             EXPECT_FALSE(FileExists(path + ".bad"));
         },
         ""},
        {"unparsable, list changed: kept aside, a new file written",
         [](const std::string& path, const std::string&) { WriteText(path, kUnparsable); }, true,
         [&](const std::string& path, const std::string&) {
             // Both texts must survive: the unusable one under the new name, the new list under
             // the settings path.
             EXPECT_EQ(ReadText(path + ".bad"), kUnparsable);
             EXPECT_EQ(ReadText(path), newList);
         },
         "it is kept as"},
        {"unparsable with an earlier copy aside: both kept",
         [](const std::string& path, const std::string&) {
             WriteText(path, kUnparsable);
             WriteText(path + ".bad", "earlier");
         },
         true,
         [&](const std::string& path, const std::string&) {
             // The name .bad is taken, so a number is added and the text goes to .bad1. The
             // expected note has to give the name really used, not the usual one.
             EXPECT_EQ(ReadText(path + ".bad"), "earlier");
             EXPECT_EQ(ReadText(path + ".bad1"), kUnparsable);
             EXPECT_EQ(ReadText(path), newList);
         },
         "settings.ini.bad1"},
        {"link to a valid file: the target replaced, the link kept",
         [](const std::string& path, const std::string& folder) {
             WriteText(folder + "/real.ini", kValidSettings);
             MakeLink("real.ini", path);
         },
         true,
         [](const std::string& path, const std::string& folder) {
             EXPECT_TRUE(IsSymlink(path));
             EXPECT_NE(ReadText(folder + "/real.ini").find("File1=/docs/new.kst"),
                       std::string::npos);
         },
         ""},
        {"dangling link: not written",
         [](const std::string& path, const std::string&) { MakeLink("nowhere.ini", path); }, true,
         [](const std::string& path, const std::string& folder) {
             EXPECT_TRUE(IsSymlink(path));
             EXPECT_FALSE(FileExists(folder + "/nowhere.ini"));
         },
         "symbolic link to nothing"},
        {"FIFO: never opened, left alone",
         [](const std::string& path, const std::string&) { MakeFifo(path); }, true,
         [](const std::string& path, const std::string&) { EXPECT_TRUE(IsFifo(path)); },
         "is a FIFO"},
        {"link to a device: never read, left alone",
         [](const std::string& path, const std::string&) { MakeLink("/dev/zero", path); }, true,
         [](const std::string& path, const std::string&) { EXPECT_TRUE(IsSymlink(path)); },
         "is a device"},
        {"folder: left alone",
         [](const std::string& path, const std::string&) { mkdir(path.c_str(), 0755); }, true,
         [](const std::string& path, const std::string&) { EXPECT_TRUE(IsFolder(path)); },
         "is a folder"},
        {"1 MiB or more: not read, not replaced",
         [](const std::string& path, const std::string&) {
             // The text is well formed, so size is the one reason to refuse it: 1048576 letters
             // plus 27 other bytes make 1048603, just over 1 MiB.
             WriteText(path, "[Recent File List]\nFile1=/" + std::string(1 << 20, 'a') + "\n");
         },
         true,
         [](const std::string& path, const std::string&) {
             EXPECT_GT(ReadText(path).size(), std::size_t{1} << 20);
             EXPECT_FALSE(FileExists(path + ".bad"));
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case: a .bad file left by an unparsable case would otherwise
        // fail the last one, which expects none.
        std::system(("rm -rf '" + m_folder + "' && mkdir -p '" + m_folder + "'").c_str());
        c.arrange(m_path, m_folder);
        const std::string note = StartAndExit(c.bOpenDocument);
        c.check(m_path, m_folder);
        // An empty text is found in any string, so searching for it would accept every output.
        // These cases demand complete silence instead.
        if (std::string(c.note).empty()) {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        }
    }
}

// A file the program may not read keeps its contents, even when the list changes.
TEST_F(SettingsFile, AnUnreadableFileIsLeftAlone) {
    WriteText(m_path, kValidSettings);
    chmod(m_path.c_str(), 0);
    // Permission bits do not stop root from reading, so a run as root goes through the child
    // process. An ordinary user meets the refusal directly.
    const std::string note = geteuid() == 0 ? StartAndExitAsNobody() : StartAndExit(true);
    // The mode is restored before the check, since the test itself could not read the file
    // otherwise.
    chmod(m_path.c_str(), 0644);
    EXPECT_EQ(ReadText(m_path), kValidSettings);
    EXPECT_NE(note.find("settings not saved"), std::string::npos) << note;
}

// The program itself never writes its settings when the list cannot have changed.
class ProgramRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = FreshTestFolder("runs_");
        m_settingsFolder = m_folder + "/.config/" + kRegistryKey + "/Kestrelle";
        std::system(("mkdir -p '" + m_settingsFolder + "'").c_str());
        m_settings = m_settingsFolder + "/settings.ini";
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    RunResult Run(const std::string& args) { return RunProgram(kProgram, m_folder, args); }

    std::string m_folder;
    std::string m_settingsFolder;
    std::string m_settings;
};

TEST_F(ProgramRuns, HelpBadCommandLineAndRenderingLeaveTheSettingsAlone) {
    // Exit codes these tests rely on: 0 for success, 2 for a bad command line and, in the tests
    // further down, 1 for an output path that is refused.
    const struct {
        const char* args;
        int nExitCode;
    } runs[] = {{"--help", 0},
                {"--nonsense", 2},
                {"--render 32781 --size 64x48 --output frame.png", 0},
                {"--render-all --size 64x48", 0}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.args);
        // An unparsable file: untouched, not renamed aside.
        WriteText(m_settings, kUnparsable);
        // Taken before the run, so that a file replaced by an identical one is noticed too.
        const ino_t inode = InodeOf(m_settings);
        RunResult result = Run(run.args);
        EXPECT_EQ(result.nExitCode, run.nExitCode) << result.err;
        EXPECT_EQ(ReadText(m_settings), kUnparsable);
        EXPECT_EQ(InodeOf(m_settings), inode);
        EXPECT_FALSE(FileExists(m_settings + ".bad"));
        // A FIFO: the program neither blocks on it nor replaces it.
        std::remove(m_settings.c_str());
        MakeFifo(m_settings);
        result = Run(run.args);
        EXPECT_EQ(result.nExitCode, run.nExitCode) << result.err;
        EXPECT_TRUE(IsFifo(m_settings));
        // The next round writes a regular file at this path. Opening a FIFO for writing with no
        // reader would block the test there.
        std::remove(m_settings.c_str());
    }
}

TEST_F(ProgramRuns, OutputPathsFollowTheRuleOfWrittenFiles) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> arrange;
        int nExitCode;
        const char* message;  // part of stderr; "" when it succeeds
        std::function<void(const std::string& folder)> check;
    };
    // Accepts a file only if it decodes as PNG and has the size asked for with --size, so the text
    // "old" left in place cannot pass for a frame.
    const auto isFrame = [](const std::string& path) {
        CRgbImage image;
        std::string error;
        return ReadPngFile(path, image, error) && image.nWidth == 64 && image.nHeight == 48;
    };
    const Case cases[] = {
        {"missing: made", [](const std::string&) {}, 0, "",
         [&](const std::string& folder) { EXPECT_TRUE(isFrame(folder + "/out.png")); }},
        {"regular file: replaced",
         [](const std::string& folder) { WriteText(folder + "/out.png", "old"); }, 0, "",
         [&](const std::string& folder) { EXPECT_TRUE(isFrame(folder + "/out.png")); }},
        {"link to a regular file: its target replaced",
         [](const std::string& folder) {
             std::system(("mkdir '" + folder + "/real'").c_str());
             WriteText(folder + "/real/frame.png", "old");
             MakeLink("real/frame.png", folder + "/out.png");
         },
         0, "",
         [&](const std::string& folder) {
             EXPECT_TRUE(IsSymlink(folder + "/out.png"));
             EXPECT_TRUE(isFrame(folder + "/real/frame.png"));
             // The -A option lists hidden names as well, so a temporary file left behind under any
             // name would show up.
             EXPECT_EQ(CommandOutput("ls -A '" + folder + "/real'"), "frame.png\n")
                 << "the temporary was made beside the target and renamed";
         }},
        {"dangling link: refused",
         [](const std::string& folder) { MakeLink("nowhere.png", folder + "/out.png"); }, 1,
         "symbolic link to nothing",
         [](const std::string& folder) {
             EXPECT_TRUE(IsSymlink(folder + "/out.png"));
             EXPECT_FALSE(FileExists(folder + "/nowhere.png"));
         }},
        {"FIFO: refused without blocking",
         [](const std::string& folder) { MakeFifo(folder + "/out.png"); }, 1, "is a FIFO",
         [](const std::string& folder) { EXPECT_TRUE(IsFifo(folder + "/out.png")); }},
        {"link to a device: refused",
         [](const std::string& folder) { MakeLink("/dev/null", folder + "/out.png"); }, 1,
         "links to a file that is a device",
         [](const std::string& folder) { EXPECT_TRUE(IsSymlink(folder + "/out.png")); }},
        {"folder: refused",
         [](const std::string& folder) { std::system(("mkdir '" + folder + "/out.png'").c_str()); },
         1, "is a folder",
         [](const std::string& folder) { EXPECT_TRUE(IsFolder(folder + "/out.png")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_folder + "/case";
        std::system(("rm -rf '" + folder + "' && mkdir '" + folder + "'").c_str());
        c.arrange(folder);
        // The path is relative to m_folder, where the program runs, and the program is expected to
        // print it back exactly as given.
        const RunResult result = Run("--render 32783 --size 64x48 --output case/out.png");
        EXPECT_EQ(result.nExitCode, c.nExitCode) << result.err;
        if (c.nExitCode == 0) {
            EXPECT_EQ(result.out, "case/out.png\n");
        } else {
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
            // A path is printed for a frame that was written, so empty output goes with a refusal
            // made before the work.
            EXPECT_EQ(result.out, "") << "nothing rendered";
        }
        c.check(folder);
    }
}

TEST_F(ProgramRuns, OutputFolderAppliesTheRuleToEveryFrameBeforeRenderingAny) {
    std::system(("mkdir '" + m_folder + "/frames'").c_str());
    WriteText(m_folder + "/real.png", "old");
    // One frame has an acceptable target, a later number a FIFO. If each path were checked just
    // before its own frame, real.png could already be overwritten when the FIFO is met; its old
    // text shows that all paths are checked first.
    MakeLink("../real.png", m_folder + "/frames/32781-line-intersect.png");
    MakeFifo(m_folder + "/frames/32784-curve-self-intersect.png");
    RunResult result = Run("--render-all --output-dir frames --size 64x48");
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_NE(result.err.find("cannot write 'frames/32784-curve-self-intersect.png': it is a FIFO"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "") << "no frame is rendered";
    EXPECT_EQ(ReadText(m_folder + "/real.png"), "old");
    // The listing proves that neither other frames nor temporary files were made beside the two
    // prepared entries.
    EXPECT_EQ(CommandOutput("ls -A '" + m_folder + "/frames'"),
              "32781-line-intersect.png\n32784-curve-self-intersect.png\n");

    // With the FIFO gone the same command succeeds, which shows that it was the sole obstacle, and
    // real.png is now replaced through the link.
    std::remove((m_folder + "/frames/32784-curve-self-intersect.png").c_str());
    result = Run("--render-all --output-dir frames --size 64x48");
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_TRUE(IsSymlink(m_folder + "/frames/32781-line-intersect.png"));
    CRgbImage image;
    std::string error;
    EXPECT_TRUE(ReadPngFile(m_folder + "/real.png", image, error)) << "the link's target";

    WriteText(m_folder + "/plain", "a file");
    result = Run("--render-all --output-dir plain --size 64x48");
    EXPECT_EQ(result.nExitCode, 1);
    // The output folder is itself a regular file here, so no frame can be placed below it. The
    // match stops at the slash and does not depend on which frame is reported.
    EXPECT_NE(result.err.find("cannot write 'plain/"), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(m_folder + "/plain"), "a file");
}

// Saving a document: the same rule as every written file; opening one reads
// only a regular file.
TEST(DocumentFiles, FollowTheRulesOfReadAndWrittenFiles) {
    const std::string folder = FreshTestFolder("documents_");
    CKestrelleDoc document;
    // Gives the document an empty state to save, which explains the empty file expected after the
    // save through the link.
    ASSERT_TRUE(document.OnNewDocument());
    WriteText(folder + "/real.kst", "old contents");
    MakeLink("real.kst", folder + "/linked.kst");
    MakeFifo(folder + "/fifo.kst");
    MakeLink("nowhere.kst", folder + "/dangling.kst");

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(document.OnSaveDocument(folder + "/linked.kst"));
    EXPECT_FALSE(document.OnSaveDocument(folder + "/fifo.kst"));
    EXPECT_FALSE(document.OnSaveDocument(folder + "/dangling.kst"));
    EXPECT_FALSE(document.OnOpenDocument(folder + "/fifo.kst")) << "refused without blocking";
    // Comes after the save through the same link, so it reads back what that save wrote and shows
    // that a link to a regular file may be opened.
    EXPECT_TRUE(document.OnOpenDocument(folder + "/linked.kst"));
    const std::string messages = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(IsSymlink(folder + "/linked.kst"));
    EXPECT_EQ(ReadText(folder + "/real.kst"), "") << "the target holds the saved (empty) document";
    EXPECT_TRUE(IsFifo(folder + "/fifo.kst"));
    EXPECT_TRUE(IsSymlink(folder + "/dangling.kst"));
    EXPECT_FALSE(FileExists(folder + "/nowhere.kst"));
    EXPECT_NE(messages.find("is a FIFO"), std::string::npos) << messages;
    // The FIFO is refused twice, once for saving and once for opening, and the two refusals are
    // worded differently, so each text is looked for separately.
    EXPECT_NE(messages.find("fifo.kst\": it is not a regular file"), std::string::npos) << messages;
    EXPECT_NE(messages.find("symbolic link to nothing"), std::string::npos) << messages;
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
