// The one rule for written files, and the safe reader, on every kind of path.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "kestrelle/files/files.h"

namespace kf = kestrelle::files;

namespace {

// A scratch folder of its own for each test, removed afterwards.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "kestrelle-files-XXXXXX";
        // mkdtemp writes the folder's unique name over the X characters in place, so it needs the
        // string's own writable buffer, and m_dir can be taken from it only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        // The quotes keep a temporary path with spaces in it as one word for the shell.
        const std::string command = "rm -rf '" + m_dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    static void Put(const std::string& path, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file, so the bytes are on disk for whatever the test does next.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Get(const std::string& path) {
        std::string text, error;
        // Contents are read back through the reader that other tests here check, with a limit of 1
        // << 20, or 1048576 bytes. EXPECT is used because ASSERT cannot return from a function
        // that yields a value.
        EXPECT_EQ(kf::ReadRegularFile(path, 1 << 20, text, error), kf::ReadStatus::Ok) << error;
        return text;
    }
    // Entries in the scratch folder: a leftover temporary shows up here.
    int CountEntries() const {
        DIR* dir = opendir(m_dir.c_str());
        int entries = 0;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // readdir also lists the folder itself and its parent; leaving them out makes an empty
            // scratch folder count as 0.
            entries += name == "." || name == ".." ? 0 : 1;
        }
        closedir(dir);
        return entries;
    }

    std::string m_dir;
};

// What stands at "out" before the write is tried; Make builds each of these on disk.
enum class Existing {
    Missing,
    Regular,
    LinkToRegular,
    LinkChain,
    DanglingLink,
    Folder,
    Fifo,
    LinkToFolder
};

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold just letters, digits and underscores; allowed is the result expected from
// WriteFileAtomically.
struct OutputCase {
    const char* name;
    Existing existing;
    bool allowed;
};

class OutputPathTest : public FilesTest, public ::testing::WithParamInterface<OutputCase> {
  protected:
    // Makes "out" as the case wants it; a regular file behind it is "real".
    void Make(Existing existing) {
        switch (existing) {
            case Existing::Missing:
                break;
            case Existing::Regular:
                Put(Path("out"), "old");
                break;
            case Existing::LinkToRegular:
                Put(Path("real"), "old");
                // A relative link target is looked up from the folder that holds the link, so this
                // reaches the scratch "real" whatever the working directory is.
                ASSERT_EQ(symlink("real", Path("out").c_str()), 0);
                break;
            case Existing::LinkChain:
                Put(Path("real"), "old");
                ASSERT_EQ(symlink("real", Path("middle").c_str()), 0);
                // Two hops, out to middle to real: following just one would end at another link
                // instead of the file.
                ASSERT_EQ(symlink("middle", Path("out").c_str()), 0);
                break;
            case Existing::DanglingLink:
                // Nothing creates "nowhere", so the link itself exists while following it fails.
                ASSERT_EQ(symlink("nowhere", Path("out").c_str()), 0);
                break;
            case Existing::Folder:
                ASSERT_EQ(mkdir(Path("out").c_str(), 0777), 0);
                break;
            case Existing::Fifo:
                // Opening a FIFO for writing normally waits for a reader, so a writer that did not
                // check the kind of file first could hang here.
                ASSERT_EQ(mkfifo(Path("out").c_str(), 0666), 0);
                break;
            case Existing::LinkToFolder:
                ASSERT_EQ(mkdir(Path("real").c_str(), 0777), 0);
                ASSERT_EQ(symlink("real", Path("out").c_str()), 0);
                break;
        }
    }
};

TEST_P(OutputPathTest, ReplacesOnlyRegularFilesAndLeavesNoTemporary) {
    const OutputCase& c = GetParam();
    Make(c.existing);
    // Counted after Make, because the cases start with different numbers of entries: none for
    // Missing, three for LinkChain.
    const int entriesBefore = CountEntries();
    std::string error;
    const bool written = kf::WriteFileAtomically(Path("out"), "new", error);
    EXPECT_EQ(written, c.allowed) << error;
    // Checked for refused writes too. Only Missing may gain an entry, from 0 to 1; a leftover
    // temporary, or a file created at the end of the dangling link, would make the count too high.
    EXPECT_EQ(CountEntries(), entriesBefore + (c.existing == Existing::Missing ? 1 : 0));
    if (!c.allowed) {
        EXPECT_NE(error.find(Path("out")), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(Get(Path("out")), "new");
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and report a regular file even where a
    // link is expected.
    ASSERT_EQ(lstat(Path("out").c_str(), &info), 0);
    // A link stays a link; its target got the new bytes.
    const bool linked = c.existing == Existing::LinkToRegular || c.existing == Existing::LinkChain;
    EXPECT_EQ(S_ISLNK(info.st_mode), linked);
    if (linked) {
        EXPECT_EQ(Get(Path("real")), "new");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Situations, OutputPathTest,
    ::testing::Values(OutputCase{"missing", Existing::Missing, true},
                      OutputCase{"regular", Existing::Regular, true},
                      OutputCase{"link_to_regular", Existing::LinkToRegular, true},
                      OutputCase{"link_chain", Existing::LinkChain, true},
                      OutputCase{"dangling_link", Existing::DanglingLink, false},
                      OutputCase{"folder", Existing::Folder, false},
                      OutputCase{"fifo", Existing::Fifo, false},
                      OutputCase{"link_to_folder", Existing::LinkToFolder, false}),
    [](const ::testing::TestParamInfo<OutputCase>& param_info) { return param_info.param.name; });

TEST_F(FilesTest, DevicesAndNamelessPathsAreRefused) {
    std::string target, error;
    EXPECT_FALSE(kf::ResolveOutputPath("/dev/null", target, error));
    EXPECT_NE(error.find("device"), std::string::npos) << error;
    EXPECT_FALSE(kf::ResolveOutputPath("", target, error));
    // A path ending in a slash names a folder but no file in it, so there is nothing to write to.
    EXPECT_FALSE(kf::ResolveOutputPath(m_dir + "/", target, error));
}

TEST_F(FilesTest, AnUncommittedFileLeavesTheTargetAsItWas) {
    Put(Path("out"), "old");
    {
        // The inner block ends the life of the file object before the checks. Nothing commits it,
        // so "half" must not reach "out", and the one entry counted afterwards is "out" itself.
        kf::OutputFile file;
        std::string error;
        ASSERT_TRUE(file.Open(Path("out"), error)) << error;
        ASSERT_TRUE(file.Write("half", error)) << error;
    }
    EXPECT_EQ(Get(Path("out")), "old");
    EXPECT_EQ(CountEntries(), 1);
}

TEST_F(FilesTest, AReplacedFileKeepsItsPermissions) {
    Put(Path("out"), "old");
    // chmod sets the mode exactly, whatever the umask. 0640 differs from the 0600 of a mkstemp
    // file and the 0644 a new file gets under the common umask 022, so a mode that was not carried
    // over shows up.
    ASSERT_EQ(chmod(Path("out").c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(kf::WriteFileAtomically(Path("out"), "new", error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(Path("out").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, ReaderTakesOnlyRegularFilesUnderItsLimit) {
    Put(Path("small"), "12345");
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0666), 0);
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0777), 0);
    struct ReadCase {
        std::string path;
        std::size_t limit;
        kf::ReadStatus status;
    };
    // The limit is inclusive: the five bytes of "small" pass with 5 and fail with 4. A path that
    // runs through a regular file counts as Missing, and /dev/zero, which has no end, must be
    // turned down for its kind and not its size.
    const ReadCase cases[] = {
        {Path("small"), 5, kf::ReadStatus::Ok},
        {Path("small"), 4, kf::ReadStatus::TooLarge},
        {Path("missing"), 100, kf::ReadStatus::Missing},
        {Path("small/below"), 100, kf::ReadStatus::Missing},
        {Path("fifo"), 100, kf::ReadStatus::NotRegular},  // must not block
        {Path("folder"), 100, kf::ReadStatus::NotRegular},
        {"/dev/zero", 100, kf::ReadStatus::NotRegular},
    };
    for (const ReadCase& c : cases) {
        // The old content proves that a failed read empties the text instead of leaving it alone.
        std::string text = "stale", error;
        EXPECT_EQ(kf::ReadRegularFile(c.path, c.limit, text, error), c.status) << c.path;
        EXPECT_EQ(text, c.status == kf::ReadStatus::Ok ? "12345" : "") << c.path;
        EXPECT_EQ(error.empty(), c.status == kf::ReadStatus::Ok) << c.path;
    }
}

TEST_F(FilesTest, MakeFoldersMakesEveryLevelAndRefusesAFileInTheWay) {
    std::string error;
    EXPECT_TRUE(kf::MakeFolders(Path("a/b/c"), error)) << error;
    // Asking again for folders that exist is a success, also with a slash at the end.
    EXPECT_TRUE(kf::MakeFolders(Path("a/b/c/"), error)) << error;
    struct stat info {};
    EXPECT_EQ(stat(Path("a/b/c").c_str(), &info), 0);
    Put(Path("file"), "x");
    EXPECT_FALSE(kf::MakeFolders(Path("file/d"), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
