// drive_monitor: drives the real program from a script, through its windows.
//   drive_monitor press CAPTION CONTROL-ID   presses the button with that control id in the top-level window with
//                                            that caption, as its dialog receives a click (BN_CLICKED), a hidden
//                                            button too
//   drive_monitor select NAME ADDRESS        selects the desk of that name and address ("127.0.0.1:8811") in the
//                                            main window's desk list, waiting for it at most 15 s, and reads the
//                                            selection back
//   drive_monitor text CAPTION CONTROL-ID    prints the text of that control of the window with that caption
// Exits 0 once done, 1 when it could not be done (saying why on stderr), 2 on a wrong command line.
#include "support/win32/MonitorProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: drive_monitor press CAPTION CONTROL-ID | select NAME ADDRESS | text CAPTION "
                         "CONTROL-ID\n");
    return 2;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "drive_monitor: %s\n", why.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return Usage();
    }
    const std::string verb = argv[1];
    if (verb == "select") {
        testsupport::CMonitorProcess monitor;
        if (!monitor.Attach("Tavlo Monitor")) {
            return Fail("no \"Tavlo Monitor\" window");
        }
        const std::string problem = monitor.SelectDesk(argv[2], argv[3]);
        return problem.empty() ? 0 : Fail(problem);
    }
    char* end = nullptr;
    const long id = std::strtol(argv[3], &end, 10);
    if ((verb != "press" && verb != "text") || end == argv[3] || *end != '\0') {
        return Usage();
    }
    HWND window = ::FindWindowA(nullptr, argv[2]);
    HWND control = window ? testsupport::CMonitorProcess::FindControl(window, (int)id) : nullptr;
    if (!control) {
        return Fail(std::string(window ? "no control " + std::string(argv[3]) + " in" : "no window") + " \"" + argv[2] +
                    "\"");
    }
    if (verb == "press") {
        testsupport::PostClick(control);
        return 0;
    }
    char text[512] = {};
    ::GetWindowTextA(control, text, sizeof text);
    std::printf("%s\n", text);
    return 0;
}
