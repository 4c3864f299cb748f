/*
 * Exercises CXByteBuffer, a byte block with a size, a capacity and a read position. Appends add
 * 4096 bytes of spare to the new size, while Set and loading take an exact fit or reuse a block
 * that is already large enough. Ranges taken from the buffer's own block are copied correctly, and
 * sums past the u32 range fail without touching the buffer. Attached outside memory is never
 * regrown. File tests use a unique temporary path that TempFile removes, and check that failed
 * loads keep the old bytes.
 */
#include "foundation/XByteBuffer.h"

#include "TempPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Checks the size first because an empty buffer can hand back a null data pointer, as the fresh
// buffer in the first test does.
std::vector<BYTE> Contents(const CXByteBuffer& b) {
    return b.GetSize() ? std::vector<BYTE>(b.GetData(), b.GetData() + b.GetSize()) : std::vector<BYTE>();
}

// Leaves out the terminating zero, so Bytes("abc") has the same three bytes that Set("abc", 3)
// stores.
std::vector<BYTE> Bytes(const char* text) {
    return std::vector<BYTE>(text, text + strlen(text));
}

// Removes its file or folder at the end of a test.
struct TempFile {
    std::string path;
    explicit TempFile(const char* stem) : path(UniqueTempPath(stem)) {}
    ~TempFile() {
        // The error_code overload keeps the destructor from throwing when a test never created the
        // path.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

TEST(ByteBuffer, AppendGrowsWithSpareSoSmallAppendsShareOneBlock) {
    CXByteBuffer b;
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetCapacity(), 0u);
    const std::vector<BYTE> ten = Bytes("0123456789");
    ASSERT_TRUE(b.Append(ten.data(), 10));
    EXPECT_EQ(b.GetSize(), 10u);
    // Append grows to the new size plus 4096 bytes of spare: 10 + 4096 = 4106.
    EXPECT_EQ(b.GetCapacity(), 4106u);
    const BYTE* block = b.GetData();
    std::vector<BYTE> more(4096, 0x5A);
    // 10 + 4096 is exactly the capacity, so this append fits and the block does not move.
    ASSERT_TRUE(b.Append(more.data(), 4096));
    EXPECT_EQ(b.GetData(), block);
    EXPECT_EQ(b.GetSize(), 4106u);
    ASSERT_TRUE(b.AppendFill(0x11, 3)); // past the capacity: a new block with the old bytes
    EXPECT_NE(b.GetData(), nullptr);
    // The new size is 4109, so the new capacity is 4109 + 4096 = 8205.
    EXPECT_EQ(b.GetCapacity(), 4109u + 4096u);
    EXPECT_EQ(memcmp(b.GetData(), ten.data(), 10), 0);
    EXPECT_EQ(b.GetData()[4105], 0x5A);
    EXPECT_EQ(b.GetData()[4108], 0x11);
    EXPECT_EQ(b.GetSize(), 4109u);
}

TEST(ByteBuffer, SetTakesExactlyWhatItNeedsAndReusesALargeEnoughBlock) {
    CXByteBuffer b;
    ASSERT_TRUE(b.Set("abcdefgh", 8));
    // Set allocates only the eight bytes asked for, with no spare.
    EXPECT_EQ(b.GetCapacity(), 8u);

    ASSERT_TRUE(b.AppendFill(0, 2)); // capacity 4106
    const BYTE* block = b.GetData();
    ASSERT_TRUE(b.Set("12345", 5));
    EXPECT_EQ(b.GetData(), block);
    EXPECT_EQ(b.GetSize(), 5u);
    EXPECT_EQ(b.GetCapacity(), 4106u);
    EXPECT_EQ(Contents(b), Bytes("12345"));

    // A zero count with a non-null pointer succeeds, keeps the block and only sets the size to
    // zero.
    ASSERT_TRUE(b.Set("ignored", 0));
    EXPECT_EQ(b.GetData(), block);
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.GetCapacity(), 4106u);

    // Bytes beyond the size stay in the block and come back when it grows within the capacity.
    ASSERT_TRUE(b.Resize(5, FALSE, 0));
    EXPECT_EQ(Contents(b), Bytes("12345"));
    // Shrinking to 2 with keep and growing back to 4 within the capacity returns the 3 and 4 still
    // in the block.
    ASSERT_TRUE(b.Resize(2, TRUE, 0));
    ASSERT_TRUE(b.Resize(4, TRUE, 0));
    EXPECT_EQ(Contents(b), Bytes("1234"));
}

TEST(ByteBuffer, SetAndAppendTakeBytesFromTheBufferItself) {
    CXByteBuffer b;
    ASSERT_TRUE(b.Set("abcde", 5)); // capacity exactly 5: appending its own bytes needs a new block
    // With the capacity exactly 5, the source lies in the block being replaced; the expected text
    // shows its bytes still arrive whole.
    ASSERT_TRUE(b.Append(b.GetData(), b.GetSize()));
    EXPECT_EQ(Contents(b), Bytes("abcdeabcde"));
    ASSERT_TRUE(b.Append(b.GetData() + 8, 2)); // within the capacity now
    EXPECT_EQ(Contents(b), Bytes("abcdeabcdede"));

    ASSERT_TRUE(b.Set(b.GetData() + 2, 6)); // overlapping, towards the front
    EXPECT_EQ(Contents(b), Bytes("cdeabc"));
    // Setting a buffer to its own whole range leaves it unchanged.
    ASSERT_TRUE(b.Set(b.GetData(), b.GetSize()));
    EXPECT_EQ(Contents(b), Bytes("cdeabc"));
    // A range that starts in the block but runs past its end cannot be the buffer's bytes.
    EXPECT_FALSE(b.Append(b.GetData() + 2, b.GetCapacity()));
    EXPECT_FALSE(b.Set(b.GetData() + 1, b.GetCapacity()));
    EXPECT_EQ(Contents(b), Bytes("cdeabc"));
}

// Sizes are u32: a sum that passes 4 GB fails and changes nothing, instead of wrapping to a small block that
// the copy then overruns.
TEST(ByteBuffer, SizeSumsPastFourGigabytesFail) {
    CXByteBuffer b;
    ASSERT_TRUE(b.Set("0123456789", 10));
    const BYTE* block = b.GetData();
    const BYTE some[4] = {1, 2, 3, 4};
    struct Case {
        // All cases run against the same buffer, so a case that changed anything would also show
        // up in the checks of the cases after it.
        const char* name;
        BOOL (*op)(CXByteBuffer&, const BYTE*);
    } cases[] = {
        {"Append past 4 GB", [](CXByteBuffer& x, const BYTE* s) { return x.Append(s, 0xFFFFFFFFu); }},
        {"Append whose spare passes 4 GB", [](CXByteBuffer& x, const BYTE* s) { return x.Append(s, 0xFFFFFFF0u); }},
        {"AppendFill past 4 GB", [](CXByteBuffer& x, const BYTE*) { return x.AppendFill(7, 0xFFFFFFF7u); }},
        {"Resize whose slack passes 4 GB", [](CXByteBuffer& x, const BYTE*) { return x.Resize(0xFFFFFFFFu, TRUE, 1); }},
        {"Resize without keep", [](CXByteBuffer& x, const BYTE*) { return x.Resize(0xFFFFFFF0u, FALSE, 0x100); }},
        {"Append without bytes", [](CXByteBuffer& x, const BYTE*) { return x.Append(nullptr, 3); }},
        {"Set without bytes", [](CXByteBuffer& x, const BYTE*) { return x.Set(nullptr, 3); }},
    };
    // Worked sums with size 10: Append 0xFFFFFFFF wraps to 9; Append 0xFFFFFFF0 fits at 0xFFFFFFFA
    // but not with its 4096 spare; AppendFill 0xFFFFFFF7 reaches 0x100000001; the Resize cases
    // pass 4 GB only once their slack (1, 0x100) is added. The last two fail on the null source.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.op(b, some)) << c.name;
        EXPECT_EQ(b.GetData(), block) << c.name;
        EXPECT_EQ(b.GetSize(), 10u) << c.name;
        EXPECT_EQ(b.GetCapacity(), 10u) << c.name;
        EXPECT_EQ(Contents(b), Bytes("0123456789")) << c.name;
    }
}

TEST(ByteBuffer, CompareOrdersBySizeThenByUnsignedBytes) {
    struct Case {
        // Orders first by length, so a shorter buffer is less whatever its bytes: {0xFF} is below
        // {0x00, 0x00}. Equal lengths compare as unsigned bytes, so 0x80 is above 0x7F.
        std::vector<BYTE> a, b;
        int order;
    } cases[] = {
        {{0x01, 0xFF}, {0x01, 0x02}, 1},
        {{0x01, 0x02}, {0x01, 0xFF}, -1},
        {{0xFF}, {0x00, 0x00}, -1},
        {{0x00, 0x00}, {0xFF}, 1},
        {{0x80}, {0x7F}, 1},
        {{1, 2, 3}, {1, 2, 3}, 0},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        CXByteBuffer a, b;
        a.Set(c.a.data(), (DWORD)c.a.size());
        b.Set(c.b.data(), (DWORD)c.b.size());
        EXPECT_EQ(a.Compare(b), c.order) << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b);
    }
    // A buffer set back to zero size still has a block, yet compares equal to one that never had
    // any.
    CXByteBuffer empty, emptied;
    emptied.Set("x", 1);
    emptied.Set("x", 0);
    EXPECT_EQ(empty.Compare(emptied), 0);
}

TEST(ByteBuffer, TrimTrailingNullsKeepsTheBlock) {
    struct Case {
        std::vector<BYTE> bytes;
        DWORD size;
    } cases[] = {
        {{0x41, 0x00, 0x42, 0x00, 0x00}, 3}, {{0, 0, 0}, 0}, {{0x41, 0x42}, 2}, {{0x00, 0x41}, 2}, {{}, 0},
    };
    // Only zero bytes at the end go: {0x41, 0x00, 0x42, 0x00, 0x00} keeps three and {0x00, 0x41}
    // keeps both.
    for (const Case& c : cases) {
        CXByteBuffer b;
        b.Set(c.bytes.data(), (DWORD)c.bytes.size());
        // Read before trimming to show the trim moves only the size.
        const DWORD capacity = b.GetCapacity();
        EXPECT_TRUE(b.TrimTrailingNulls());
        EXPECT_EQ(b.GetSize(), c.size) << testing::PrintToString(c.bytes);
        EXPECT_EQ(b.GetCapacity(), capacity);
    }
}

TEST(ByteBuffer, AttachedMemoryIsNeverResizedOrFreed) {
    BYTE outside[6] = {'a', 'b', 'c', 'd', 'e', 'f'}; // on the stack: freeing it would crash under ASan
    CXByteBuffer b;
    b.Set("own", 3);
    // Attach and Detach both leave the position as it was, so this 2 is read back after each.
    b.SetPosition(2);
    EXPECT_EQ(b.Attach(outside, 6), 6u);
    EXPECT_TRUE(b.IsAttached());
    EXPECT_EQ(b.GetData(), outside);
    EXPECT_EQ(b.GetSize(), 6u);
    EXPECT_EQ(b.GetCapacity(), 6u);
    EXPECT_EQ(b.GetPosition(), 2u);

    // Growing past the six attached bytes is refused, since the buffer may not reallocate memory
    // it does not own.
    EXPECT_FALSE(b.Resize(7, TRUE, 0));
    EXPECT_FALSE(b.Append("g", 1));
    EXPECT_FALSE(b.Set("xy", 2)); // refused even though it would fit
    EXPECT_EQ(b.GetData(), outside);
    EXPECT_EQ(b.GetSize(), 6u);

    // Within the attached capacity the size moves and appends land in the outside memory.
    EXPECT_TRUE(b.Resize(4, FALSE, 0));
    // The size is 4 after the resize, so XY lands over e and f at outside[4] and outside[5].
    EXPECT_TRUE(b.Append("XY", 2));
    EXPECT_EQ(memcmp(outside, "abcdXY", 6), 0);

    // Detach drops the outside memory without freeing it and leaves the buffer with no block.
    b.Detach();
    EXPECT_FALSE(b.IsAttached());
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.GetCapacity(), 0u);
    EXPECT_EQ(b.GetPosition(), 2u);
    EXPECT_TRUE(b.Append("z", 1)); // an own block again
    // A new own block: size 1 plus 4096 spare.
    EXPECT_EQ(b.GetCapacity(), 4097u);

    // No memory means no bytes, whatever the count.
    EXPECT_EQ(b.Attach(nullptr, 5), 0u);
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_FALSE(b.Append("z", 1));
}

TEST(ByteBuffer, SaveAndLoadRoundTrip) {
    TempFile file("bytebuffer");
    std::vector<BYTE> bytes(10000);
    // The pattern i * 7, cut to a byte, repeats only every 256 bytes, so a shifted or cut-short
    // load shows in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = (BYTE)(i * 7);
    }
    CXByteBuffer out;
    ASSERT_TRUE(out.Set(bytes.data(), (DWORD)bytes.size()));
    ASSERT_TRUE(out.SaveToFile(file.path.c_str()));

    CXByteBuffer in;
    ASSERT_TRUE(in.AppendFill(1, 20000)); // a larger block is reused as it is
    const BYTE* block = in.GetData();
    ASSERT_TRUE(in.LoadFromFile(file.path.c_str()));
    EXPECT_EQ(Contents(in), bytes);
    EXPECT_EQ(in.GetData(), block);

    CXByteBuffer exact;
    // A fresh buffer loads with an exact fit of 10000, with no append spare.
    ASSERT_TRUE(exact.LoadFromFile(file.path.c_str()));
    EXPECT_EQ(exact.GetCapacity(), 10000u);
    EXPECT_EQ(exact.Compare(out), 0);
}

TEST(ByteBuffer, EmptyFilesSaveAndLoad) {
    TempFile file("bytebuffer-empty");
    CXByteBuffer empty;
    ASSERT_TRUE(empty.SaveToFile(file.path.c_str()));
    // Saving an empty buffer still creates the file, at length zero.
    EXPECT_EQ(std::filesystem::file_size(file.path), 0u);
    CXByteBuffer in;
    in.Set("old", 3);
    // Loading an empty file succeeds and replaces the old bytes with none.
    EXPECT_TRUE(in.LoadFromFile(file.path.c_str()));
    EXPECT_EQ(in.GetSize(), 0u);
}

TEST(ByteBuffer, FilesThatCannotBeOpenedOrReadFail) {
    TempFile folder("bytebuffer-folder");
    std::filesystem::create_directory(folder.path);
    // The subfolder named missing is never made, so neither a load nor a save can open this path.
    const std::string missing = folder.path + "/missing/file.bin";
    CXByteBuffer b;
    b.Set("keep", 4);
    EXPECT_FALSE(b.LoadFromFile(missing.c_str()));
    EXPECT_FALSE(b.SaveToFile(missing.c_str()));
    EXPECT_FALSE(b.LoadFromFile(nullptr));
    EXPECT_FALSE(b.SaveToFile(nullptr));
    EXPECT_EQ(Contents(b), Bytes("keep"));
    // A folder either does not open or has no length that fits.
    EXPECT_FALSE(b.LoadFromFile(folder.path.c_str()));

    TempFile file("bytebuffer-attached");
    ASSERT_TRUE(b.SaveToFile(file.path.c_str()));
    BYTE outside[8] = {};
    CXByteBuffer attached;
    attached.Attach(outside, sizeof(outside));
    // Eight attached bytes would hold the four-byte file, but loading into attached memory is
    // refused and the size stays 8.
    EXPECT_FALSE(attached.LoadFromFile(file.path.c_str()));
    EXPECT_EQ(attached.GetSize(), 8u);
}
