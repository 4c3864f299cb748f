// One Remove of a hand-added desk under Wine, as the operator meets it: the program's main dialog on the desk list
// page, started on a profile that holds 50, 200 or 1100 manual desks; a row in the middle is selected and the
// Remove button clicked, and the wall time until the click's handler returns (the record gone, the section saved)
// is the best of three Removes in a row. Add saves the same way once its dialog has closed. The floor is one
// profile write of the same bytes in the same run: the section as the last Remove left it, read back and written
// again with one WritePrivateProfileSection on the same file. Beside it, the start's load of the same desks (one
// profile read per key) against one read of the whole section.
//
// Measured under Wine 8.0 in a virtual machine, x86_64, 8 cores shared (load 10 to 19), AMD EPYC, RelWithDebInfo,
// on 2026-12-15; before (every save wrote each key with a call of its own, and each call rewrote the file) and
// after (one write of the whole section), in turn, two runs each:
//   one Remove among   50 desks: before  97 / 164 ms (122x / 221x the floor), after 2.2 / 1.9 ms (1.9x / 2.4x)
//   one Remove among  200 desks: before 540 / 656 ms (210x / 213x),           after 4.0 / 4.5 ms (1.4x / 1.5x)
//   one Remove among 1100 desks: before 5.5 / 10.4 s (221x / 243x),           after  38 /  34 ms (1.1x / 1.3x)
// The load at start is unchanged: 65-81 ms, 353-416 ms and 3.2-3.4 s at 50, 200 and 1100 desks, 77x to 780x one
// read of the whole section (0.7 to 12 ms): a read of one key takes about 0.3 ms at 50 desks, 0.7 ms at 1100.
#include "app/ManualEntries.h"
#include "app/win32/AppProfileStore.h"
#include "app/win32/MainDlg.h"
#include "bench/win32/BenchClock.h"
#include "framework/win32/Afx.h"
#include "resources/resource.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
const int kSizes[] = {50, 200, 1100};
const int kRemoves = 3;
const char* const kSection = "Manual Entries";

void PumpPending() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// A profile as a save leaves it: that many entries, then "Count".
bool WriteProfile(const char* path, int desks) {
    std::string text = "[Manual Entries]\r\n";
    for (int i = 0; i < desks; ++i) {
        const std::string n = std::to_string(i);
        text += n + "_Name=Desk " + n + "\r\n" + n + "_Address=10.0." + std::to_string(i / 256) + "." +
                std::to_string(i % 256) + "\r\n" + n + "_Port=8811\r\n" + n + "_Passworded=" + std::to_string(i % 2) +
                "\r\n";
    }
    text += "Count=" + std::to_string(desks) + "\r\n";
    FILE* f = fopen(path, "wb");
    if (!f) {
        return false;
    }
    const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && written;
}

// The section as the profile call reads it: "key=value" strings, each ended by a NUL, the list by another.
std::vector<char> ReadSection(const char* path) {
    std::vector<char> section;
    for (DWORD size = 1 << 16; size <= 1u << 26; size *= 2) {
        section.assign(size, '\0');
        if (::GetPrivateProfileSectionA(kSection, section.data(), size, path) < size - 2) {
            break;
        }
    }
    return section;
}

struct Result {
    bool ok = false;
    double removeMs = 1e300, writeFloorMs = 1e300; // one Remove; one section write of the same bytes
    double loadMs = 0, readFloorMs = 0;            // the start's load; one read of the whole section
};

// Selects row `row` alone and clicks Remove; the wall time of the click's handler.
double ClickRemove(CWnd* page, int row) {
    HWND list = ::GetDlgItem(page->m_hWnd, IDC_DESK_LIST);
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
    item.state = LVIS_SELECTED;
    ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
    PumpPending();
    const double start = BenchNow();
    ::SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REMOVE, BN_CLICKED),
                   (LPARAM)::GetDlgItem(page->m_hWnd, IDC_REMOVE));
    const double ms = BenchNow() - start;
    PumpPending();
    return ms;
}

Result Measure(int desks) {
    Result r;
    char folder[MAX_PATH] = {}, path[MAX_PATH] = {};
    if (!::GetTempPathA(MAX_PATH, folder) || !::GetTempFileNameA(folder, "tvm", 0, path) ||
        !WriteProfile(path, desks)) {
        return r;
    }
    CWinApp app("TavloEntriesBench");
    app.SetProfilePath(path);
    {
        CAppProfileStore profile;
        CRemoteListenerCore listener;
        double start = BenchNow();
        LoadManualEntries(profile, listener);
        r.loadMs = BenchNow() - start;
        start = BenchNow();
        r.ok = ReadSection(path).size() > 2 && listener.GetDeskList().GetCount() == desks;
        r.readFloorMs = BenchNow() - start;
    }
    CMainDlg* dialog = new CMainDlg(nullptr, 0);
    app.m_pMainWnd = dialog;
    CWnd* page = nullptr;
    if (r.ok && dialog->Create(IDD_MAIN_DIALOG)) {
        dialog->ShowWindow(SW_SHOW);
        PumpPending();
        page = dialog->GetPage(PAGE_SELECT_DESK);
    }
    r.ok = page && dialog->GetListener().GetDeskList().GetCount() == desks;
    for (int i = 1; r.ok && i <= kRemoves; ++i) {
        r.removeMs = std::min(r.removeMs, ClickRemove(page, desks / 2));
        r.ok = dialog->GetListener().GetDeskList().GetCount() == desks - i &&
               ::GetPrivateProfileIntA(kSection, "Count", -1, path) == (UINT)(desks - i);
    }
    // The section as the last Remove wrote it, written again in one call.
    const std::vector<char> section = ReadSection(path);
    for (int i = 0; r.ok && i < kRemoves; ++i) {
        const double start = BenchNow();
        r.ok = ::WritePrivateProfileSectionA(kSection, section.data(), path) != FALSE;
        r.writeFloorMs = std::min(r.writeFloorMs, BenchNow() - start);
    }
    r.ok = r.ok && ::GetPrivateProfileIntA(kSection, "Count", -1, path) == (UINT)(desks - kRemoves);
    if (dialog->m_hWnd) {
        dialog->DestroyWindow();
    }
    delete dialog;
    app.m_pMainWnd = nullptr;
    ::DeleteFileA(path);
    return r;
}
} // namespace

int main() {
    if (!AfxSocketInit() || !AfxInitRichEdit()) {
        printf("manual entries: cannot start the program's dialog\n");
        return 1;
    }
    for (int desks : kSizes) {
        const Result r = Measure(desks);
        if (!r.ok) {
            printf("manual entries, %d desks: not measured (the page or the profile did not follow)\n", desks);
            continue;
        }
        printf("manual entries, one Remove among %d desks: %.2f ms, floor (one section write of the same bytes) "
               "%.2f ms: %.1fx the floor\n",
               desks, r.removeMs, r.writeFloorMs, r.removeMs / r.writeFloorMs);
        printf("manual entries, loading %d desks at start: %.2f ms, floor (one read of the whole section) %.2f ms: "
               "%.0fx the floor\n",
               desks, r.loadMs, r.readFloorMs, r.loadMs / r.readFloorMs);
        fflush(stdout);
    }
    return 0;
}
