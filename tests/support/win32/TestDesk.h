// Starts the Windows build of the test desk, testdesk.exe from the test executable's own folder (Wine starts a
// Linux binary too but gives no process handle for it), and ends it when the object goes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

class CTestDeskProcess {
public:
    CTestDeskProcess() = default;
    ~CTestDeskProcess();
    CTestDeskProcess(const CTestDeskProcess&) = delete;
    CTestDeskProcess& operator=(const CTestDeskProcess&) = delete;

    // arguments: the command line after the program name, quoted as the desk should see it.
    bool Start(const std::string& arguments);
    // The system's error code when Start failed to create the process, else 0.
    DWORD StartError() const { return m_startError; }
    // true when the desk ended within timeoutMs; its exit code goes to exitCode.
    bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);

private:
    PROCESS_INFORMATION m_process = {};
    DWORD m_startError = 0;
};

// Starts the native (Linux) build of the test desk, named by TAVLO_NATIVE_TESTDESK, with the arguments; it can send
// from loopback addresses other than 127.0.0.1, which a Wine process cannot. Wine starts a Linux program through
// CreateProcess but gives no handle for it, so the arguments must end it (--count, --duration). false when no
// native desk is named or it cannot be started.
bool StartNativeTestDesk(const std::string& arguments);

// The folder of the running executable, with a trailing backslash.
std::string TestExecutableFolder();
// A file name in the temporary folder that no other test uses; the file is removed when the object goes.
class CTempFile {
public:
    explicit CTempFile(const char* prefix);
    ~CTempFile();
    const std::string& Path() const { return m_path; }
    // The whole file as text (empty when it cannot be read).
    std::string Read() const;

private:
    std::string m_path;
};

// Starts a desk that serves one display on a port the system picks, without announcing, and records what it
// receives in file (options go before --record); waits at most 20 s, pumping the thread's messages, for the port
// it reports. 0 when it did not start or never listened.
WORD StartRecordingDesk(CTestDeskProcess& desk, const CTempFile& file, const std::string& options);
// The lines of a desk's record file so far that start with prefix (every line for ""), in order.
std::vector<std::string> RecordLines(const CTempFile* file, const std::string& prefix = "");
// The rest of the first record line that starts with prefix, or "".
std::string RecordField(const CTempFile* file, const std::string& prefix);
// The display port a desk reports in its record ("listening N"), waiting for it at most timeoutMs while pumping the
// thread's messages; "" when it never came.
std::string WaitDeskPort(const CTempFile& file, DWORD timeoutMs = 20000);

} // namespace testsupport
