// Tests of CFile, CFileFind and the file attributes: open modes and failure causes, exact bytes,
// real and injected write failures, wildcard searches in multibyte names, attributes and status.
#include "platform/core/File.h"
#include "platform/core/FileAttributes.h"
#include "platform/core/FileFind.h"

#include "support/TempFolder.h"
#include "support/Unprivileged.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Big5 names whose second bytes look like ASCII: 台 (a5 78, 'x'), 許 (b3 5c, '\'), 丐 (a4 5b, '[').
const std::string kTai = "\xa5\x78";
const std::string kXu = "\xb3\x5c";
const std::string kGai = "\xa4\x5b";

// What an operation threw: thrown is false when it returned normally; cause is -1 for an exception
// other than CFileException.
struct Thrown {
    bool thrown { false };
    int cause { CFileException::none };
    LONG osError { 0 };
    std::string fileName;
};

// Runs op and copies what the tests need out of the exception before Delete frees it. An exception
// of another kind than CException is not caught here and ends the test as a failure.
Thrown Catch(const std::function<void()>& op)
{
    Thrown result;
    try {
        op();
    } catch (CException* e) {
        result.thrown = true;
        result.cause = -1;
        if (const auto* file = dynamic_cast<CFileException*>(e)) {
            result.cause = file->m_cause;
            result.osError = file->m_lOsError;
            result.fileName = file->m_strFileName.str();
        }
        e->Delete();
    }
    return result;
}

// Lets a failed check print the whole outcome when a test adds "<< thrown" to it.
std::ostream& operator<<(std::ostream& out, const Thrown& t)
{
    return out << (t.thrown ? "threw cause " : "returned, cause ") << t.cause << ", errno " << t.osError
               << ", file \"" << t.fileName << "\"";
}

using testing_support::ReadRaw;
using testing_support::WriteRaw;

// Counts the entries of the process's descriptor folder in /proc. The iterator's own descriptor is
// among them, but it is there in every count, so differences between two counts are exact.
int OpenDescriptors() { return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {})); }

using testing_support::AsUnprivileged;

// Each test works in a folder of its own, removed afterwards whatever modes the test left in it.
class FileTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // Declared before m_dir, which is initialised from it.
    const testing_support::TempFolder m_folder { "files" };
    const std::string m_dir = m_folder.String();
};

using CFileTest = FileTest;
using CFileFindTest = FileTest;
using FileAttributesTest = FileTest;

} // namespace

TEST_F(CFileTest, OpenModesCreateTruncateOrKeepTheFile)
{
    // Columns: whether the file exists beforehand (holding "0123456789"), the open flags, whether
    // Open succeeds, the file's bytes after writing "ab" at the start. The results are those of the
    // framework's creation rules: modeCreate empties, modeNoTruncate keeps, neither needs the file.
    struct Case { const char* name; bool exists; UINT flags; bool opens; const char* after; };
    const Case cases[] = {
        { "create new", false, CFile::modeCreate | CFile::modeWrite, true, "ab" },
        { "create over longer", true,
            CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary, true, "ab" },
        { "create, no truncate", true, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true,
            "ab23456789" },
        { "create new, no truncate", false,
            CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive, true, "ab" },
        { "open existing", true, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoInherit, true,
            "ab23456789" },
        { "open missing", false, CFile::modeWrite, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("modes.xml");
        fs::remove(path);
        if (c.exists)
            WriteRaw(path, "0123456789");
        CFile file;
        CFileException error;
        // With an exception object given, Open reports a failure through its result and that
        // object instead of throwing.
        ASSERT_EQ(file.Open(path.c_str(), c.flags, &error), c.opens ? TRUE : FALSE) << "cause " << error.m_cause;
        if (!c.opens) {
            EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
            EXPECT_FALSE(fs::exists(path));
            // There is no open file in this row to write to or close.
            continue;
        }
        EXPECT_EQ(file.GetFilePath(), CString(path.c_str()));
        // A new open starts at offset 0, so a kept file shows "ab23456789" and an emptied one just
        // "ab".
        file.Write("ab", 2);
        file.Close();
        EXPECT_EQ(ReadRaw(path), c.after);
        EXPECT_EQ(file.GetFilePath(), CString()) << "a closed file has no path";
    }
}

TEST_F(CFileTest, BytesAndNamesPassUnchanged)
{
    // NUL, CR LF, ^Z, 0xFF and Big5 text whose second bytes are 'x' and '\'.
    const char raw[] = "A\0B\r\n\x1a\xff" "\xa5\x78\xbf\x6e\xb9\x71" "\xb3\x5c";
    // The explicit length keeps the NUL at the second byte and leaves out only the literal's own
    // terminator, 15 bytes in all. Building the string from the pointer alone would stop after
    // "A".
    const std::string bytes(raw, sizeof raw - 1);
    // A backslash inside a Big5 name is a byte of the name, not a folder separator.
    const std::string name = kXu + kTai + ".bin";
    const std::string path = Path(name);

    CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    out.Flush();
    out.Close();

    // Lists the folder through the file system library and not through CFile. A name cut at its
    // backslash or converted would show up here as a different entry.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { name });

    // Opened in text mode on purpose: CR LF must not be turned into LF, and ^Z must not end the
    // reading.
    CFile in(path.c_str(), CFile::modeRead | CFile::typeText);
    EXPECT_EQ(in.GetLength(), bytes.size());
    // Room for 23 bytes while the file has 15, so the read must come back short with the true
    // count.
    std::string back(bytes.size() + 8, '?');
    EXPECT_EQ(in.Read(back.data(), static_cast<UINT>(back.size())), bytes.size()) << "reads stop at the end";
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
    // At the end of the file a read returns 0 and does not throw.
    EXPECT_EQ(in.Read(back.data(), 1), 0u);
}

TEST_F(CFileTest, OpenFailuresReportCauseErrnoAndPath)
{
    WriteRaw(Path("file.txt"), "x");
    // Columns: path, flags, the cause and errno expected. A missing folder is badPath and a
    // missing file fileNotFound, as the framework distinguishes them; a folder is never a file.
    struct Case { std::string path; UINT flags; int cause; LONG osError; };
    // ENOENT stands for badPath in some rows and fileNotFound in another, so errno alone does not
    // settle the cause; the folder part of the path matters too. Asking for modeWrite and
    // modeReadWrite together is refused with EINVAL.
    const Case cases[] = {
        { Path("missing/AlertList.xml"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath, ENOENT },
        { Path("AlertList.xml"), CFile::modeRead, CFileException::fileNotFound, ENOENT },
        { Path("file.txt/AlertList.xml"), CFile::modeRead, CFileException::badPath, ENOTDIR },
        { m_dir, CFile::modeRead, CFileException::accessDenied, EISDIR },
        { m_dir, CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied, EISDIR },
        { Path("file.txt"), CFile::modeWrite | CFile::modeReadWrite, CFileException::genericException, EINVAL },
        { "", CFile::modeRead, CFileException::badPath, ENOENT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "path \"" << c.path << "\", flags 0x" << std::hex << c.flags);
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_lOsError, c.osError);
        // The exception names the path exactly as the caller gave it, even when it is empty.
        EXPECT_EQ(error.m_strFileName, CString(c.path.c_str()));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags)) << "no exception object is needed";

        // The constructor has no result to return, so it throws what Open stored in the exception
        // object.
        const Thrown thrown = Catch([&] { CFile constructed(c.path.c_str(), c.flags); });
        EXPECT_TRUE(thrown.thrown);
        EXPECT_EQ(thrown.cause, c.cause) << thrown;
        EXPECT_EQ(thrown.osError, c.osError) << thrown;
        EXPECT_EQ(thrown.fileName, c.path) << thrown;
    }
}

TEST_F(FileTest, ReadOnlyTargetsRefuseWritingAndShowReadOnly)
{
    // Checked where mode bits bind (as nobody when the tests run as root), and here, where root
    // may write anything. The writable file shows that the folder is reachable there.
    ::chmod(m_dir.c_str(), 0755);
    WriteRaw(Path("writable.xml"), "w");
    ::chmod(Path("writable.xml").c_str(), 0666);
    WriteRaw(Path("readonly.xml"), "r");
    ::chmod(Path("readonly.xml").c_str(), 0444);
    // With mode 0555 the folder can be entered and listed, but no file can be created in it.
    fs::create_directory(Path("locked"));
    ::chmod(Path("locked").c_str(), 0555);

    // Columns: path, open flags, the cause of opening it (none: it opens) and its attributes where
    // mode bits bind, its attributes in this process.
    const bool root = ::geteuid() == 0;
    // Only the folder row can use this, since there it is combined with the directory bit. A plain
    // file without attributes must report FILE_ATTRIBUTE_NORMAL and not 0, so those rows spell out
    // both values.
    const DWORD readOnlyHere = root ? 0 : FILE_ATTRIBUTE_READONLY;
    struct Case { std::string path; UINT flags; int cause; DWORD attributes; DWORD here; };
    const Case cases[] = {
        { Path("writable.xml"), CFile::modeWrite, CFileException::none, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL },
        { Path("readonly.xml"), CFile::modeRead, CFileException::none, FILE_ATTRIBUTE_READONLY,
            root ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY },
        { Path("readonly.xml"), CFile::modeWrite, CFileException::accessDenied, FILE_ATTRIBUTE_READONLY,
            root ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY },
        { Path("readonly.xml"), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone,
            CFileException::accessDenied, FILE_ATTRIBUTE_READONLY, root ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY },
        { Path("locked"), CFile::modeRead, CFileException::accessDenied,
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY | readOnlyHere },
        { Path("locked/AlertList.xml"), CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied,
            INVALID_FILE_ATTRIBUTES, INVALID_FILE_ATTRIBUTES },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "path \"" << c.path << "\", flags 0x" << std::hex << c.flags);
        // The result comes back as an exit status, so the function may return only a small number.
        // The checks stay outside, in the test itself.
        const int cause = AsUnprivileged([&] {
            CFile file;
            CFileException error;
            return file.Open(c.path.c_str(), c.flags, &error) ? CFileException::none : error.m_cause;
        });
        // 126 is the answer when root could not be given up, so it is ruled out before the value
        // is read as a cause.
        ASSERT_NE(cause, 126) << "could not give up root to test permissions";
        EXPECT_EQ(cause, c.cause);
        // An exit status holds only the low byte: enough for every attribute but the invalid value.
        const int attributes = AsUnprivileged([&] { return static_cast<int>(GetFileAttributes(c.path.c_str()) & 0xFF); });
        // Both sides are cut to the low byte. For the invalid value, which has all bits set, 0xFF
        // is compared with 0xFF.
        EXPECT_EQ(static_cast<DWORD>(attributes), c.attributes & 0xFF);
        // Asked again in this process, where root may write to a file in spite of its mode and so
        // does not see it as read-only.
        EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.here);
    }
    // The refused open with modeCreate must not have emptied the file before failing.
    EXPECT_EQ(ReadRaw(Path("readonly.xml")), "r");
}

TEST_F(CFileTest, WriteToFullDeviceThrowsDiskFull)
{
    // This Linux device refuses every write with ENOSPC, so a real error from the system is tested
    // here and not an injected one.
    CFile device("/dev/full", CFile::modeWrite);
    const std::string text(100, 'x');
    const Thrown thrown = Catch([&] { device.Write(text.data(), static_cast<UINT>(text.size())); });
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(thrown.cause, CFileException::diskFull) << thrown;
    EXPECT_EQ(thrown.osError, ENOSPC) << thrown;
    EXPECT_EQ(thrown.fileName, "/dev/full") << thrown;
    // A device that cannot be synchronised has nothing to flush: no error.
    EXPECT_FALSE(Catch([&] { device.Flush(); }).thrown);
}

TEST_F(CFileTest, ShortAndInterruptedWritesAreResumed)
{
    // The byte values repeat only after 256 bytes, because 7 and 256 have no common factor. A
    // piece of 7 bytes that was lost or written twice would therefore shift the rest and be
    // noticed.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += static_cast<char>(i * 7);
    const std::string path = Path("AlertHist_20240105.xml");
    {
        // Two writes are interrupted and three stop after 7 bytes. A single call to Write has to
        // get through all five and still deliver the 5000 bytes in order.
        const detail::ScopedFileFaults faults({ .failWrites = 2, .writeError = EINTR, .shortWrites = 3, .shortWriteBytes = 7 });
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
        // Read while the scope is alive. Counts of zero prove that the faults were really met;
        // otherwise the test could pass without testing anything.
        const detail::FileFaults left = detail::PendingFileFaults();
        EXPECT_EQ(left.failWrites, 0) << "every interruption was met and retried";
        EXPECT_EQ(left.shortWrites, 0) << "every short write was met and resumed";
    }
    EXPECT_EQ(ReadRaw(path), text);
}

TEST_F(CFileTest, InjectedFailuresThrowTheFileException)
{
    // Columns: the errno injected into the next write, the cause the framework gives it.
    struct Case { int osError; int cause; };
    const Case cases[] = {
        { ENOSPC, CFileException::diskFull },
        { EDQUOT, CFileException::diskFull },
        { EIO, CFileException::hardIO },
        { EBADF, CFileException::invalidFile },
    };
    const std::string path = Path("AlertList.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "errno " << c.osError);
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary);
        // Written before the fault is set, so the failure comes at offset 1 of a file that already
        // holds data.
        file.Write("<", 1);
        const detail::ScopedFileFaults faults({ .failWrites = 1, .writeError = c.osError });
        const Thrown thrown = Catch([&] { file.Write("Result/>", 8); });
        EXPECT_TRUE(thrown.thrown);
        EXPECT_EQ(thrown.cause, c.cause) << thrown;
        EXPECT_EQ(thrown.osError, c.osError) << thrown;
        EXPECT_EQ(thrown.fileName, path) << thrown;
        // The same open file must still be usable after the failure. This byte lands straight
        // after "<", which shows that the failed write moved nothing.
        file.Write("?", 1);
        file.Close();
        EXPECT_EQ(ReadRaw(path), "<?") << "the failed write wrote nothing; the fault was used once";
    }

    // Opened before the fault is set, so only the flush meets it.
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    {
        const detail::ScopedFileFaults faults({ .failFlushes = 1, .flushError = EIO });
        const Thrown thrown = Catch([&] { file.Flush(); });
        EXPECT_EQ(thrown.cause, CFileException::hardIO) << thrown;
        EXPECT_EQ(thrown.fileName, path) << thrown;
    }
    EXPECT_TRUE(file.IsOpen()) << "a failed flush leaves the file open";
    EXPECT_FALSE(Catch([&] { file.Flush(); }).thrown) << "faults end with their scope";
}

TEST_F(CFileTest, InjectedCreationFailuresRefuseNewFilesAsAClosedFolderWould)
{
    const std::string path = Path("AlertList.xml");
    WriteRaw(path, "old");
    // Creation and link faults are counted separately. Of the three creation faults, the first
    // Open uses one and CreateNewFile another, while the open without modeCreate uses none. One is
    // then still pending.
    const detail::ScopedFileFaults faults({ .failCreates = 3, .createError = EACCES, .failLinks = 1, .linkError = EPERM });
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(error.m_lOsError, EACCES);
    EXPECT_EQ(error.m_strFileName.str(), path);
    EXPECT_EQ(ReadRaw(path), "old") << "a refused creation truncates nothing";
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeWrite, &error)) << "opening without creating is no creation";
    file.Close();

    // Cleared so that the errno checked next is the one this call set.
    errno = 0;
    EXPECT_FALSE(detail::CreateNewFile(Path("new").c_str(), 0644));
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(detail::LinkFile(path.c_str(), Path("link").c_str()));
    EXPECT_EQ(errno, EPERM);
    // Also shows that the failed LinkFile did not use up a creation fault.
    EXPECT_EQ(detail::PendingFileFaults().failCreates, 1);
    EXPECT_FALSE(fs::exists(Path("new")));
    EXPECT_FALSE(fs::exists(Path("link")));
    // The same call as before now succeeds, because its only fault has been spent.
    EXPECT_TRUE(detail::LinkFile(path.c_str(), Path("link").c_str())) << "the link fault was used once";

    // Drops the creation fault that is still pending. Without this the next CreateNewFile would
    // fail with EACCES although the scope has not ended.
    detail::SetFileFaults({});
    const detail::UniqueFd created = detail::CreateNewFile(Path("new").c_str(), 0600);
    ASSERT_TRUE(created);
    errno = 0;
    // The first call made the file, so the second must fail with EEXIST and not hand back a
    // descriptor to it.
    EXPECT_FALSE(detail::CreateNewFile(Path("new").c_str(), 0600)) << "an existing file is never reused";
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(detail::OsErrorText(ENOSPC), "No space left on device");
}

TEST_F(CFileTest, CloseReportsFailureButDestructorAndAbortDoNot)
{
    const std::string path = Path("close.xml");
    // The count to return to: each way of closing, with or without an error, must give its
    // descriptor back.
    const int before = OpenDescriptors();
    // A single fault serves the whole test. It must still be pending after the destructor and
    // Abort, and the explicit Close is what meets it.
    const detail::ScopedFileFaults faults({ .failCloses = 1, .closeError = EIO });
    // The file is destroyed when the function ends, still inside Catch, so anything the destructor
    // threw would be seen.
    EXPECT_FALSE(Catch([&] { CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite); }).thrown);
    CFile aborted(path.c_str(), CFile::modeWrite);
    aborted.Abort();
    EXPECT_EQ(detail::PendingFileFaults().failCloses, 1) << "neither the destructor nor Abort reports";
    EXPECT_EQ(OpenDescriptors(), before);

    // Opened without modeCreate, as the file already exists from the first step.
    CFile file(path.c_str(), CFile::modeWrite);
    const Thrown thrown = Catch([&] { file.Close(); });
    EXPECT_EQ(thrown.cause, CFileException::hardIO) << thrown;
    EXPECT_EQ(thrown.fileName, path) << thrown;
    // Close counts as done even when it reports an error, so the second Close further down has
    // nothing left to do.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(OpenDescriptors(), before) << "the descriptor is released despite the failure";
    EXPECT_FALSE(Catch([&] { file.Close(); }).thrown) << "closing a closed file does nothing";
}

TEST_F(CFileTest, MoveHandsTheDescriptorOver)
{
    const std::string path = Path("move.xml");
    const int before = OpenDescriptors();
    {
        CFile first(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        // After the move the path belongs to second, and first reads as closed with an empty path.
        CFile second(std::move(first));
        // The moved-from state is what is tested here.
        EXPECT_FALSE(first.IsOpen());
        EXPECT_EQ(first.GetFilePath(), CString());
        EXPECT_EQ(second.GetFilePath(), CString(path.c_str()));
        // Given a file of its own first, so the assignment has something to close.
        CFile third(Path("other.xml").c_str(), CFile::modeCreate | CFile::modeWrite);
        third = std::move(second);
        // Three objects exist but just one descriptor is open, the one that began in first.
        EXPECT_EQ(OpenDescriptors(), before + 1) << "the file third held is closed by the assignment";
        third.Write("moved", 5);
        EXPECT_EQ(third.GetFilePath(), CString(path.c_str()));
    }
    // Back to the starting count once all three are destroyed.
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(ReadRaw(path), "moved");
}

TEST_F(CFileTest, SeekLengthAndPosition)
{
    const std::string path = Path("seek.bin");
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    // Three back from the end of 10 bytes is offset 7, and the read that follows takes "789" and
    // ends at 10.
    EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
    char three[3] = {};
    EXPECT_EQ(file.Read(three, 3), 3u);
    EXPECT_EQ(std::string(three, 3), "789");
    EXPECT_EQ(file.GetPosition(), 10u);
    file.SeekToBegin();
    EXPECT_EQ(file.Seek(2, CFile::current), 2u);

    // Cutting moves the position to the new end, so writing goes on from there without a gap.
    file.SetLength(4);
    EXPECT_EQ(file.GetPosition(), 4u);
    // Goes in at offset 4 and makes the length 6. Setting the length to 8 then adds two zero
    // bytes.
    file.Write("XY", 2);
    file.SetLength(8);
    EXPECT_EQ(file.SeekToEnd(), 8u);
    file.Close();
    // The length 8 is given explicitly because the expected string ends in NUL bytes, which would
    // otherwise be cut off.
    EXPECT_EQ(ReadRaw(path), std::string("0123XY\0\0", 8));

    CFile again(path.c_str(), CFile::modeRead);
    // A target before the start of the file is refused, and so in the next line is an origin that
    // is not begin, current or end.
    EXPECT_EQ(Catch([&] { again.Seek(-1, CFile::begin); }).cause, CFileException::badSeek);
    EXPECT_EQ(Catch([&] { again.Seek(0, 7); }).cause, CFileException::badSeek);
    // The file is open, but only for reading. A write then gives invalidFile, the same cause as on
    // a closed file.
    const Thrown readOnly = Catch([&] { again.Write("z", 1); });
    EXPECT_EQ(readOnly.cause, CFileException::invalidFile) << readOnly;
    again.Close();

    // Operations on the closed file; each must throw invalidFile.
    const std::function<void()> onClosed[] = { [&] { char c; again.Read(&c, 1); }, [&] { again.Write("z", 1); },
        [&] { again.SetLength(0); }, [&] { again.GetPosition(); } };
    for (std::size_t i = 0; i < std::size(onClosed); ++i) {
        const Thrown thrown = Catch(onClosed[i]);
        EXPECT_EQ(thrown.cause, CFileException::invalidFile) << "operation " << i << ": " << thrown;
    }
}

TEST_F(CFileTest, RenameReplacesAndRemoveDeletes)
{
    const std::string temp = Path("AlertList.xml.new");
    const std::string target = Path("AlertList.xml");
    WriteRaw(temp, "new");
    // Longer than the new contents, so any remains of the old file would show.
    WriteRaw(target, "old, longer");
    CFile::Rename(temp.c_str(), target.c_str());
    EXPECT_EQ(ReadRaw(target), "new");
    EXPECT_FALSE(fs::exists(temp));

    // Columns: the operation, the cause and the path the exception names.
    struct Case { const char* name; std::function<void()> op; int cause; std::string fileName; };
    // The folder in this path does not exist, so the destination is at fault and not the source.
    const std::string into = Path("missing/AlertList.xml");
    // The exception names the path that caused the failure: the source when that is missing, the
    // destination when its folder is. The temporary name is missing here because the rename above
    // moved it away. Remove deletes files only and refuses a folder.
    const Case cases[] = {
        { "rename missing", [&] { CFile::Rename(temp.c_str(), target.c_str()); }, CFileException::fileNotFound, temp },
        { "rename into missing folder", [&] { CFile::Rename(target.c_str(), into.c_str()); },
            CFileException::badPath, into },
        { "remove missing", [&] { CFile::Remove(temp.c_str()); }, CFileException::fileNotFound, temp },
        { "remove folder", [&] { CFile::Remove(m_dir.c_str()); }, CFileException::accessDenied, m_dir },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Thrown thrown = Catch(c.op);
        EXPECT_TRUE(thrown.thrown);
        EXPECT_EQ(thrown.cause, c.cause) << thrown;
        EXPECT_EQ(thrown.fileName, c.fileName) << thrown;
    }
    // None of the failed operations may have changed the target.
    EXPECT_EQ(ReadRaw(target), "new");
    CFile::Remove(target.c_str());
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(CFileTest, GetStatusOfFileFolderAndMissingPath)
{
    const std::string path = Path("Event.wav");
    WriteRaw(path, "RIFF!");
    // The first entry is the access time and the second the modification time. They differ, so
    // taking the wrong one would show.
    const struct timespec times[2] = { { 1700000000, 0 }, { 1704412800, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_mtime, 1704412800);
    EXPECT_EQ(status.m_attribute, FILE_ATTRIBUTE_NORMAL);
    EXPECT_STREQ(status.m_szFullName, path.c_str());

    ASSERT_TRUE(CFile::GetStatus(m_dir.c_str(), status));
    // A folder reports size 0, whatever size the file system gives it.
    EXPECT_EQ(status.m_size, 0u);
    EXPECT_EQ(status.m_attribute, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_STREQ(status.m_szFullName, m_dir.c_str());

    // The status still holds the folder's values from the call before, and the next check relies
    // on that.
    EXPECT_FALSE(CFile::GetStatus(Path("missing.wav").c_str(), status));
    EXPECT_STREQ(status.m_szFullName, m_dir.c_str()) << "a failed call leaves the status alone";
}

TEST_F(FileAttributesTest, FileFolderHiddenAndMissing)
{
    WriteRaw(Path("AlertList.xml"), "x");
    WriteRaw(Path(".profile"), "x");
    fs::create_directory(Path("Log"));
    fs::create_directory(Path(".cache"));
    // Columns: path, the attributes expected (the framework's values for such a file).
    struct Case { std::string path; DWORD attributes; };
    // A leading dot makes a name hidden, except for "." and "..", which are plain folders. NORMAL
    // stands only for a file with no other attribute, so .profile has HIDDEN alone. A trailing
    // slash does not change the answer.
    const Case cases[] = {
        { Path("AlertList.xml"), FILE_ATTRIBUTE_NORMAL },
        { Path(".profile"), FILE_ATTRIBUTE_HIDDEN },
        { Path("Log"), FILE_ATTRIBUTE_DIRECTORY },
        { Path("Log/"), FILE_ATTRIBUTE_DIRECTORY },
        { Path(".cache"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN },
        { Path("Log/."), FILE_ATTRIBUTE_DIRECTORY },
        { Path("Log/.."), FILE_ATTRIBUTE_DIRECTORY },
        { Path("AlertHist_20240105.xml"), INVALID_FILE_ATTRIBUTES },
        { Path("missing/AlertList.xml"), INVALID_FILE_ATTRIBUTES },
        { "", INVALID_FILE_ATTRIBUTES },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.attributes) << "path \"" << c.path << "\"";
}

namespace {

// The names a search visits, in order.
std::vector<std::string> FoundNames(const std::string& pattern)
{
    std::vector<std::string> names;
    CFileFind find;
    // FindFile only tells whether there is a match, and FindNextFile makes the next one current
    // and tells whether more follow. The name is therefore taken after each call, including the
    // one that returns FALSE, or the last match would be lost.
    for (BOOL more = find.FindFile(pattern.c_str()); more;) {
        more = find.FindNextFile();
        names.push_back(find.GetFileName().str());
    }
    return names;
}

} // namespace

TEST_F(CFileFindTest, WildcardsMatchCharactersOfTheLastComponent)
{
    const std::vector<std::string> files = { "Event.wav", "alert.wav", "alert.txt", "noext", ".hidden.wav", "x.wav",
        kTai + ".wav", kXu + ".wav", kGai + ".wav" };
    for (const std::string& name : files)
        WriteRaw(Path(name), "");
    fs::create_directory(Path("sub"));
    WriteRaw(Path("sub/inner.wav"), "");
    // A link to nothing. It is left out of every result, even when it is asked for by its exact
    // name.
    fs::create_symlink(Path("nowhere.wav"), Path("gone.wav"));

    using Names = std::vector<std::string>;
    // In byte order capitals come before small letters, and the Big5 names follow all ASCII ones:
    // a4, a5, b3.
    const Names all = { ".", "..", ".hidden.wav", "Event.wav", "alert.txt", "alert.wav", "noext", "sub", "x.wav",
        kGai + ".wav", kTai + ".wav", kXu + ".wav" };
    // Columns: pattern within the folder, the names found in byte order. The Big5 rows hold the
    // cases a byte-wise matcher gets wrong: '?' spans a double-byte character, and 'x', '\' and
    // '[' never match (nor act as syntax from) the second byte of one.
    struct Case { std::string pattern; Names found; };
    // "*.*" and "noext.*" also find names without a dot, whereas letter case has to match exactly.
    // Files in sub are found only when the pattern names that folder. An empty last component
    // finds nothing.
    const Case cases[] = {
        { "*", all },
        { "*.*", all },
        { "*.wav", { ".hidden.wav", "Event.wav", "alert.wav", "x.wav", kGai + ".wav", kTai + ".wav", kXu + ".wav" } },
        { "?.wav", { "x.wav", kGai + ".wav", kTai + ".wav", kXu + ".wav" } },
        { "*x*", { "alert.txt", "noext", "x.wav" } },
        { "*\\*", {} },
        { kGai + "*", { kGai + ".wav" } },
        { "alert.???", { "alert.txt", "alert.wav" } },
        { "noext.*", { "noext" } },
        { ".*", { ".", "..", ".hidden.wav" } },
        { "Event.wav", { "Event.wav" } },
        { "event.wav", {} },
        { "gone.wav", {} },
        { "sub", { "sub" } },
        { "sub/*.wav", { "inner.wav" } },
        { "missing/*", {} },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoundNames(Path(c.pattern)), c.found) << "pattern \"" << c.pattern << "\"";

    // The folder part is literal even when it holds wildcard characters.
    fs::create_directory(Path("w*"));
    WriteRaw(Path("w*/f1"), "");
    EXPECT_EQ(FoundNames(Path("w*/f?")), Names { "f1" });
}

TEST_F(CFileFindTest, FindNextFileTellsWhetherMoreFollow)
{
    // The sizes 1, 2 and 3 differ, so GetLength also shows which match is current.
    WriteRaw(Path("a.txt"), "1");
    WriteRaw(Path("b.txt"), "22");
    WriteRaw(Path("c.txt"), "333");
    CFileFind find;
    ASSERT_TRUE(find.FindFile(Path("*.txt").c_str()));
    EXPECT_EQ(find.GetFileName(), CString()) << "no match is current before FindNextFile";
    // Columns: FindNextFile's result, then the current name, its length.
    struct Step { BOOL more; const char* name; std::uint64_t length; };
    // The third call returns FALSE and still makes c.txt current. A fourth call finds nothing more
    // and leaves c.txt as it was.
    const Step steps[] = { { TRUE, "a.txt", 1 }, { TRUE, "b.txt", 2 }, { FALSE, "c.txt", 3 }, { FALSE, "c.txt", 3 } };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "call " << i + 1);
        EXPECT_EQ(find.FindNextFile(), steps[i].more);
        EXPECT_EQ(find.GetFileName(), CString(steps[i].name));
        EXPECT_EQ(find.GetLength(), steps[i].length);
    }
    // The root is the folder of the search, without a slash at its end.
    EXPECT_EQ(find.GetRoot(), CString(m_dir.c_str()));
    EXPECT_EQ(find.GetFilePath(), CString(Path("c.txt").c_str()));

    // A single match: the first call already reports that none follows, yet makes it current.
    ASSERT_TRUE(find.FindFile(Path("b.txt").c_str()));
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), CString("b.txt"));

    // The search fails but the object stays usable: FindNextFile returns FALSE, the name is empty,
    // and the root still gives the folder searched.
    EXPECT_FALSE(find.FindFile(Path("*.xml").c_str()));
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), CString()) << "a new search forgets the old one";
    EXPECT_EQ(find.GetRoot(), CString(m_dir.c_str()));
}

TEST_F(CFileFindTest, NamePartsAndFolders)
{
    const std::vector<std::string> files = { "a.b.c", ".hidden", "noext", kTai + ".wav" };
    for (const std::string& name : files)
        WriteRaw(Path(name), "");
    fs::create_directory(Path("sub"));
    // Columns: the name searched for, its title (the name less its extension), whether it is a folder.
    struct Case { std::string name; std::string title; bool directory; };
    // The title is cut at the last dot, so a.b.c gives a.b. A name whose only dot comes first has
    // an empty title, and one without a dot is its own title.
    const Case cases[] = {
        { "a.b.c", "a.b", false }, { ".hidden", "", false }, { "noext", "noext", false },
        { kTai + ".wav", kTai, false }, { "sub", "sub", true },
    };
    CFileFind find;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "name \"" << c.name << "\"");
        ASSERT_TRUE(find.FindFile(Path(c.name).c_str()));
        // Needed before the checks below, as no match is current until this call.
        find.FindNextFile();
        EXPECT_EQ(find.GetFileTitle(), CString(c.title.c_str()));
        EXPECT_EQ(find.GetFilePath(), CString(Path(c.name).c_str()));
        EXPECT_EQ(find.IsDirectory(), c.directory ? TRUE : FALSE);
        EXPECT_FALSE(find.IsDots());
        // The files are empty, and the folder must report 0 as well.
        EXPECT_EQ(find.GetLength(), 0u);
    }

    ASSERT_TRUE(find.FindFile(Path(".").c_str()));
    find.FindNextFile();
    EXPECT_TRUE(find.IsDots());
    // The folder part here is just the slash, so it is kept as the root. The full path must then
    // not get a second one.
    ASSERT_TRUE(find.FindFile("/tmp"));
    find.FindNextFile();
    EXPECT_EQ(find.GetRoot(), CString("/"));
    EXPECT_EQ(find.GetFilePath(), CString("/tmp"));

    // Without a folder part the search is in the working folder and the path is the bare name.
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process. The results are first stored in variables,
    // so the old folder is back before anything is checked.
    fs::current_path(m_dir);
    const BOOL found = find.FindFile("no*");
    find.FindNextFile();
    const CString root = find.GetRoot();
    const CString path = find.GetFilePath();
    fs::current_path(previous);
    EXPECT_TRUE(found);
    // An empty root stands for the working folder, and so nothing is put in front of the file
    // name.
    EXPECT_EQ(root, CString());
    EXPECT_EQ(path, CString("noext"));

    // After Close there is no current match: FindNextFile returns FALSE without throwing, and the
    // path is empty.
    find.Close();
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFilePath(), CString());
}
