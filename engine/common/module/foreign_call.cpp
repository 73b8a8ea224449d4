/*
 * Carries engine errors past the frames of a foreign module, which an exception must not cross.
 * VM_CallForeign sets a jump point and makes its frame the innermost one. The module's system
 * calls come in through VM_LegacySystemCall to Serve, which catches an error, stores it and jumps
 * to that point, where it is thrown again or passed on outwards.
 */
#include "engine/common/module/foreign_call.h"

#include <csetjmp>
#include <cstdarg>

#include "base/scope_exit.h"
#include "engine/common/error.h"

namespace {

struct ForeignCall {
    const vm_instance_t* instance;
    std::jmp_buf exit;
};

ForeignCall* innermost;
EngineError carriedError;

[[noreturn]] void JumpOut(const EngineError& error) {
    carriedError = error;
    std::longjmp(innermost->exit, 1);
}

/// The engine's own frames are unwound properly; only the module's are jumped over.
intptr_t Serve(intptr_t* words) {
    try {
        // With no escape set, an error in the system call is thrown as an exception and unwinds
        // the engine's frames up to the catch below.
        const ErrorEscape escape = Com_SetErrorEscape(nullptr);
        const intptr_t result = innermost->instance->systemCall(words);
        Com_SetErrorEscape(escape);
        return result;
    } catch (const EngineError& error) {
        carriedError = error;
    }
    // Jumps only after the handler has ended, so the caught exception has been released properly.
    std::longjmp(innermost->exit, 1);
}

}  // namespace

intptr_t VM_CallForeign(const vm_instance_t& instance,
                        intptr_t (*call)(const vm_instance_t&, int, const CallArguments&), int number,
                        const CallArguments& arguments) {
    ForeignCall frame{&instance};
    ForeignCall* const outer = innermost;
    const ErrorEscape outerEscape = Com_SetErrorEscape(JumpOut);
    const ScopeExit leave([=] {
        innermost = outer;
        Com_SetErrorEscape(outerEscape);
    });
    innermost = &frame;
    // `outer` and `outerEscape` don't change after setjmp, so they still hold their values when a
    // jump returns here.
    if (setjmp(frame.exit) == 0) return call(instance, number, arguments);

    if (!outerEscape) throw carriedError;
    // JumpOut goes to the innermost frame, which would still be this one without the change.
    innermost = outer;
    JumpOut(carriedError);
}

// The caller does not say how many words it passes, so this reads past them, into its frame.
[[gnu::no_sanitize_address]] intptr_t VM_LegacySystemCall(intptr_t number, ...) {
    intptr_t words[kMaxSystemCallWords] = {number};
    va_list arguments;
    va_start(arguments, number);
    for (int i = 1; i < kMaxSystemCallWords; ++i) words[i] = va_arg(arguments, intptr_t);
    va_end(arguments);
    return innermost ? Serve(words) : -1;
}

void VM_AbandonForeignCalls() { innermost = nullptr; }
