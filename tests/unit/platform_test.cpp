// Tests of the platform layer; the same tests run natively and under Wine, so that the Windows
// run keeps the POSIX stand-ins honest.
#include "platform.h"
#include "file_handle.h"
#include "platform_counters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One way of opening a file: the three CreateFileA arguments the tests vary, with a label that
// SCOPED_TRACE prints so a failure inside a loop names its opener.
struct Opener {
    const char* what;
    DWORD access;
    DWORD shareMode;
    DWORD disposition;
};

HANDLE open(const char* name, const Opener& o) {
    return CreateFileA(name, o.access, o.shareMode, nullptr, o.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

const Opener writer{"share-0 writer", GENERIC_WRITE, 0, OPEN_EXISTING};
const Opener creator{"share-0 CREATE_ALWAYS", GENERIC_WRITE, 0, CREATE_ALWAYS};
const Opener appender{"share-0 appender", FILE_APPEND_DATA, 0, OPEN_EXISTING};
// Shares reading but not writing, so it is refused while a write handle is open, even one that
// shares reading itself.
const Opener reader{"share-read reader", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
// Shares everything the tests ask for, so a refusal it meets comes from the share mode of the
// handle already open, not from its own.
const Opener openReader{"share-all reader", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING};
// OPEN_ALWAYS keeps the bytes of an existing file, unlike creator, so a test can hold a file and
// still expect its old content afterwards.
const Opener holder{"share-0 read-write OPEN_ALWAYS", GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS};

// True when the opener is refused; a handle opened by mistake is closed again.
bool refused(const char* name, const Opener& o) {
    HANDLE h = open(name, o);
    if (h == INVALID_HANDLE_VALUE) return true;
    // An admitted creator has already emptied or created the file by now. Closing frees the name
    // again but does not undo that.
    CloseHandle(h);
    return false;
}

// A short write counts as a failure, so callers need to check only one result.
bool write(HANDLE h, const std::string& bytes) {
    DWORD written = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ok && written == bytes.size();
}

// The file's bytes as the C runtime reads them, an observer outside the layer under test.
bool readBack(const std::string& name, std::string& bytes) {
    // Binary mode matters on Windows, where text mode would turn "\r\n" into "\n" and hide a
    // difference in the bytes.
    FILE* f = fopen(name.c_str(), "rb");
    if (f == nullptr) return false;
    bytes.clear();
    // Read in pieces until fread returns 0: a file of 300 bytes arrives as 256, then 44, then 0.
    char chunk[256];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    fclose(f);
    return true;
}

// "<missing>" keeps a file that cannot be opened apart from an empty one, which gives "". On
// Windows a file held with share mode 0 cannot be opened here either, so callers close their
// handle before they ask.
std::string contentOf(const std::string& name) {
    std::string bytes;
    return readBack(name, bytes) ? bytes : "<missing>";
}

// A file of the test's own in the working directory, removed before and after.
class PlatformFile : public ::testing::Test {
protected:
    // Built from the running test's name, so the tests of this fixture do not meet on one file.
    std::string name;

    void SetUp() override {
        name = std::string("platform_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        // A file left by an aborted run would spoil the tests that expect a missing one. The
        // result is ignored because usually there is nothing to remove.
        remove(name.c_str());
    }
    void TearDown() override { remove(name.c_str()); }

    // Leaves the file closed and free for the next opener. A failed ASSERT in here returns from
    // make only: the failure is recorded, but the calling test goes on.
    void make(const std::string& bytes) {
        FileHandle f(open(name.c_str(), creator));
        ASSERT_TRUE(f.valid());
        ASSERT_TRUE(write(f.handle, bytes));
    }
};

TEST_F(PlatformFile, CreateAlwaysCreatesOrEmpties) {
    {
        // The inner block closes the handle before contentOf opens the file; its share mode 0
        // would otherwise refuse that read on Windows.
        FileHandle created(open(name.c_str(), creator));
        ASSERT_TRUE(created.valid());
    }
    EXPECT_EQ(contentOf(name), "");
    make("old text");
    {
        // Nothing is written through this handle, so the open alone has to remove "old text".
        FileHandle again(open(name.c_str(), creator));
        ASSERT_TRUE(again.valid());
    }
    EXPECT_EQ(contentOf(name), "");
}

TEST_F(PlatformFile, OpenExistingFailsOnMissingFileAndCreatesNothing) {
    // creator and holder are left out because their dispositions create a missing file.
    for (const Opener& o : {writer, appender, reader}) {
        SCOPED_TRACE(o.what);
        EXPECT_TRUE(refused(name.c_str(), o));
        // Also catches an open that reports failure but leaves an empty file behind, which would
        // read as "".
        EXPECT_EQ(contentOf(name), "<missing>");
    }
}

// Append access writes at the end; plain write access starts at the beginning and overwrites.
TEST_F(PlatformFile, WritePositionByAccess) {
    struct Case {
        DWORD access;
        const char* after;
    } cases[] = {
        {FILE_APPEND_DATA, "abcdefXYZ"},
        {GENERIC_WRITE, "XYZdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // Each round needs the same six bytes; creator cuts the "abcdefXYZ" of the first round
        // back to nothing before writing them.
        make("abcdef");
        FileHandle f(CreateFileA(name.c_str(), c.access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(f.valid());
        // Two writes show that the position moves on between them. With plain write access "XY"
        // covers offsets 0 and 1 and "Z" offset 2, giving "XYZdef"; a position that stayed at 0
        // would give "ZYcdef".
        EXPECT_TRUE(write(f.handle, "XY"));
        EXPECT_TRUE(write(f.handle, "Z"));
        f.close();
        EXPECT_EQ(contentOf(name), c.after);
    }
}

// While a share-0 handle is open, every other opener of the same process is refused, whatever
// the holder's own access; once it is closed, each of them is admitted.
TEST_F(PlatformFile, ShareModeZeroRefusesEverySecondOpenerUntilClosed) {
    // The share mode is 0 in each of these and only the access and disposition differ, so the
    // refusals below cannot depend on what the holder may do with the file.
    const Opener holders[] = {creator, appender, holder, {"share-0 reader", GENERIC_READ, 0, OPEN_EXISTING}};
    const Opener others[] = {writer, creator, appender, reader, openReader, holder};
    for (const Opener& h : holders) {
        SCOPED_TRACE(h.what);
        // Made anew for each holder, because creator empties the file, both as the holder and
        // among the openers admitted at the end of a round.
        make("held");
        FileHandle held(open(name.c_str(), h));
        ASSERT_TRUE(held.valid());
        for (const Opener& o : others) {
            SCOPED_TRACE(o.what);
            EXPECT_TRUE(refused(name.c_str(), o));
        }
        // Closed by hand rather than through FileHandle, so that the result of CloseHandle can be
        // checked.
        EXPECT_TRUE(CloseHandle(held.handle));
        // Tells the wrapper that its handle is gone. Its destructor would otherwise close the old
        // value again, which one of the opens below may have been given in the meantime.
        held.handle = INVALID_HANDLE_VALUE;
        for (const Opener& o : others) {
            SCOPED_TRACE(o.what);
            // The handle ends with each round of the loop; most of these openers use share mode 0
            // and would refuse the next one if they stayed open.
            FileHandle second(open(name.c_str(), o));
            EXPECT_TRUE(second.valid());
        }
    }
}

TEST_F(PlatformFile, RefusedCreateAlwaysLeavesTheHoldersFileAlone) {
    FileHandle held(open(name.c_str(), creator));
    ASSERT_TRUE(held.valid());
    // Written before the refused open, so there are bytes to lose and the holder's position stands
    // at 4.
    ASSERT_TRUE(write(held.handle, "held"));
    EXPECT_TRUE(refused(name.c_str(), creator));
    // Shows that the refused open emptied nothing on its way to failing. Had it cut the file, this
    // byte would still land at offset 4 and the file would hold four NULs and "!" instead of
    // "held!".
    EXPECT_TRUE(write(held.handle, "!"));
    held.close();
    EXPECT_EQ(contentOf(name), "held!");
}

// Readers that share reading admit each other; a writer is refused by them and refuses them,
// also one that shares reading, until the last conflicting handle is closed.
TEST_F(PlatformFile, SharedReadersAdmitEachOtherButNoWriter) {
    // Lets readers in, but that is not enough: the share mode of each handle has to allow the
    // access of the other.
    const Opener sharingWriter{"share-read writer", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING};
    make("shared");
    FileHandle first(open(name.c_str(), reader));
    // Admitted in both directions: the first handle shares reading, and this one reads only and
    // shares reading too.
    FileHandle second(open(name.c_str(), openReader));
    ASSERT_TRUE(first.valid());
    ASSERT_TRUE(second.valid());
    for (const Opener& w : {writer, creator, sharingWriter}) {
        SCOPED_TRACE(w.what);
        EXPECT_TRUE(refused(name.c_str(), w));
    }
    first.close();
    // The handle left open shares writing, so it would tolerate a writer. The refusal comes from
    // the writer's own share mode 0, which does not accept a reader that is already there.
    EXPECT_TRUE(refused(name.c_str(), writer));
    second.close();
    // creator was among the refused openers, so unchanged bytes show that its CREATE_ALWAYS did
    // not take effect.
    EXPECT_EQ(contentOf(name), "shared");

    FileHandle writing(open(name.c_str(), sharingWriter));
    ASSERT_TRUE(writing.valid());
    // The open writer shares reading, yet the reader does not share writing, and that alone
    // refuses it.
    EXPECT_TRUE(refused(name.c_str(), reader));
}

TEST_F(PlatformFile, MissingDirectoryAndDirectoriesFail) {
    // Kept in a named string for the whole test, because the cases hold only a pointer into it.
    const std::string inMissing = "platform_test_no_such_dir/" + name;
    // Both openers tried in the missing directory create files, which must not extend to creating
    // the directory. For "." the reader counts most: POSIX lets a directory be opened for reading,
    // so the layer has to refuse it itself.
    struct Case {
        const char* path;
        Opener opener;
    } cases[] = {
        {inMissing.c_str(), creator},
        {inMissing.c_str(), holder},
        {".", reader},
        {".", creator},
        {".", holder},
        {".", appender},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " by " + c.opener.what);
        EXPECT_TRUE(refused(c.path, c.opener));
    }
}

// The codes the study tells a missing file by from one that refuses it.
TEST_F(PlatformFile, AFailedOpenSaysWhy) {
    make("held");
    // Held throughout the loop, so that the last case meets a sharing violation. The file also
    // serves as a path component in throughFile.
    FileHandle held(open(name.c_str(), holder));
    ASSERT_TRUE(held.valid());
    const std::string inMissing = "platform_test_no_such_dir/" + name;
    // Uses a regular file as if it were a directory, which is reported as a bad path and not as a
    // missing file.
    const std::string throughFile = name + "/x";
    struct Case {
        std::string path;
        DWORD error;
    } cases[] = {
        {"platform_test_missing.txt", ERROR_FILE_NOT_FOUND},
        {inMissing, ERROR_PATH_NOT_FOUND},
        {throughFile, ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
        {".", ERROR_ACCESS_DENIED},
        {name, ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.path + "]");
        // Calls open directly instead of refused, so that nothing else of the layer runs before
        // the error code is read.
        EXPECT_EQ(open(c.path.c_str(), writer), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

// A move replaces the target as one step, and only a file that no handle holds, on either side;
// without MOVEFILE_REPLACE_EXISTING an existing target refuses it.
TEST_F(PlatformFile, MoveReplacesAFreeFileWhole) {
    const std::string moved = name + ".new";
    // MOVEFILE_WRITE_THROUGH is set in the case without the replace flag too, so the two cases
    // differ in one flag only.
    const DWORD replace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    // A null heldTarget or heldSource means that nobody holds that file during the move; otherwise
    // it names the way in which it is held.
    struct Case {
        const char* what;
        bool targetExists;
        const Opener* heldTarget;
        const Opener* heldSource;
        DWORD flags;
        bool moves;
    };
    const Case cases[] = {
        {"onto no file", false, nullptr, nullptr, replace, true},
        {"over a file", true, nullptr, nullptr, replace, true},
        {"over a file without the flag", true, nullptr, nullptr, MOVEFILE_WRITE_THROUGH, false},
        {"over a held file", true, &holder, nullptr, replace, false},
        {"over a file a reader holds", true, &openReader, nullptr, replace, false},
        {"a held file", true, nullptr, &writer, replace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A successful move leaves a file at the target name, which would break a following case
        // that expects none there.
        remove(name.c_str());
        if (c.targetExists) make("former");
        {
            // The block closes the source before the move; an open share-0 handle would make each
            // case a move of a held file.
            FileHandle source(open(moved.c_str(), creator));
            ASSERT_TRUE(write(source.handle, "new bytes"));
        }
        // Declared outside the next block so that the result outlives the two handles. They must
        // be closed before contentOf can read the files on Windows.
        BOOL done;
        {
            // INVALID_HANDLE_VALUE stands for "not held", so both wrappers exist in each case and
            // are closed at the same point, after the move.
            FileHandle target(c.heldTarget != nullptr ? open(name.c_str(), *c.heldTarget) : INVALID_HANDLE_VALUE);
            FileHandle source(c.heldSource != nullptr ? open(moved.c_str(), *c.heldSource) : INVALID_HANDLE_VALUE);
            done = MoveFileExA(moved.c_str(), name.c_str(), c.flags);
        }
        EXPECT_EQ(done != 0, c.moves);
        EXPECT_EQ(contentOf(name), c.moves ? "new bytes" : c.targetExists ? "former" : "<missing>");
        // The source has to vanish on success and stay whole on a refusal, so a copy that leaves
        // the source behind fails here.
        EXPECT_EQ(contentOf(moved), c.moves ? "<missing>" : "new bytes");
        // TearDown removes only the file at name, so the second file is cleaned up here.
        remove(moved.c_str());
    }
    make("former");
    // A missing source must be noticed before the target is touched, since the target is expected
    // to survive below.
    EXPECT_FALSE(MoveFileExA("platform_test_no_such_file.txt", name.c_str(), replace));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A directory is not replaced, even with the replace flag.
    EXPECT_FALSE(MoveFileExA(name.c_str(), ".", replace));
    EXPECT_EQ(contentOf(name), "former");
}

TEST_F(PlatformFile, DeleteRemovesOnlyAFreeFile) {
    make("held");
    {
        FileHandle held(open(name.c_str(), holder));
        // The open handle does not share deletion, so Windows refuses. POSIX unlink would succeed
        // on an open file, so there the refusal has to come from the layer's own record of
        // handles.
        EXPECT_FALSE(DeleteFileA(name.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(contentOf(name), "held");
    EXPECT_TRUE(DeleteFileA(name.c_str()));
    EXPECT_EQ(contentOf(name), "<missing>");
    EXPECT_FALSE(DeleteFileA(name.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileA("."));
}

TEST_F(PlatformFile, WriteReadAndSizeRoundTrip) {
    // The bytes are chosen to show a conversion on the way: line ends for text mode, a NUL for
    // string handling, 0xff for a mix-up with EOF. The total is 20 + 1 + 1 + 700 = 722.
    std::string bytes = "line one\r\nline two\r\n";
    bytes.push_back('\0');
    bytes.push_back('\xff');
    bytes.append(700, 'x');
    {
        FileHandle f(open(name.c_str(), creator));
        ASSERT_TRUE(f.valid());
        // The 99 makes sure that the call itself stores the 0 checked below; the high word of the
        // file size is tested the same way.
        DWORD written = 99;
        EXPECT_TRUE(WriteFile(f.handle, "", 0, &written, nullptr));
        EXPECT_EQ(written, 0u);
        ASSERT_TRUE(write(f.handle, bytes));
    }
    FileHandle f(open(name.c_str(), reader));
    ASSERT_TRUE(f.valid());
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(f.handle, &high), bytes.size());
    EXPECT_EQ(high, 0u);
    // The high word is optional, and leaving it out must not change the low one.
    EXPECT_EQ(GetFileSize(f.handle, nullptr), bytes.size());

    // Room for 772 bytes when the file has 722: a read that asks for more than there is succeeds
    // and reports the smaller count.
    std::vector<char> buffer(bytes.size() + 50);
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(f.handle, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr));
    ASSERT_EQ(read, bytes.size());
    // Built with an explicit length, because the NUL at offset 20 would end a string made from the
    // pointer alone.
    EXPECT_EQ(std::string(buffer.data(), read), bytes);
    // At the end, a read succeeds with nothing.
    EXPECT_TRUE(ReadFile(f.handle, buffer.data(), 10, &read, nullptr));
    EXPECT_EQ(read, 0u);
}

// A file on a disk, which can be replaced, and a device, which is written directly.
TEST_F(PlatformFile, FileTypeTellsAFileFromADevice) {
    make("x");
    FileHandle file(open(name.c_str(), writer));
    ASSERT_TRUE(file.valid());
    EXPECT_EQ(GetFileType(file.handle), FILE_TYPE_DISK);
#ifdef _WIN32
    const char* device = "NUL";
#else
    const char* device = "/dev/null";
#endif
    // creator is tried as well because CREATE_ALWAYS has to open a device that exists rather than
    // fail or put a file in its place.
    for (const Opener& o : {writer, creator}) {
        SCOPED_TRACE(o.what);
        FileHandle null(open(device, o));
        ASSERT_TRUE(null.valid());
        EXPECT_EQ(GetFileType(null.handle), FILE_TYPE_CHAR);
        EXPECT_TRUE(write(null.handle, "gone"));
    }
}

// What stands at a name, whoever holds it: nothing, a folder, a file, a read-only file.
TEST_F(PlatformFile, AttributesTellWhatStandsAtAName) {
    make("x");
    {
        // Share mode 0 refuses a second open but not a question about attributes, so a held file
        // can still be told from a missing one.
        FileHandle held(open(name.c_str(), holder));
        ASSERT_TRUE(held.valid());
        DWORD file = GetFileAttributesA(name.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so a single flag tested without this
        // comparison would make a missing name look like a folder.
        EXPECT_NE(file, INVALID_FILE_ATTRIBUTES);
        // Masks out the two flags of interest, because Windows may set others, such as the archive
        // bit, on an ordinary file.
        EXPECT_EQ(file & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY), 0u);
    }
    EXPECT_NE(GetFileAttributesA(".") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesA("platform_test_missing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(("platform_test_no_such_dir/" + name).c_str()), INVALID_FILE_ATTRIBUTES);
    // Taking away the write permission is what sets the read-only attribute on Windows, so one
    // call prepares both platforms.
    std::filesystem::permissions(name, std::filesystem::perms::owner_read);
    EXPECT_NE(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    // Windows does not delete a read-only file, so without this TearDown would leave it behind.
    std::filesystem::permissions(name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(PlatformSleep, SleepsAtLeastThePauseAsked) {
    for (DWORD pause : {0u, 1u, 20u}) {
        SCOPED_TRACE(pause);
        // A steady clock, because an adjustment of the system time during the pause would falsify
        // the difference.
        auto start = std::chrono::steady_clock::now();
        Sleep(pause);
        // Only the lower bound is checked; a busy machine may wake the thread much later.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(pause));
    }
}

TEST(PlatformHeap, ZeroMemoryClearsAReusedBlock) {
    HANDLE heap = GetProcessHeap();
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(GetProcessHeap(), heap);
    for (size_t size : {1u, 24u, 1000u, 70000u}) {
        SCOPED_TRACE(size);
        // Dirty a block of the same size first, so that a reused block would show old bytes.
        char* dirty = static_cast<char*>(HeapAlloc(heap, 0, size));
        ASSERT_NE(dirty, nullptr);
        memset(dirty, 0xab, size);
        EXPECT_TRUE(HeapFree(heap, 0, dirty));
        unsigned char* clean = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, size));
        ASSERT_NE(clean, nullptr);
        size_t nonZero = 0;
        // Counted first and compared once, so a block that was not cleared gives one failure with
        // a number instead of one for each byte.
        for (size_t i = 0; i < size; ++i) nonZero += clean[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        EXPECT_TRUE(HeapFree(heap, 0, clean));
    }
}

// What one format gave: its count, and its print into a buffer of exactly the counted size and the
// NUL, with a guard byte behind it. The checks come in the test, where the case is named.
struct Formatted {
    int count = -1;
    std::string printed;      // up to the NUL, or the whole buffer when none came
    bool terminated = false;  // the NUL stands right after the counted size
    bool guardKept = false;   // nothing was printed past the buffer
};

// Formats the arguments twice, as a caller would: once to learn the length, once into a buffer of
// that size.
Formatted countAndPrint(const char* format, ...) {
    Formatted formatted;
    va_list args, again;
    va_start(args, format);
    // The copy has to be taken before the first use, because _vscprintf consumes args and leaves
    // it unfit for a second pass.
    va_copy(again, args);
    formatted.count = _vscprintf(format, args);
    // A negative count means that the format failed; as a size_t it would become huge. The other
    // fields then keep their defaults, and the test stops at its check of the count.
    if (formatted.count >= 0) {
        size_t size = static_cast<size_t>(formatted.count);
        // For "100%" the count is 4: the buffer has 6 bytes, formatInto is told 5, the NUL belongs
        // at index 4 and the guard at index 5. Filling with '#' keeps an unwritten byte from
        // passing for the NUL.
        std::vector<char> buffer(size + 2, '#');
        formatInto(buffer.data(), size + 1, format, again);
        // The search is bounded by the buffer, so a print without a NUL gives a string that is too
        // long instead of a read past the end.
        formatted.printed.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
        formatted.terminated = buffer[size] == '\0';
        formatted.guardKept = buffer[size + 1] == '#';
    }
    va_end(again);
    va_end(args);
    return formatted;
}

// The count and the print agree, on every conversion the code uses and a few it might.
TEST(PlatformFormat, CountMatchesPrint) {
    // Much longer than the other cases, to show an intermediate buffer of fixed size. It must
    // outlive the cases, which keep pointers to its characters.
    const std::string longText(5000, 'x');
    struct Case {
        const char* format;
        Formatted formatted;
        const char* expected;  // NULL where the runtimes differ (exponent digits)
    };
// Names the format once and uses it twice, for the print and for the trace. The formatting runs
// while the table is built, and the loop below only compares.
#define FORMAT_CASE(expected, format, ...) \
    Case { format, countAndPrint(format, __VA_ARGS__), expected }
    const Case cases[] = {
        FORMAT_CASE("", "%s", ""),
        FORMAT_CASE("100%", "%i%%", 100),
        FORMAT_CASE("[  -42|7    |00012]", "[%5d|%-5d|%05d]", -42, 7, 12),
        FORMAT_CASE("1234.50|0.13|-2.50", "%0.2f|%.2f|%.2f", 1234.5, 0.126, -2.5),
        FORMAT_CASE("#ff0a00", "#%02x%02x%02x", 255, 10, 0),
        FORMAT_CASE("FFFFFFFF|777|c", "%X|%o|%c", 0xffffffffu, 0777, 'c'),
        FORMAT_CASE("  abc|ab", "%5s|%.2s", "abc", "abc"),
        FORMAT_CASE("updateLevels level[1.50] color[255] text[a b]", "updateLevels level[%s] color[%i] text[%s]",
                    "1.50", 255, "a b"),
        FORMAT_CASE(nullptr, "%g|%e|%G", 1e-5, 12345.678, 1e300),
        FORMAT_CASE(longText.c_str(), "%s", longText.c_str()),
        FORMAT_CASE("xxx", "%.3s", longText.c_str()),
    };
#undef FORMAT_CASE
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + ": " + c.format);
        const Formatted& f = c.formatted;
        // Ends the test, since the checks below mean nothing without a valid count.
        ASSERT_GE(f.count, 0);
        EXPECT_TRUE(f.guardKept) << "printed past the counted size";
        EXPECT_TRUE(f.terminated) << "no NUL right after the counted size";
        EXPECT_EQ(f.printed.size(), static_cast<size_t>(f.count));
        if (c.expected != nullptr) {
            EXPECT_EQ(f.printed, c.expected);
        }
    }
}

TEST(PlatformCounters, CountCallsAndHandles) {
    // A copy, taken as the starting point. The counters cover the whole process, so only
    // differences can be tested.
    PlatformCounters before = platformCounters();
    HANDLE heap = GetProcessHeap();
    void* block = HeapAlloc(heap, 0, 8);
    HeapFree(heap, 0, block);
    // Freeing NULL is not counted: two calls of HeapFree raise heapFrees by one.
    HeapFree(heap, 0, nullptr);
    HANDLE missing =
        CreateFileA("platform_test_counted_missing.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(missing, INVALID_HANDLE_VALUE);
    HANDLE made = CreateFileA("platform_test_counted.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    // A reference this time, so the same name shows the new value after CloseHandle below.
    const PlatformCounters& now = platformCounters();
    EXPECT_EQ(now.heapAllocs, before.heapAllocs + 1);
    EXPECT_EQ(now.heapFrees, before.heapFrees + 1);
    // The failed open counts as an open too, but only the successful one adds to openHandles.
    EXPECT_EQ(now.fileOpens, before.fileOpens + 2);
    EXPECT_EQ(now.openHandles, before.openHandles + 1);
    EXPECT_TRUE(CloseHandle(made));
    EXPECT_EQ(now.openHandles, before.openHandles);
    remove("platform_test_counted.txt");
}

TEST(PlatformCounters, FailHeapAllocAtFailsOnlyTheChosenCall) {
    HANDLE heap = GetProcessHeap();
    // The value is the number of the call that is to fail. With n allocations so far, the first
    // call below is n + 1 and the second n + 2. The third succeeds, which shows that the failed
    // call was counted as well.
    platformCounters().failHeapAllocAt = platformCounters().heapAllocs + 2;
    void* first = HeapAlloc(heap, 0, 8);
    void* second = HeapAlloc(heap, HEAP_ZERO_MEMORY, 8);
    void* third = HeapAlloc(heap, 0, 8);
    // Set back before the results are looked at, because the counters are shared with the tests
    // that follow.
    platformCounters().failHeapAllocAt = 0;
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    HeapFree(heap, 0, first);
    HeapFree(heap, 0, third);
}

#ifndef _WIN32
// Stands outside the test because the lambda captures nothing.
uint32_t pauseSeen = 0;

TEST(PlatformCounters, WhileSleepingSeesEveryPause) {
    platformCounters().whileSleeping = [](uint32_t milliseconds) { pauseSeen += milliseconds; };
    Sleep(2);
    Sleep(3);
    // Removed before the last Sleep, whose pause must not be added: the sum stays at 2 + 3 = 5.
    platformCounters().whileSleeping = nullptr;
    Sleep(1);
    EXPECT_EQ(pauseSeen, 5u);
}

TEST(PlatformDevice, WriteToAFullDeviceFails) {
    // /dev/full opens like any other device but fails each write for lack of space, so the error
    // path needs no full disk.
    FileHandle full(CreateFileA("/dev/full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr));
    ASSERT_TRUE(full.valid());
    // Must be overwritten with 0 on failure too, so that a caller does not take an old value for
    // written bytes.
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(full.handle, "x", 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
}

#endif

}  // namespace
