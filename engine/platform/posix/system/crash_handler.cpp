#include <dlfcn.h>
#include <ucontext.h>
#include <unistd.h>

#include <csignal>

#include "engine/common/error.h"
#include "engine/platform/system/crash.h"

namespace {

struct Fault {
    int signal;
    const char* name;
};
constexpr Fault kFaults[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}};

/// The fault may be that the ordinary stack is full.
alignas(16) char handlerStack[256 << 10];

const void* FaultingInstruction([[maybe_unused]] const ucontext_t& context, [[maybe_unused]] const siginfo_t& info) {
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(context.uc_mcontext.gregs[REG_RIP]);
#else
    return info.si_addr;
#endif
}

void OnFault(int signal, siginfo_t* info, void* context) {
    // Only the main thread has a recovery point. Anywhere else the fault recurs, and ends the process.
    if (gettid() != getpid()) return static_cast<void>(std::signal(signal, SIG_DFL));

    Sys_PrepareDisplayForCrash();
    const void* address = FaultingInstruction(*static_cast<ucontext_t*>(context), *info);
    Dl_info module{};
    const char* modulePath = dladdr(address, &module) ? module.dli_fname : "";
    for (const Fault& fault : kFaults) {
        if (fault.signal == signal)
            Com_RaiseCrashError(Sys_DescribeCrash(fault.name, address, modulePath, module.dli_fbase));
    }
}

}  // namespace

void Sys_InstallCrashHandler() {
    // A sanitizer that is already listening has more to say than we have.
    struct sigaction present {};
    if (sigaction(SIGSEGV, nullptr, &present) != 0 || present.sa_handler != SIG_DFL) return;

    const stack_t stack{.ss_sp = handlerStack, .ss_flags = 0, .ss_size = sizeof(handlerStack)};
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (const Fault& fault : kFaults) sigaction(fault.signal, &action, nullptr);
}
