// What the foundation does when the allocator refuses a block: every operation that grows storage reports the
// failure and leaves what it held as it was. The sanitizer's allocator is set (test.cmake) to refuse blocks over
// 64 MiB, so requests of 128 MiB fail here while staying far below the types' own limits.
#include "foundation/XByteBuffer.h"
#include "foundation/XStringArray.h"
#include "protocol/RemoteBuffer.h"
#include "protocol/RemoteNetworkPacket.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdlib>
#include <string>

namespace {
const DWORD kHuge = 128u << 20;

#if defined(__SANITIZE_ADDRESS__)
const bool kRefusingAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kRefusingAllocator = true;
#else
const bool kRefusingAllocator = false;
#endif
#else
const bool kRefusingAllocator = false;
#endif

class AllocationFailure : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kRefusingAllocator) {
            GTEST_SKIP() << "needs the sanitizer's allocator, which can be told to refuse large blocks";
        }
        void* probe = malloc(kHuge);
        free(probe);
        ASSERT_EQ(probe, nullptr) << "the allocator gave a block it should refuse: check ASAN_OPTIONS";
    }
};

std::string Text(const BYTE* p, DWORD n) {
    return std::string((const char*)p, n);
}
} // namespace

TEST_F(AllocationFailure, AByteBufferKeepsItsBytes) {
    CXByteBuffer buffer;
    ASSERT_TRUE(buffer.Append("abc", 3));
    EXPECT_FALSE(buffer.Resize(kHuge, TRUE, 0));
    EXPECT_EQ(Text(buffer.GetData(), buffer.GetSize()), "abc");
    EXPECT_FALSE(buffer.AppendFill(0, kHuge));
    EXPECT_EQ(Text(buffer.GetData(), buffer.GetSize()), "abc");
    EXPECT_TRUE(buffer.Append("d", 1));
    EXPECT_EQ(Text(buffer.GetData(), buffer.GetSize()), "abcd");
    // Without keep, the old block is already gone: the buffer is left empty, never half-made.
    EXPECT_FALSE(buffer.Resize(kHuge, FALSE, 0));
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
}

TEST_F(AllocationFailure, APacketKeepsItsBytes) {
    // The source is there in full (pages the kernel maps on first read), so only the packet's own block fails.
    void* source = mmap(nullptr, kHuge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(source, MAP_FAILED);
    CRemoteNetworkPacket packet;
    ASSERT_TRUE(packet.Append(3, "abc"));
    EXPECT_FALSE(packet.Append(kHuge, source));
    EXPECT_EQ(Text(packet.GetReadBase(), packet.GetSize()), "abc");
    EXPECT_FALSE(packet.Rebase(kHuge));
    EXPECT_TRUE(packet.Append(1, "d"));
    EXPECT_EQ(Text(packet.GetReadBase(), packet.GetSize()), "abcd");
    EXPECT_FALSE(packet.Assign(kHuge, source, 0, 0));
    EXPECT_EQ(packet.GetSize(), 0u);
    munmap(source, kHuge);
}

TEST_F(AllocationFailure, ARingWithoutStorageAcceptsNothing) {
    CRemoteBuffer ring;
    ASSERT_TRUE(ring.Allocate(16));
    ASSERT_TRUE(ring.Put("abc", 3));
    EXPECT_FALSE(ring.Allocate(kHuge));
    EXPECT_EQ(ring.GetCapacity(), 0u);
    EXPECT_EQ(ring.GetUsed(), 0u);
    EXPECT_FALSE(ring.Put("x", 1));
    char out[4] = {};
    EXPECT_EQ(ring.Read(out, sizeof out), 0u);
}

TEST_F(AllocationFailure, AStringArrayKeepsItsElements) {
    CXStringArray array;
    ASSERT_EQ(array.Add("first"), 0);
    const int far = (int)(kHuge / sizeof(CXString)) + 1;
    EXPECT_FALSE(array.Grow(far));
    array.SetAtGrow(far, "far");
    array.InsertAt(1, "x"); // room left from the first growth: still works
    EXPECT_EQ(array.GetSize(), 2);
    EXPECT_STREQ(array.ElementAt(0)->GetString(), "first");
    EXPECT_STREQ(array.ElementAt(1)->GetString(), "x");
}
