// testdesk: a desk that speaks the desk side of the protocol on 127.0.0.1 only, for the tests and `make demo`.
// See DeskUsage() in DeskOptions.cpp for the command line.
#include "DeskAnnouncer.h"
#include "DeskDisplay.h"
#include "DeskOptions.h"
#include "TestDesk.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    DeskOptions options;
    std::string error;
    if (!ParseDeskOptions(argc, argv, options, error)) {
        fprintf(stderr, "testdesk: %s\n%s", error.c_str(), DeskUsage());
        return 2;
    }
    if (options.help) {
        fputs(DeskUsage(), stdout);
        return 0;
    }
    CTestDesk desk(options);
    // The display side first: it binds the port that the announcements carry.
    if (options.display) {
        desk.AddActor(std::make_unique<CDeskDisplay>());
    }
    if (options.announce) {
        desk.AddActor(std::make_unique<CDeskAnnouncer>());
    }
    return desk.Run();
}
