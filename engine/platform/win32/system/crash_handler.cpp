#include <windows.h>

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "engine/common/error.h"
#include "engine/platform/system.h"
#include "engine/platform/system/crash.h"

namespace {

struct ExceptionName {
    DWORD code;
    const char* name;
};
constexpr ExceptionName kExceptionNames[] = {
    {EXCEPTION_GUARD_PAGE, "GUARD_PAGE"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "DATATYPE_MISALIGNMENT"},
    {EXCEPTION_ACCESS_VIOLATION, "ACCESS_VIOLATION"},
    {EXCEPTION_IN_PAGE_ERROR, "IN_PAGE_ERROR"},
    {EXCEPTION_INVALID_HANDLE, "INVALID_HANDLE"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "ILLEGAL_INSTRUCTION"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "NONCONTINUABLE_EXCEPTION"},
    {EXCEPTION_INVALID_DISPOSITION, "INVALID_DISPOSITION"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "ARRAY_BOUNDS_EXCEEDED"},
    {EXCEPTION_PRIV_INSTRUCTION, "PRIV_INSTRUCTION"},
    {EXCEPTION_STACK_OVERFLOW, "STACK_OVERFLOW"},
};

DWORD mainThread;
const char* description;

const char* Sys_ExceptionCodeName(DWORD code) {
    for (const ExceptionName& known : kExceptionNames) {
        if (known.code == code) return known.name;
    }
    static char digits[16];
    B_Format(digits, "0x%08lX", code);
    return digits;
}

const char* Describe(const EXCEPTION_RECORD& exception) {
    constexpr DWORD kByAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    HMODULE module = nullptr;
    char path[kMaxSystemPath] = "";
    if (GetModuleHandleExA(kByAddress, static_cast<const char*>(exception.ExceptionAddress), &module)) {
        GetModuleFileNameA(module, path, sizeof(path) - 1);
    }
    return Sys_DescribeCrash(Sys_ExceptionCodeName(exception.ExceptionCode), exception.ExceptionAddress, path, module);
}

void RaiseCrashError() { Com_RaiseCrashError(description); }

/// Makes the thread go on as though the faulting instruction had called RaiseCrashError. Leaving the filter in the
/// ordinary way lets the system finish its own handling of the exception first.
void ResumeInRaiseCrashError(CONTEXT& context) {
    constexpr uintptr_t kStackAlignment = 16;
    constexpr uintptr_t kCallerRoom = 64;
#if defined(_WIN64)
    DWORD64& stack = context.Rsp;
    context.Rip = reinterpret_cast<uintptr_t>(RaiseCrashError);
#else
    DWORD& stack = context.Esp;
    context.Eip = reinterpret_cast<uintptr_t>(RaiseCrashError);
#endif
    stack = ((stack - kCallerRoom) & ~(kStackAlignment - 1)) - sizeof(void*);
}

LONG WINAPI Sys_ExceptionFilter(EXCEPTION_POINTERS* pointers) {
    Sys_PrepareDisplayForCrash();
    const EXCEPTION_RECORD& exception = *pointers->ExceptionRecord;
    if (exception.ExceptionCode == EXCEPTION_BREAKPOINT) return EXCEPTION_EXECUTE_HANDLER;

    description = Describe(exception);
    if (GetCurrentThreadId() != mainThread) {
        // Only the main thread has a frame to give up, and only it may touch the console window.
        Sys_WriteStdHandle(StdHandle::kError, description);
        Sys_WriteStdHandle(StdHandle::kError, "\n");
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (exception.ExceptionFlags & EXCEPTION_NONCONTINUABLE) RaiseCrashError();
    ResumeInRaiseCrashError(*pointers->ContextRecord);
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void Sys_InstallCrashHandler() {
    // Room for the filter when the exception is that the stack is full.
    ULONG reserve = 64 << 10;
    SetThreadStackGuarantee(&reserve);
    mainThread = GetCurrentThreadId();
    SetUnhandledExceptionFilter(Sys_ExceptionFilter);
}
