/*
 * Turns the command line into DeskOptions through a table of option rows, each pairing an option
 * name with a lambda that checks and stores its value. ParseDeskOptions walks the arguments, finds
 * each one's row, takes the next argument as its value when the row requires or allows one, and
 * lets the lambda accept or reject it; the first failure ends parsing with a message. The number,
 * duration and loopback-address parsers reject anything outside a stated range. A final check
 * keeps the whole run of desk addresses below the loopback broadcast address.
 */
#include "DeskOptions.h"

#include "DeskDisplay.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {
// Twenty-four hours in milliseconds bounds --duration and --silence-after; in whole seconds that
// allows at most 86400.
const uint64_t kMaxDurationMs = 24ull * 3600 * 1000;
// The last address a desk may announce from: 127.255.255.255 is the loopback network's broadcast address.
const uint32_t kLastDeskSource = 0x7FFFFFFE;

// Decimal number within [low, high], nothing else in the text.
bool ParseNumber(const char* text, uint64_t low, uint64_t high, uint64_t& value) {
    // Empty text would otherwise pass as 0, because the digit loop would not run at all.
    if (!text || !*text) {
        return false;
    }
    uint64_t v = 0;
    for (const char* p = text; *p; ++p) {
        // Stopping as soon as v passes high keeps v * 10 far from overflow for every bound used
        // here; with high 255, "2560" fails at the 0 because v is already 256.
        if (*p < '0' || *p > '9' || v > high) {
            return false;
        }
        v = v * 10 + (uint64_t)(*p - '0');
    }
    // Leading zeros are accepted, so "007" reads as 7.
    if (v < low || v > high) {
        return false;
    }
    value = v;
    return true;
}

// Whole seconds, or milliseconds with the suffix "ms".
bool ParseDuration(const char* text, uint64_t& ms) {
    std::string s = text;
    uint64_t v = 0;
    // The suffix form needs at least one digit before "ms", so a bare "ms" falls through to the
    // seconds branch and fails there; "250ms" gives 250 and "90" gives 90000.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, "ms") == 0) {
        if (!ParseNumber(s.substr(0, s.size() - 2).c_str(), 1, kMaxDurationMs, v)) {
            return false;
        }
        ms = v;
        return true;
    }
    // Capping seconds at 86400 keeps v * 1000 within kMaxDurationMs.
    if (!ParseNumber(text, 1, kMaxDurationMs / 1000, v)) {
        return false;
    }
    ms = v * 1000;
    return true;
}

// The lambda receives null when no value was taken and returns false to reject the value.
struct OptionRow {
    const char* name;
    bool takesValue;     // a value must follow
    bool optionalNumber; // a number may follow
    std::function<bool(DeskOptions&, const char*)> apply;
};

// Lookup compares the whole argument with name, so "--display=1" is unknown. Rows with neither
// takesValue nor optionalNumber get a null value. --demo also sets display, and --password sets
// checkPassword along with the text.
const OptionRow kOptions[] = {
    {"--name", true, false, [](DeskOptions& o, const char* v) { return (o.name = v), true; }},
    {"--tcp-port", true, false,
     [](DeskOptions& o, const char* v) {
         uint64_t n;
         // The assignment runs only after ParseNumber succeeds, and the comma makes the whole
         // expression true; the other numeric rows follow the same shape.
         return ParseNumber(v, 0, 65535, n) && ((o.tcpPort = (uint16_t)n), true);
     }},
    {"--passworded", false, true,
     [](DeskOptions& o, const char* v) {
         // Starting at 1 makes a bare --passworded store 1, while "--passworded 0" stores 0.
         uint64_t n = 1;
         return (!v || ParseNumber(v, 0, 255, n)) && ((o.passworded = (uint8_t)n), true);
     }},
    {"--udp-port", true, false,
     [](DeskOptions& o, const char* v) {
         uint64_t n;
         // Unlike --tcp-port, 0 is rejected here.
         return ParseNumber(v, 1, 65535, n) && ((o.udpPort = (uint16_t)n), true);
     }},
    {"--source", true, false, [](DeskOptions& o, const char* v) { return ParseLoopbackAddress(v, o.source); }},
    {"--desks", true, false,
     [](DeskOptions& o, const char* v) {
         uint64_t n;
         // The address check at the end of ParseDeskOptions can reject counts that this range
         // allows.
         return ParseNumber(v, 1, 1000000, n) && ((o.desks = (uint32_t)n), true);
     }},
    {"--period", true, false,
     [](DeskOptions& o, const char* v) {
         uint64_t n;
         // The period must be at least 10 ms.
         return ParseNumber(v, 10, 3600000, n) && ((o.periodMs = (uint32_t)n), true);
     }},
    {"--count", true, false,
     [](DeskOptions& o, const char* v) {
         uint64_t n;
         return ParseNumber(v, 0, 1000000, n) && ((o.count = (uint32_t)n), true);
     }},
    {"--duration", true, false, [](DeskOptions& o, const char* v) { return ParseDuration(v, o.durationMs); }},
    {"--record", true, false, [](DeskOptions& o, const char* v) { return (o.recordPath = v), true; }},
    {"--no-announce", false, false, [](DeskOptions& o, const char*) { return (o.announce = false), true; }},
    {"--display", false, false, [](DeskOptions& o, const char*) { return (o.display = true), true; }},
    {"--password", true, false,
     [](DeskOptions& o, const char* v) { return (o.checkPassword = true), (o.password = v), true; }},
    {"--refuse", false, false, [](DeskOptions& o, const char*) { return (o.refuse = true), true; }},
    {"--no-info", false, false, [](DeskOptions& o, const char*) { return (o.noInfo = true), true; }},
    {"--variable-size", false, false, [](DeskOptions& o, const char*) { return (o.variableSize = true), true; }},
    {"--desk-word", true, false,
     [](DeskOptions& o, const char* v) {
         uint64_t n;
         return ParseNumber(v, 0, 65535, n) && ((o.deskWord = (uint16_t)n), true);
     }},
    {"--no-pings", false, false, [](DeskOptions& o, const char*) { return (o.pings = false), true; }},
    {"--silence-after", true, false,
     [](DeskOptions& o, const char* v) { return ParseNumber(v, 1, kMaxDurationMs, o.silenceAfterMs); }},
    {"--play", true, false, [](DeskOptions& o, const char* v) { return IsPlayList(v) && ((o.play = v), true); }},
    {"--demo", false, false, [](DeskOptions& o, const char*) { return (o.demo = o.display = true), true; }},
    {"--help", false, false, [](DeskOptions& o, const char*) { return (o.help = true), true; }},
};
} // namespace

bool ParseLoopbackAddress(const char* text, uint32_t& address) {
    uint32_t parts[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        uint32_t v = 0;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p, ++digits) {
            v = v * 10 + (uint32_t)(*p - '0');
            // digits counts the digits read before this one, so a fourth digit fails even behind
            // leading zeros, as in "0127"; the value check rejects "256".
            if (digits >= 3 || v > 255) {
                return false;
            }
        }
        parts[i] = v;
        // The post-increment steps past a dot only between parts; after the fourth part p stays on
        // whatever follows.
        if (i < 3 && *p++ != '.') {
            return false;
        }
    }
    if (*p || parts[0] != 127) {
        return false;
    }
    // Host order; with parts[0] fixed at 127 the shifted value fits in 32 bits.
    address = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
    return true;
}

uint32_t DeskCount(const DeskOptions& options) {
    // A desks value of 0 means the option was not given, which counts as one desk.
    return options.desks ? options.desks : 1;
}

uint32_t FirstDeskSource(const DeskOptions& options) {
    if (options.source) {
        return options.source;
    }
    // The default depends on whether --desks was given at all, not on its value.
    return options.desks ? 0x7F000002 : 0x7F000001;
}

bool ParseDeskOptions(int argc, const char* const* argv, DeskOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        // Each argument is searched in the table in turn; a value left without its option also
        // ends up reported as unknown.
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions) {
            if (strcmp(argv[i], r.name) == 0) {
                row = &r;
            }
        }
        if (!row) {
            error = std::string("unknown argument '") + argv[i] + "'";
            return false;
        }
        const char* value = nullptr;
        if (row->takesValue) {
            // A value-taking option given as the last argument has nothing left to consume.
            if (i + 1 >= argc) {
                error = std::string(row->name) + " needs a value";
                return false;
            }
            value = argv[++i];
        } else if (row->optionalNumber && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
            value = argv[++i];
        }
        if (!row->apply(options, value)) {
            // Options without a value print as empty quotes.
            error = std::string("bad value for ") + row->name + ": '" + (value ? value : "") + "'";
            return false;
        }
    }
    const uint32_t first = FirstDeskSource(options);
    if (first > kLastDeskSource || DeskCount(options) - 1 > kLastDeskSource - first) {
        error = std::to_string(DeskCount(options)) + " desks from the --source address would go beyond " +
                "127.255.255.254";
        return false;
    }
    return true;
}

// The defaults shown in parentheses match the initializers in DeskOptions.h; 258 is the deskWord
// default 0x0102.
const char* DeskUsage() {
    return "usage: testdesk [options]\n"
           "  --name TEXT         announced desk name (\"Test Desk\")\n"
           "  --tcp-port N        announced display port (8811)\n"
           "  --passworded [N]    announced passworded flag byte (1 when N is left out; default 0)\n"
           "  --udp-port N        UDP port announcements go to on 127.0.0.1 (8810)\n"
           "  --source 127.X.X.X  address announcements are sent from (127.0.0.1); with --desks, the first\n"
           "                      desk's (127.0.0.2)\n"
           "  --desks N           announce N desks, each from its own address counting up from the first and\n"
           "                      named TEXT 1 to TEXT N, spread evenly over each period (the native build:\n"
           "                      under Wine every datagram leaves from 127.0.0.1)\n"
           "  --period MS         time between announcements (1000)\n"
           "  --count N           announcements to send, 0 = until the duration ends (0)\n"
           "  --duration S|Nms    run time; the desk stops by itself after it (60)\n"
           "  --record FILE       write what the desk does and receives to FILE, one line per event\n"
           "  --no-announce       send no announcements\n"
           "  --display           take one display connection on the source address at the TCP port (0: any; the\n"
           "                      record names it) and answer it\n"
           "  --password TEXT     the password the connection request must carry (default: any)\n"
           "  --refuse            refuse the connection request (code 2)\n"
           "  --no-info           leave the information request unanswered\n"
           "  --variable-size     offer a variable-size display\n"
           "  --desk-word N       the desk word of the answers (258)\n"
           "  --no-pings          send no pings once connected\n"
           "  --silence-after MS  send nothing from MS after connecting\n"
           "  --play LIST         scripted streams once connected, comma-separated: frames, garbage, split,\n"
           "                      hostile, uploads, picture, watch, tiling\n"
           "  --demo              show the demonstration desk page on every display connection and take one\n"
           "                      connection after another (implies --display)\n";
}
