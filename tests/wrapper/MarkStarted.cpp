// Marks that a test program reached our code, for the Wine wrapper (cmake/wine-run.sh): it runs a program again only
// when the program never marked its start, so the mark comes first, from a static initialiser of the earliest
// priority. A crash in any other static initialiser, or in main, is then judged and never hidden by a retry.
#include <windows.h>

namespace {

struct MarkStarted {
    MarkStarted() {
        const DWORD size = 1024;
        wchar_t path[size];
        const DWORD length = GetEnvironmentVariableW(L"TAVLO_WINE_STARTED", path, size);
        if (length == 0 || length >= size) {
            return;
        }
        const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
};

MarkStarted markStarted __attribute__((init_priority(101)));

} // namespace
