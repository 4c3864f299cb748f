/*
 * Writes the desk's event record to a file, one formatted line per call, flushed after each line;
 * until Open succeeds, Line writes nothing.
 */
#include "DeskRecorder.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

CDeskRecorder::~CDeskRecorder() {
    if (m_file) {
        fclose(m_file);
    }
}

bool CDeskRecorder::Open(const std::string& path, std::string& error) {
    // "wb" truncates any earlier record at the path.
    m_file = fopen(path.c_str(), "wb");
    if (!m_file) {
        error = "cannot write " + path + ": " + strerror(errno);
        return false;
    }
    return true;
}

void CDeskRecorder::Line(const char* format, ...) {
    if (!m_file) {
        return;
    }
    va_list args;
    va_start(args, format);
    vfprintf(m_file, format, args);
    va_end(args);
    fputc('\n', m_file);
    fflush(m_file);
}
