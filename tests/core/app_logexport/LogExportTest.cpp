/*
 * Checks WriteLogFile against the files it leaves behind. Each call must leave the file holding
 * exactly the given text, replacing what was there before. Paths that cannot be opened for writing
 * must report failure instead.
 */
#include "app/LogExport.h"

#include "../foundation_buffer/TempPath.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps CRLF and high bytes as written, so the comparison sees the exact bytes.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(LogExport, WritesExactlyTheLogBytesAndReplacesAnOldFile) {
    const std::string path = UniqueTempPath("logexport");
    {
        std::ofstream old(path, std::ios::binary);
        // 5000 bytes, longer than any case, so leftovers of the old file would show after the new
        // text.
        old << std::string(5000, 'x');
    }
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"lines", "10:00:01 - Listener started\r\n10:00:02 - Desk \"A\" \xe9\xfc found\r\n"},
        {"no final line end", "10:00:03 - one\r\n10:00:04 - two"},
        {"empty", ""},
    };
    // All cases reuse one path in order, so each also replaces the previous case's file. The final
    // empty case must leave a zero-length file.
    for (const Case& c : cases) {
        EXPECT_TRUE(WriteLogFile(path.c_str(), CString(c.text))) << c.name;
        EXPECT_SAME_TEXT(ReadAll(path), c.text) << c.name;
    }
    std::filesystem::remove(path);
}

TEST(LogExport, AFileThatCannotBeCreatedIsAFailure) {
    const std::string missingFolder = UniqueTempPath("logexport-missing");
    const std::string inMissing = (std::filesystem::path(missingFolder) / "log.txt").string();
    EXPECT_FALSE(WriteLogFile(inMissing.c_str(), CString("text")));
    EXPECT_FALSE(std::filesystem::exists(inMissing));

    const std::string folder = UniqueTempPath("logexport-folder");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(WriteLogFile(folder.c_str(), CString("text")));
    std::filesystem::remove(folder);

    // An empty path and a null path must both return FALSE.
    EXPECT_FALSE(WriteLogFile("", CString("text")));
    EXPECT_FALSE(WriteLogFile(nullptr, CString("text")));
}
