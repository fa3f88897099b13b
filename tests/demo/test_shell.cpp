// The program's shell without a display: command routing, menu state, the
// accelerator table, the template string, the document's files, settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/kestrelle_app.h"
#include "app/kestrelle_doc.h"
#include "app/kestrelle_resources.h"
#include "app/kestrelle_view.h"
#include "app/main_frame.h"
#include "app/offscreen_view.h"
#include "kestrelle/files/files.h"
#include "native.h"
#include "test_helpers.h"

namespace {

// A frame with no window routes commands like the program's main window.
class CommandRouting : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // the application object and on a ready view.
        ASSERT_EQ(AfxGetApp(), &theApp);
        ASSERT_TRUE(m_view.IsReady());
        // The frame reaches the view, and through it the document, by way of its active view.
        // Without this call the mode, save and print commands would find no target.
        m_frame.SetActiveView(&m_view.GetView());
    }

    // Members are destroyed in reverse order, so the frame, which holds on to the view it was
    // given, goes before the view does.
    COffscreenView m_view{320, 240};
    CMainFrame m_frame;
};

TEST_F(CommandRouting, ModeCommandsReachTheViewAndGreyTheCurrentItem) {
    for (const DemoMode& mode : kDemoModes) {
        const unsigned nMode = mode.nId;
        // OnCmdMsg with a null second argument carries the command out, and its result says
        // whether a handler was found. IsCommandEnabled below only asks for the state.
        ASSERT_TRUE(m_frame.OnCmdMsg(nMode, nullptr));
        EXPECT_EQ(m_view.GetView().m_nMode, nMode);
        EXPECT_FALSE(m_view.GetView().IsInvalid()) << "the handler repaints before it returns";
        for (const DemoMode& other : kDemoModes) {
            const unsigned nOther = other.nId;
            // For each current mode the whole menu is checked, so a switch must also enable the
            // previously greyed item again, not just grey the new one.
            EXPECT_EQ(m_frame.IsCommandEnabled(nOther), nOther != nMode)
                << nOther << " in mode " << nMode;
        }
    }
}

TEST_F(CommandRouting, StandardCommandsFindTheirTargets) {
    struct Case {
        unsigned nID;
        bool bEnabled;
    };
    const Case cases[] = {
        {ID_FILE_NEW, true},     // application
        {ID_FILE_OPEN, true},    // application
        {ID_APP_ABOUT, true},    // the program's application class
        {ID_FILE_SAVE, true},    // document
        {ID_FILE_PRINT, true},   // view
        {ID_EDIT_UNDO, false},   // nobody: greyed
        {ID_EDIT_PASTE, false},  // nobody
        {ID_NEXT_PANE, false},   // frame: a single pane
        {99999, false},          // unknown
    };
    for (const Case& c : cases) EXPECT_EQ(m_frame.IsCommandEnabled(c.nID), c.bEnabled) << c.nID;
    // Undo is greyed because the routing finds no handler for it, so sending the command anyway
    // must report that nobody took it.
    EXPECT_FALSE(m_frame.OnCmdMsg(ID_EDIT_UNDO, nullptr));
}

TEST_F(CommandRouting, ClassesCarryTheirRuntimeNames) {
    EXPECT_NE(m_view.GetView().GetDocument(), nullptr);
    EXPECT_STREQ(m_view.GetView().GetRuntimeClassName(), "CKestrelleView");
    EXPECT_STREQ(m_view.GetView().GetDocument()->GetRuntimeClassName(), "CKestrelleDoc");
    EXPECT_STREQ(m_frame.GetRuntimeClassName(), "CMainFrame");
}

TEST(Accelerators, TableMapsKeysToCommands) {
    // A missing table makes at() throw, which fails the test. The reference is used long after the
    // call, so KestrelleResources must hand out an object that outlives it.
    const std::vector<ACCEL>& table = KestrelleResources().accelerators.at(128);
    struct Case {
        unsigned nKey;
        unsigned nModifiers;
        unsigned nCommand;
    };
    // Modifiers have to match exactly: Ctrl+N is a command, but N alone and Ctrl+Shift+N give 0,
    // the value for no match. Several commands have two keys, such as undo with Ctrl+Z and
    // Alt+Backspace.
    const Case cases[] = {
        {'N', MK_CONTROL, ID_FILE_NEW},
        {'O', MK_CONTROL, ID_FILE_OPEN},
        {'S', MK_CONTROL, ID_FILE_SAVE},
        {'P', MK_CONTROL, ID_FILE_PRINT},
        {'Z', MK_CONTROL, ID_EDIT_UNDO},
        {VK_BACK, MK_ALT, ID_EDIT_UNDO},
        {'X', MK_CONTROL, ID_EDIT_CUT},
        {VK_DELETE, MK_SHIFT, ID_EDIT_CUT},
        {'C', MK_CONTROL, ID_EDIT_COPY},
        {VK_INSERT, MK_CONTROL, ID_EDIT_COPY},
        {'V', MK_CONTROL, ID_EDIT_PASTE},
        {VK_INSERT, MK_SHIFT, ID_EDIT_PASTE},
        {VK_F6, 0, ID_NEXT_PANE},
        {VK_F6, MK_SHIFT, ID_PREV_PANE},
        {'N', 0, 0},
        {'N', MK_CONTROL | MK_SHIFT, 0},
        {'S', MK_ALT, 0},
        {VK_F6, MK_CONTROL, 0},
    };
    for (const Case& c : cases) {
        MSG msg;
        msg.message = MessageType::KeyDown;
        msg.nKey = c.nKey;
        msg.nModifiers = c.nModifiers;
        EXPECT_EQ(TranslateAccelerator(table, msg), c.nCommand)
            << c.nKey << " with " << c.nModifiers;
        // Only the message type changes here. The same key and modifiers that matched a moment ago
        // must now give 0, or a command would run twice for one keystroke.
        msg.message = MessageType::KeyUp;
        EXPECT_EQ(TranslateAccelerator(table, msg), 0u) << "key releases are no accelerators";
    }
}

// The one table of the five modes, against their literal ids, captions and file
// names, and the menu built from it.
TEST(Resources, MenuHasOnePopupWithTheFiveModes) {
    struct Expected {
        unsigned nId;
        std::string caption;
        std::string frameFileName;
    };
    // The row order matters, as the table and the menu are compared with it index by index. The
    // values are spelled out rather than taken from the ID constants, so that a changed constant
    // is noticed.
    const Expected expected[] = {{32781, "直线相交测试", "32781-line-intersect.png"},
                                 {32782, "点是否在曲线内", "32782-point-in-curve.png"},
                                 {32783, "曲线相减", "32783-curve-subtract.png"},
                                 {32784, "曲线自相交", "32784-curve-self-intersect.png"},
                                 {32777, "填充三角化", "32777-fill-triangulate.png"}};
    const MenuResource& menu = KestrelleResources().menus.at(128);
    ASSERT_EQ(menu.popups.size(), 1u);
    EXPECT_EQ(menu.popups[0].caption, "Corvane测试");
    // Both sizes are asserted before the loop, which uses one index for all three lists and would
    // otherwise read past the end of a shorter one.
    ASSERT_EQ(std::size(kDemoModes), std::size(expected));
    ASSERT_EQ(menu.popups[0].items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(kDemoModes[i].nId, expected[i].nId);
        EXPECT_EQ(kDemoModes[i].menuText, expected[i].caption);
        EXPECT_EQ(kDemoModes[i].frameFileName, expected[i].frameFileName);
        // Comparing addresses shows that the lookup returns the table's own entry and not a copy.
        EXPECT_EQ(FindDemoMode(expected[i].nId), &kDemoModes[i]);
        EXPECT_EQ(menu.popups[0].items[i].nID, expected[i].nId);
        EXPECT_EQ(menu.popups[0].items[i].caption, expected[i].caption);
    }
    // 32778 lies between 32777 and 32781 but belongs to no mode, so a lookup by range would fail
    // here.
    EXPECT_EQ(FindDemoMode(32778), nullptr);
    EXPECT_EQ(LoadResourceString(57345), "就绪");
    EXPECT_EQ(LoadResourceString(57344), "Kestrelle");
}

TEST(TemplateString, FieldsOfString128) {
    const std::string templateString = LoadResourceString(128);
    const std::pair<CDocTemplate::DocStringIndex, std::string> fields[] = {
        {CDocTemplate::windowTitle, "Kestrelle"},
        {CDocTemplate::docName, ""},
        {CDocTemplate::fileNewName, "Kestrelle"},
        {CDocTemplate::filterName, ""},
        {CDocTemplate::filterExt, ""},
        {CDocTemplate::regFileTypeId, "Kestrelle.Document"},
        {CDocTemplate::regFileTypeName, "Kestrelle.Document"}};
    for (const auto& [index, value] : fields) {
        // The old text shows that the field is overwritten even when the result is false: an empty
        // field gives false and clears the string.
        std::string field = "stale";
        EXPECT_EQ(CDocTemplate::ParseDocString(templateString, index, field), !value.empty())
            << index;
        EXPECT_EQ(field, value) << index;
    }
    std::string field = "stale";
    // This string has a title and nothing more, so asking for a later field must give false and an
    // empty result.
    EXPECT_FALSE(CDocTemplate::ParseDocString("OnlyTitle", CDocTemplate::fileNewName, field));
    EXPECT_EQ(field, "");
}

TEST(AboutBox, DialogUnitsMapToPixels) {
    const DialogTemplate& about = KestrelleResources().dialogs.at(100);
    EXPECT_EQ(about.caption, "关于 Kestrelle");
    const CSize baseUnits{6, 13};  // average character width and height of the dialog font
    const CRect client = CDialog::MapDialogRect(0, 0, about.cx, about.cy, baseUnits);
    // Horizontal dialog units are quarters of the character width, vertical ones eighths of its
    // height. The multiplication comes first and the fraction is dropped: 235 * 6 / 4 = 352 and 55
    // * 13 / 8 = 89. Dividing first would give 58 * 6 = 348.
    EXPECT_EQ(client.Width(), 235 * 6 / 4);
    EXPECT_EQ(client.Height(), 55 * 13 / 8);
    const CRect ok = CDialog::MapDialogRect(178, 7, 50, 16, baseUnits);
    // 178 * 6 / 4 = 267 and 7 * 13 / 8 = 11, while the button's 50x16 units become 75x26 pixels.
    EXPECT_EQ(ok.left, 267);
    EXPECT_EQ(ok.top, 11);
    EXPECT_EQ(ok.right, 267 + 75);
    EXPECT_EQ(ok.bottom, 11 + 26);
}

TEST(PixelFormat, ClosestMatchPrefersTheRequestAndMoreOverFewerBits) {
    PIXELFORMATDESCRIPTOR request;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.cColorBits = 24;
    request.cDepthBits = 32;
    // The result is the position in the list counted from 1, which leaves 0 free to mean that
    // there is no format. In the candidates the first four values are double buffering, colour,
    // alpha and depth bits.
    const auto best = [&](const std::vector<PixelFormatCandidate>& candidates) {
        return ChooseClosestPixelFormat(candidates, request);
    };
    // Xvfb's double-buffered RGB888 configs: depth 0, 16, 24, 32, and single-buffered ones.
    EXPECT_EQ(best({{true, 24, 0, 0, 0},
                    {true, 24, 0, 16, 0},
                    {true, 24, 0, 24, 8},
                    {false, 24, 0, 32, 0},
                    {true, 24, 0, 32, 0}}),
              5);
    EXPECT_EQ(best({{true, 24, 0, 16, 0}, {true, 24, 0, 24, 0}}), 2) << "closest depth below";
    EXPECT_EQ(best({{true, 24, 8, 24, 0}, {true, 24, 0, 24, 0}}), 2) << "no alpha asked for";
    EXPECT_EQ(best({{true, 16, 0, 32, 0}, {true, 30, 0, 32, 0}}), 2) << "more colour over fewer";
    // This candidate lacks both the double buffer and the depth that were asked for, and is still
    // taken because nothing else is on offer.
    EXPECT_EQ(best({{false, 24, 0, 0, 0}}), 1) << "a usable format is always chosen";
    EXPECT_EQ(best({}), 0) << "nothing usable";
}

TEST(Document, SaveWritesAnEmptyFileWholeAndOpenReadsNothing) {
    CKestrelleDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    const std::string path = UniqueTempPath("saved.kst");
    // The file starts with text so that the save has to replace the contents. Saving to a new path
    // would not show whether old bytes survive.
    WriteText(path, "old contents");
    ASSERT_TRUE(document.OnSaveDocument(path));
    std::ifstream saved(path, std::ios::binary);
    EXPECT_EQ(saved.peek(), std::ifstream::traits_type::eof()) << "the file has no content";
    EXPECT_TRUE(document.OnOpenDocument(path));
    std::remove(path.c_str());
}

TEST(Document, FilesThatCannotBeUsedChangeNothing) {
    CKestrelleDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    // The title serves as a marker: an open or save that fails must not have reset or renamed the
    // document on the way.
    document.SetTitle("unchanged");
    EXPECT_FALSE(document.OnOpenDocument(UniqueTempPath("missing/none.kst")));
    EXPECT_FALSE(document.OnSaveDocument(UniqueTempPath("missing/none.kst")));
    EXPECT_FALSE(FileExists(UniqueTempPath("missing")));
    EXPECT_EQ(document.GetTitle(), "unchanged");
}

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        m_home = UniqueTempPath("config");
        // This must come before DefaultPath, which builds the path from the variable. It also
        // keeps the tests away from the settings of the user who runs them.
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        m_path = CSettingsFile::DefaultPath("应用程序向导生成的本地应用程序", "Kestrelle");
    }
    void TearDown() override {
        // Some tests write no file; the removal then fails and its result is ignored.
        std::remove(m_path.c_str());
        unsetenv("XDG_CONFIG_HOME");
    }

    // Settings and list are created anew on each call, so whatever comes back was read from the
    // file. The result of Load is dropped on purpose, because the callers check what the list
    // falls back to when loading fails.
    std::vector<std::string> LoadList() {
        CSettingsFile settings;
        std::string error;
        settings.Load(m_path, error);
        CRecentFileList list(4);
        list.ReadList(settings);
        return list.GetFiles();
    }

    std::string m_home;
    std::string m_path;
};

TEST_F(Settings, PathIsNamedAfterRegistryKeyAndApplication) {
    EXPECT_EQ(m_path, m_home + "/应用程序向导生成的本地应用程序/Kestrelle/settings.ini");
}

TEST_F(Settings, RecentFilesKeepFourNewestWithoutDuplicates) {
    CRecentFileList list(4);
    // After /a, /b, /c the list is /c /b /a. Adding /a again moves it to the front, giving /a /c
    // /b; then /d makes four entries, and /e pushes out the oldest, /b.
    for (const char* path : {"/a", "/b", "/c", "/a", "/d", "/e"}) list.Add(path);
    EXPECT_EQ(list.GetFiles(), (std::vector<std::string>{"/e", "/d", "/a", "/c"}));
    CSettingsFile settings;
    list.WriteList(settings);
    std::string error;
    ASSERT_TRUE(settings.Save(m_path, error)) << error;
    EXPECT_EQ(LoadList(), list.GetFiles());
}

TEST_F(Settings, MissingOrCorruptFileGivesDefaults) {
    EXPECT_TRUE(LoadList().empty()) << "missing";
    std::string error;
    // WriteText below needs the folder to exist, so it is made here from the path up to the last
    // slash.
    ASSERT_TRUE(kestrelle::files::MakeFolders(m_path.substr(0, m_path.find_last_of('/')), error))
        << error;
    // The array keeps the zero byte inside the text. The string below is therefore built with an
    // explicit length, less the terminator; built from the pointer alone it would stop after
    // "File1=/a" and be a valid file.
    static const char kWithNul[] = "[Recent File List]\nFile1=/a\0b";
    // The first text has a good File1 line before the bad one and must still give an empty list: a
    // damaged file is rejected whole, not read up to the damage.
    const std::string corrupt[] = {
        "[Recent File List]\nFile1=/a\nthis line is no setting\n", "File1=/outside/a/section\n",
        std::string(kWithNul, sizeof kWithNul - 1), "[unclosed\nFile1=/a\n"};
    for (const std::string& text : corrupt) {
        WriteText(m_path, text);
        EXPECT_TRUE(LoadList().empty()) << text;
    }
    // A gap in the numbering is closed, so File1 and File3 become two neighbouring entries. File9
    // lies beyond the list's four places and is not read.
    WriteText(m_path, "[Recent File List]\nFile1=/a\nFile3=/c\nFile9=/ignored\n");
    EXPECT_EQ(LoadList(), (std::vector<std::string>{"/a", "/c"}));
}

TEST_F(Settings, SavingIntoAnUnwritableFolderFailsAndLeavesNothing) {
    CSettingsFile settings;
    settings.SetString("Recent File List", "File1", "/a");
    std::string error;
    // Linux lets nobody create folders in /proc, not even root, so this fails whichever user runs
    // the tests.
    EXPECT_FALSE(settings.Save("/proc/kestrelle/settings.ini", error));
    EXPECT_FALSE(error.empty());
    // The same settings object is saved again, so a failed save must leave it usable.
    ASSERT_TRUE(settings.Save(m_path, error)) << error;
    // Only the settings file is left in its folder: no temporary.
    const std::string folder = m_path.substr(0, m_path.find_last_of('/'));
    EXPECT_EQ(CommandOutput("ls -A '" + folder + "'"), "settings.ini\n");
}

}  // namespace
