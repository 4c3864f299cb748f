// Other processes for the benchmark drivers under Wine: their CPU time, and another build's folder.
#pragma once

#include "framework/WinTypes.h"

#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The CPU time, user and kernel, that the process with this id has used so far, in milliseconds (in steps of the
// system's clock tick); -1 when it is not listed. Read from the system's process list: Wine 8's GetProcessTimes
// gives every process but the caller zero.
inline double ProcessCpuMs(DWORD processId) {
    typedef LONG(WINAPI * QueryFn)(ULONG, PVOID, ULONG, PULONG);
    static const QueryFn query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    const ULONG kProcessList = 5;             // SystemProcessInformation
    const LONG kTooSmall = (LONG)0xC0000004L; // STATUS_INFO_LENGTH_MISMATCH
    std::vector<BYTE> buffer(1 << 16);
    LONG status = kTooSmall;
    for (int tries = 0; query && status == kTooSmall && tries < 5; ++tries) {
        ULONG needed = 0;
        status = query(kProcessList, buffer.data(), (ULONG)buffer.size(), &needed);
        if (status == kTooSmall) {
            buffer.resize(std::max<size_t>(needed, buffer.size() * 2));
        }
    }
    if (!query || status != 0) {
        return -1;
    }
    for (size_t at = 0;;) {
        const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
        if ((DWORD)(ULONG_PTR)p->UniqueProcessId == processId) {
            return (double)(p->UserTime.QuadPart + p->KernelTime.QuadPart) / 1e4;
        }
        if (!p->NextEntryOffset || at + p->NextEntryOffset + sizeof *p > buffer.size()) {
            return -1;
        }
        at += p->NextEntryOffset;
    }
}

// The options of a driver that can measure another build's program beside this one's: --rounds N (1 to
// maxRounds; rounds keeps its default otherwise) and --before DIR, another build's bin folder, which the environment
// variable TAVLO_BENCH_BEFORE names when the option does not (for `make bench`). false, with the usage printed, for
// anything else.
inline bool ReadRoundsAndBefore(int argc, char** argv, const char* driver, int maxRounds, int& rounds,
                                std::string& before) {
    before = getenv("TAVLO_BENCH_BEFORE") ? getenv("TAVLO_BENCH_BEFORE") : "";
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::min(maxRounds, atoi(argv[++i])));
        } else if (strcmp(argv[i], "--before") == 0 && i + 1 < argc) {
            before = argv[++i];
        } else {
            printf("usage: %s [--rounds N] [--before BIN_FOLDER]\n", driver);
            return false;
        }
    }
    return true;
}

// A folder as Windows names it, with a trailing backslash: a Unix path names it under Wine's Z: drive.
inline std::string WindowsFolder(std::string path) {
    if (!path.empty() && path[0] == '/') {
        path = "Z:" + path;
    }
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!path.empty() && path.back() != '\\') {
        path += '\\';
    }
    return path;
}
