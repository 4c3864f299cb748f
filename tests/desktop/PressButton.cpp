// press_button CAPTION CONTROL-ID: presses the button with that control id in the top-level window with that
// caption, as its dialog receives a click (BN_CLICKED), a hidden button too, for a script that drives the real
// program. Exits 0 once the click is posted, 1 when there is no such window or button, 2 on a wrong command line.
#include "support/win32/MonitorProcess.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    char* end = nullptr;
    const long id = argc == 3 ? std::strtol(argv[2], &end, 10) : 0;
    if (argc != 3 || end == argv[2] || *end != '\0') {
        std::fprintf(stderr, "usage: press_button CAPTION CONTROL-ID\n");
        return 2;
    }
    HWND window = ::FindWindowA(nullptr, argv[1]);
    if (!window) {
        std::fprintf(stderr, "press_button: no window \"%s\"\n", argv[1]);
        return 1;
    }
    HWND button = testsupport::CMonitorProcess::FindControl(window, (int)id);
    if (!button) {
        std::fprintf(stderr, "press_button: no control %ld in \"%s\"\n", id, argv[1]);
        return 1;
    }
    testsupport::PostClick(button);
    return 0;
}
