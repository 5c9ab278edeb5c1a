/*
 * Checks that files are replaced as a whole or not at all, and that game data stays inside its
 * folder. The first half drives WriteFileAtomic through a file system that can fail at a chosen
 * step, then looks at the target and at what else lies in the folder. The second half uses the
 * real file system under DataFolder to check names, copies set aside, the lock and the removal of
 * unfinished writes. Every test works in a TemporaryFolder, so nothing outlives it.
 */
#include "platform/FileSystem.h"

#include "platform/DataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Names = std::vector<std::string>;

// The steps stand in the order an atomic write takes them. ShortWrite differs from Write in that
// the call succeeds but reports fewer bytes than it was given.
enum class Step { None, Open, Write, ShortWrite, Flush, Close, Rename, FlushFolder };

// The real file system with one step of an atomic write made to fail the way a full disk does.
class FaultyFileSystem : public RealFileSystem {
public:
    // Tests change this between writes; None lets every step through.
    Step failing = Step::None;
    std::vector<std::string> opened; // names of the files opened for writing

    IoResult<FileHandle> OpenForWrite(const std::filesystem::path& path) override {
        // The name is noted before the fault is checked, so an open that fails is listed too.
        opened.push_back(path.filename().string());
        if (failing == Step::Open) return Fault();
        return RealFileSystem::OpenForWrite(path);
    }
    IoResult<std::size_t> WriteBytes(FileHandle file, std::string_view bytes) override {
        if (failing == Step::ShortWrite || failing == Step::Write) {
            // Both faults really put half of the bytes in the file, so the writer has a partly
            // filled temporary file to clear away. Of 17 bytes, 17 / 2 = 8 are written.
            IoResult<std::size_t> half = RealFileSystem::WriteBytes(file, bytes.substr(0, bytes.size() / 2));
            if (failing == Step::Write) return Fault();
            return half;
        }
        return RealFileSystem::WriteBytes(file, bytes);
    }
    IoResult<> FlushFile(FileHandle file) override {
        if (failing == Step::Flush) return Fault();
        return RealFileSystem::FlushFile(file);
    }
    IoResult<> CloseFile(FileHandle file) override {
        IoResult<> closed = RealFileSystem::CloseFile(file); // the descriptor is gone either way
        if (failing == Step::Close) return Fault();
        return closed;
    }
    IoResult<> RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) override {
        // Fails before the real rename, so the target still holds its old bytes.
        if (failing == Step::Rename) return Fault();
        return RealFileSystem::RenameOver(from, to);
    }
    IoResult<> FlushFolder(const std::filesystem::path& folder) override {
        // This comes after the rename, so a failure here can no longer bring the old bytes back.
        if (failing == Step::FlushFolder) return Fault();
        return RealFileSystem::FlushFolder(folder);
    }

private:
    static IoError Fault() { return {IoErrorKind::Failed, "No space left on device"}; }
};

class FileSystemTest : public ::testing::Test {
protected:
    std::string Read(const std::filesystem::path& path) {
        IoResult<std::string> bytes = files.ReadFile(path);
        // An error becomes text in angle brackets, so a failed read appears in the comparison's
        // message instead of asking an empty result for its value.
        return bytes ? bytes.Value() : "<" + bytes.Error().message + ">";
    }

    TemporaryFolder folder{"file-system-test"};
    FaultyFileSystem files;
    // Built from folder, which therefore has to be declared above it.
    std::filesystem::path target = folder.Path() / "prefs.json";
};

TEST_F(FileSystemTest, AtomicWriteReplacesTheWholeFile) {
    // The length is given because the text holds a zero byte, where a plain literal would end. The
    // five bytes are a, zero, b, 0xff and a newline.
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(files.WriteFileAtomic(target, binary));
    EXPECT_EQ(Read(target), binary);

    // Going from five bytes to one and then to none shows that no tail of the longer content
    // survives.
    ASSERT_TRUE(files.WriteFileAtomic(target, "x"));
    EXPECT_EQ(Read(target), "x");
    ASSERT_TRUE(files.WriteFileAtomic(target, ""));
    EXPECT_EQ(Read(target), "");
    // The temporary files of all three writes are gone.
    EXPECT_EQ(files.ListFiles(folder.Path()).Value(), Names{"prefs.json"});
}

TEST_F(FileSystemTest, EachWriteHasATemporaryFileOfItsOwn) {
    // A file that only happens to be called like a temporary one, as "out.json.tmp" beside a dump.
    const std::filesystem::path unrelated = folder.Path() / "prefs.json.tmp";
    ASSERT_TRUE(files.WriteFileAtomic(unrelated, "someone else's"));
    // Forget the write that set up the unrelated file, so that the list holds just the three
    // writes below.
    files.opened.clear();

    ASSERT_TRUE(files.WriteFileAtomic(target, "first"));
    ASSERT_TRUE(files.WriteFileAtomic(target, "second"));
    // The third write gets as far as the flush, so it has opened a temporary file but must not
    // touch the target.
    files.failing = Step::Flush;
    ASSERT_FALSE(files.WriteFileAtomic(target, "third"));

    EXPECT_EQ(Read(unrelated), "someone else's");
    EXPECT_EQ(Read(target), "second");
    ASSERT_EQ(files.opened.size(), 3u);
    // Names that differ keep one write from truncating or renaming the temporary file of another.
    EXPECT_NE(files.opened[0], files.opened[1]);
    EXPECT_NE(files.opened[1], files.opened[2]);
    for (const std::string& name : files.opened) {
        EXPECT_TRUE(name.starts_with("prefs.json.") && name.ends_with(".tmp")) << name;
        EXPECT_EQ(TemporaryFileTarget(name), "prefs.json") << name;
    }
    // The unrelated file is still listed, so cleaning up goes by the exact name a write made and
    // not by the .tmp ending.
    EXPECT_EQ(files.ListFiles(folder.Path()).Value(), (Names{"prefs.json", "prefs.json.tmp"}));
}

TEST(TemporaryFileTargetTest, KnowsTheNamesOfTemporaryFiles) {
    // A full temporary name adds number, eight hex digits and number before .tmp. In the fourth
    // case the middle part has only seven digits, so nothing but .tmp is cut off. A name with no
    // target before .tmp, or with a folder in it, gives nothing.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"prefs.json.4242-9f3a0c1e-7.tmp", "prefs.json"},
        {"data_0_file.json.1-00000000-1.tmp", "data_0_file.json"},
        {"prefs.json.tmp", "prefs.json"}, // as earlier versions of the game named them
        {"prefs.json.4242-9f3a0c1-7.tmp", "prefs.json.4242-9f3a0c1-7"},
        {"prefs.json", std::nullopt},
        {".tmp", std::nullopt},
        {"sub/prefs.json.tmp", std::nullopt},
    };
    for (const auto& [name, target] : cases) EXPECT_EQ(TemporaryFileTarget(name), target) << name;
}

TEST_F(FileSystemTest, ReadTellsMissingFromFailed) {
    IoResult<std::string> missing = files.ReadFile(target);
    ASSERT_FALSE(missing);
    // Callers can take a missing file as a normal first start, which is why it has to be told
    // apart from a failed read.
    EXPECT_TRUE(missing.Error().IsMissing());
    EXPECT_NE(missing.Error().message.find(target.string()), std::string::npos);

    // A folder exists but cannot be read as a file, which gives a failure that is not a missing
    // file.
    IoResult<std::string> folderRead = files.ReadFile(folder.Path());
    ASSERT_FALSE(folderRead);
    EXPECT_FALSE(folderRead.Error().IsMissing());
    EXPECT_NE(folderRead.Error().message.find("read failed"), std::string::npos)
        << folderRead.Error().message;
}

TEST_F(FileSystemTest, FailedStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
    struct Case {
        Step step;
        std::string message;
        bool oldBytesKept;
    };
    const Case cases[] = {
        {Step::Open, "open failed: No space left on device", true},
        {Step::Write, "write failed: No space left on device", true},
        {Step::ShortWrite, "write failed: short write (8 of 17 bytes)", true},
        {Step::Flush, "flush failed: No space left on device", true},
        {Step::Close, "close failed: No space left on device", true},
        {Step::Rename, "rename failed: No space left on device", true},
        // The rename already happened: the new bytes are in place but not known to be on the disk.
        {Step::FlushFolder, "folder flush failed: No space left on device", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every case starts from the same old bytes, written with no fault, because the last case
        // leaves new ones in place.
        files.failing = Step::None;
        ASSERT_TRUE(files.WriteFileAtomic(target, "old bytes"));

        files.failing = c.step;
        // These are 17 bytes, which is where "8 of 17" in the short write case comes from. Being
        // longer than the old text, they would also show a mix of both.
        IoResult<> written = files.WriteFileAtomic(target, "new longer bytes!");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.Error().message, target.string() + ": " + c.message);
        EXPECT_EQ(Read(target), c.oldBytesKept ? "old bytes" : "new longer bytes!");
        // The caller needs this to know which content the file now has, since the write reports
        // failure either way.
        EXPECT_EQ(written.Error().NewBytesInPlace(), !c.oldBytesKept);
        // Whatever step failed, the temporary file is gone.
        EXPECT_EQ(files.ListFiles(folder.Path()).Value(), Names{"prefs.json"});
    }
}

TEST(DataFolderTest, RefusesNamesThatLeaveTheFolder) {
    TemporaryFolder temporary("data-folder-test");
    RealFileSystem files;
    // The root lies one level below the temporary folder, so a name that climbed out with ".."
    // would leave its file where the check at the end can see it.
    DataFolder data(files, temporary.Path() / "data");
    ASSERT_TRUE(data.WriteText("good.txt", "kept"));
    // Some of these, such as "sub/../escaped" and "./escaped", would still end up inside the root,
    // but are refused all the same. The last one needs its length of 12 because of the zero byte
    // after "escaped".
    const std::string names[] = {"",
                                 "..",
                                 ".",
                                 "../escaped",
                                 "sub/../../escaped",
                                 "sub/../escaped",
                                 "./escaped",
                                 "sub/",
                                 "sub//escaped",
                                 (temporary.Path() / "escaped").string(),
                                 std::string("escaped\0.txt", 12)};
    for (const std::string& name : names) {
        SCOPED_TRACE("name \"" + name + "\"");
        IoResult<> written = data.WriteText(name, "x");
        ASSERT_FALSE(written);
        EXPECT_NE(written.Error().message.find("refused file name"), std::string::npos);
        EXPECT_FALSE(data.ReadText(name));
        // A refused name must not look like a missing file, or a caller would go on as if there
        // were simply nothing saved.
        EXPECT_FALSE(data.ReadText(name).Error().IsMissing());
        EXPECT_FALSE(data.Remove(name));
        // The source is a good name, so this shows that the new name is checked as well.
        EXPECT_FALSE(data.Rename("good.txt", name));
        EXPECT_FALSE(data.Exists(name));
    }
    // The folder "data" itself is not in the list because ListFiles names files only.
    EXPECT_EQ(files.ListFiles(temporary.Path()).Value(), Names{});
    EXPECT_EQ(data.Files().Value(), Names{"good.txt"});
}

TEST(DataFolderTest, KeepsFilesInsideItsRoot) {
    TemporaryFolder temporary("data-folder-test");
    RealFileSystem files;
    DataFolder data(files, temporary.Path() / "made" / "on demand");
    // The constructor makes the root along with the folders above it.
    EXPECT_TRUE(std::filesystem::is_directory(data.Root()));

    ASSERT_TRUE(data.WriteText("a.json", "{}"));
    ASSERT_TRUE(data.WriteText("saves/slot.json", "[1]"));
    EXPECT_EQ(data.ReadText("saves/slot.json").Value(), "[1]");
    EXPECT_EQ(files.ReadFile(data.Root() / "a.json").Value(), "{}");
    // The file in saves is left out: Files lists the root alone and does not go into folders.
    EXPECT_EQ(data.Files().Value(), Names{"a.json"});

    ASSERT_TRUE(data.Rename("a.json", "b.json"));
    EXPECT_FALSE(data.Exists("a.json"));
    ASSERT_TRUE(data.Remove("b.json"));
    EXPECT_FALSE(data.Exists("b.json"));
    IoResult<> again = data.Remove("b.json");
    ASSERT_FALSE(again);
    // Removing a file twice is reported as missing, so a caller can choose to accept it.
    EXPECT_TRUE(again.Error().IsMissing());
}

TEST(DataFolderTest, SetAsideKeepsEveryEarlierCopy) {
    TemporaryFolder temporary("data-folder-test");
    RealFileSystem files;
    DataFolder data(files, temporary.Path());
    ASSERT_TRUE(data.WriteText("prefs.json", "first"));
    // The result is the name of the copy. The number goes up with each copy, so a later one does
    // not overwrite an earlier one.
    EXPECT_EQ(data.SetAside("prefs.json").Value(), "prefs.json.corrupt-1");
    // The zero byte and 0xff check that a damaged file is copied byte for byte; 8 is the six
    // letters plus these two.
    ASSERT_TRUE(data.WriteText("prefs.json", std::string("second\0\xff", 8)));
    EXPECT_EQ(data.SetAside("prefs.json").Value(), "prefs.json.corrupt-2");

    // The file stays for what could be read of it to be written back over it.
    EXPECT_EQ(data.ReadText("prefs.json").Value(), std::string("second\0\xff", 8));
    EXPECT_EQ(data.ReadText("prefs.json.corrupt-1").Value(), "first");
    EXPECT_EQ(data.ReadText("prefs.json.corrupt-2").Value(), std::string("second\0\xff", 8));
    EXPECT_TRUE(data.SetAside("absent.json").Error().IsMissing());

    // A file that cannot be read at all is moved aside instead.
    ASSERT_TRUE(files.CreateFolders(temporary.Path() / "unreadable.json"));
    EXPECT_EQ(data.SetAside("unreadable.json").Value(), "unreadable.json.corrupt-1");
    EXPECT_FALSE(data.Exists("unreadable.json"));
    // The folder that was moved aside exists but is not listed, as it is not a file.
    EXPECT_EQ(data.Files().Value(), (Names{"prefs.json", "prefs.json.corrupt-1", "prefs.json.corrupt-2"}));
}

TEST(DataFolderTest, OneLockHolderAtATime) {
    TemporaryFolder temporary("data-folder-test");
    RealFileSystem files;
    {
        DataFolder first(files, temporary.Path());
        ASSERT_TRUE(first.Lock());
        EXPECT_TRUE(first.Lock()); // taking it again is fine
        EXPECT_TRUE(first.Locked());

        // A second DataFolder on the same path is refused even within one process, so the lock
        // belongs to the object and not to the program.
        DataFolder second(files, temporary.Path());
        IoResult<> refused = second.Lock();
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.Error().IsInUse()) << refused.Error().message;
        EXPECT_FALSE(second.Locked());
    }
    // Made after the block, when first has been destroyed and its lock released.
    DataFolder later(files, temporary.Path());
    EXPECT_TRUE(later.Lock()) << "the first holder let go when it ended";
}

TEST(DataFolderTest, UnfinishedWritesAreRemovedOnlyUnderTheLock) {
    TemporaryFolder temporary("data-folder-test");
    RealFileSystem files;
    DataFolder data(files, temporary.Path());
    // The three kinds to recognise: a full temporary name, the short older form, and the temporary
    // file of a copy set aside.
    const Names unfinished = {"data_0_file.json.4242-9f3a0c1e-7.tmp", "preferences.json.tmp",
                              "preferences.json.corrupt-1.17-00c0ffee-1.tmp"};
    for (const std::string& name : unfinished) ASSERT_TRUE(data.WriteText(name, "cut off"));
    ASSERT_TRUE(data.WriteText("preferences.json", "kept"));

    // Without the lock any of them may be another copy's write in progress.
    DataFolder::CleanUp cleanUp = data.RemoveUnfinishedWrites();
    EXPECT_TRUE(cleanUp.removed.empty());
    // Three unfinished writes and the real file: nothing was touched.
    EXPECT_EQ(data.Files().Value().size(), 4u);

    ASSERT_TRUE(data.Lock());
    cleanUp = data.RemoveUnfinishedWrites();
    // The names come back sorted, not in the order in which they were written.
    EXPECT_EQ(cleanUp.removed,
              (Names{"data_0_file.json.4242-9f3a0c1e-7.tmp", "preferences.json.corrupt-1.17-00c0ffee-1.tmp",
                     "preferences.json.tmp"}));
    EXPECT_TRUE(cleanUp.failures.empty());
    // Taking the lock created a file in the same folder, and the clean-up must leave it there.
    EXPECT_EQ(data.Files().Value(), (Names{DataFolder::LockFileName, "preferences.json"}));
}

TEST(TemporaryFolderTest, IsFreshAndRemovedWithItsContents) {
    std::filesystem::path kept;
    {
        TemporaryFolder first("temporary-folder-test");
        TemporaryFolder second("temporary-folder-test");
        // The same prefix gives two folders, so tests that run side by side do not share files.
        EXPECT_NE(first.Path(), second.Path());
        EXPECT_TRUE(std::filesystem::is_empty(first.Path()));
        RealFileSystem files;
        DataFolder data(files, first.Path());
        ASSERT_TRUE(data.WriteText("deep/file.txt", "x"));
        // The path is copied out because the folder object is gone by the time it is checked.
        kept = first.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

} // namespace
} // namespace platform
