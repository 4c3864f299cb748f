// A pipe has no length: loading one must fail without sizing the buffer from the -1 that ftell reports.
#include "foundation/XByteBuffer.h"

#include "../TempPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Fifo {
    std::string path = UniqueTempPath("bytebuffer-fifo");
    int fd = -1;
    ~Fifo() {
        if (fd >= 0) {
            close(fd);
        }
        unlink(path.c_str());
    }
};
} // namespace

TEST(ByteBuffer, AFileOfUnknownLengthFailsCleanly) {
    Fifo fifo;
    ASSERT_EQ(mkfifo(fifo.path.c_str(), 0600), 0);
    // Holding both ends open lets fopen of the FIFO return at once instead of waiting for a writer.
    fifo.fd = open(fifo.path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifo.fd, 0);
    ASSERT_EQ(write(fifo.fd, "data", 4), 4);

    CXByteBuffer b;
    b.Set("keep", 4);
    EXPECT_FALSE(b.LoadFromFile(fifo.path.c_str()));
    EXPECT_EQ(b.GetSize(), 4u);
    EXPECT_EQ(memcmp(b.GetData(), "keep", 4), 0);
}
