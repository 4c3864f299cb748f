/*
 * Starts and ends test desk processes and reads the record file that a recording desk writes.
 * StartRecordingDesk starts testdesk.exe with a CTempFile path on its command line. WaitDeskPort
 * then polls that file through RecordField and RecordLines, pumping messages, until a "listening "
 * line gives the port. CTestDeskProcess owns its process and thread handles from Start until it is
 * destroyed, while StartNativeTestDesk keeps none. CTempFile reserves a unique temporary name and
 * deletes the file when it goes.
 */
#include "TestDesk.h"

#include "MessagePump.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace testsupport {

CTestDeskProcess::~CTestDeskProcess() {
    if (m_process.hProcess) {
        // A desk still running is terminated with exit code 1 and given up to 5 s to end; one that
        // has ended already only has its handles closed.
        if (::WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(m_process.hProcess, 1);
            ::WaitForSingleObject(m_process.hProcess, 5000);
        }
        ::CloseHandle(m_process.hProcess);
        ::CloseHandle(m_process.hThread);
    }
}

bool CTestDeskProcess::Start(const std::string& arguments) {
    // A second Start on the same object is refused, so the first process's handles are never
    // overwritten.
    if (m_process.hProcess) {
        return false;
    }
    std::string program = TestExecutableFolder() + "testdesk.exe";
    std::string commandLine = "\"" + program + "\" " + arguments;
    // CreateProcessA takes the command line as a writable char*, so it gets a null-terminated
    // copy.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!::CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &m_process)) {
        // Kept for StartError; a later successful Start resets it to 0.
        m_startError = ::GetLastError();
        return false;
    }
    m_startError = 0;
    return true;
}

bool CTestDeskProcess::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
    // Returns false both when the desk was never started and when it is still running at the
    // time-out; exitCode is written only on true.
    if (!m_process.hProcess || ::WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        return false;
    }
    if (exitCode) {
        ::GetExitCodeProcess(m_process.hProcess, exitCode);
    }
    return true;
}

bool StartNativeTestDesk(const std::string& arguments) {
    const char* desk = getenv("TAVLO_NATIVE_TESTDESK");
    if (!desk || !*desk) {
        return false;
    }
    std::string command = std::string("\"") + desk + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // With no application name, the system takes the program from the quoted first token of the
    // command.
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    // The handles are closed at once, so nothing here can wait for this desk or end it.
    if (process.hProcess) {
        ::CloseHandle(process.hProcess);
    }
    if (process.hThread) {
        ::CloseHandle(process.hThread);
    }
    return true;
}

std::string TestExecutableFolder() {
    char path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // On truncation (length == MAX_PATH) the path is treated as empty, so the function returns ""
    // and Start then names plain "testdesk.exe".
    std::string folder(path, length < MAX_PATH ? length : 0);
    size_t slash = folder.find_last_of("\\/");
    // "C:\b\bin\t.exe" gives "C:\b\bin\".
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

CTempFile::CTempFile(const char* prefix) {
    char folder[MAX_PATH] = {}, name[MAX_PATH] = {};
    // With 0 as the unique number, GetTempFileNameA creates the empty file to reserve the name. On
    // failure m_path stays empty and the destructor deletes nothing.
    if (::GetTempPathA(MAX_PATH, folder) && ::GetTempFileNameA(folder, prefix, 0, name)) {
        m_path = name;
    }
}

CTempFile::~CTempFile() {
    if (!m_path.empty()) {
        ::DeleteFileA(m_path.c_str());
    }
}

std::string CTempFile::Read() const {
    std::string text;
    FILE* file = fopen(m_path.c_str(), "rb");
    if (!file) {
        return text;
    }
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, n);
    }
    fclose(file);
    return text;
}

WORD StartRecordingDesk(CTestDeskProcess& desk, const CTempFile& file, const std::string& options) {
    // Port 0 lets the system choose the port, and --duration 60 bounds the desk's life. The path
    // is quoted in case it holds spaces.
    if (file.Path().empty() || !desk.Start("--display --tcp-port 0 --no-announce --duration 60 " + options +
                                           " --record \"" + file.Path() + "\"")) {
        return 0;
    }
    // strtoul of "" gives 0, so a desk that never reported listening yields 0.
    return (WORD)strtoul(WaitDeskPort(file).c_str(), nullptr, 10);
}

std::string WaitDeskPort(const CTempFile& file, DWORD timeoutMs) {
    std::string port;
    // Each poll assigns to port, so on return it holds the last read: the value once found, or ""
    // at the time-out.
    PumpUntil([&] { return (port = RecordField(&file, "listening ")) != ""; }, timeoutMs);
    return port;
}

std::vector<std::string> RecordLines(const CTempFile* file, const std::string& prefix) {
    std::vector<std::string> lines;
    // A null file reads as empty text, giving no lines.
    std::istringstream in(file ? file->Read() : std::string());
    std::string line;
    while (std::getline(in, line)) {
        // Matches lines that begin with prefix. An empty prefix matches every line, and a line
        // shorter than prefix never matches.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string RecordField(const CTempFile* file, const std::string& prefix) {
    const std::vector<std::string> lines = RecordLines(file, prefix);
    // "listening 51234" with prefix "listening " gives "51234".
    return lines.empty() ? std::string() : lines.front().substr(prefix.size());
}

} // namespace testsupport
