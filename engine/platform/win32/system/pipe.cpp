#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <map>

#include "engine/platform/system.h"

namespace {

std::map<std::FILE*, HANDLE> readers;

/// Quoted so that the C runtime of the other program splits the line into the same arguments.
std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        line += line.empty() ? "\"" : " \"";
        size_t backslashes = 0;
        for (const char c : argument) {
            if (c == '"') line.append(backslashes + 1, '\\');
            backslashes = c == '\\' ? backslashes + 1 : 0;
            line += c;
        }
        line.append(backslashes, '\\');
        line += '"';
    }
    return line;
}

/// Null when the program did not start.
HANDLE Spawn(const std::vector<std::string>& arguments, HANDLE input, const std::string& logPath) {
    SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
    const HANDLE log = CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return nullptr;
    SetHandleInformation(input, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = startup.hStdError = log;
    PROCESS_INFORMATION process = {};
    std::string line = JoinArguments(arguments);
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                       &process)) {
        CloseHandle(process.hThread);
    }
    CloseHandle(log);
    return process.hProcess;
}

}  // namespace

std::FILE* Sys_OpenPipe(const std::vector<std::string>& arguments, const std::string& logPath) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return nullptr;
    const HANDLE process = Spawn(arguments, readEnd, logPath);
    CloseHandle(readEnd);
    std::FILE* stream =
        process ? _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_BINARY), "wb") : nullptr;
    if (stream) {
        readers[stream] = process;
    } else {
        CloseHandle(writeEnd);
        if (process) CloseHandle(process);
    }
    return stream;
}

bool Sys_ClosePipe(std::FILE* pipe) {
    const HANDLE process = readers.extract(pipe).mapped();
    const bool flushed = std::fclose(pipe) == 0;
    DWORD status = 1;
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    return flushed && status == 0;
}
