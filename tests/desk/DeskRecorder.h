// What the desk did and received, for the tests: one line per event, each flushed at once, so a test can read
// the file while the desk runs. Without a file it records nothing.
#pragma once

#include <cstdio>
#include <string>

class CDeskRecorder {
public:
    CDeskRecorder() = default;
    ~CDeskRecorder();
    CDeskRecorder(const CDeskRecorder&) = delete;
    CDeskRecorder& operator=(const CDeskRecorder&) = delete;

    bool Open(const std::string& path, std::string& error);
    void Line(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    FILE* m_file = nullptr;
};
