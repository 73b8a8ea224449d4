/*
 * Reads the input as a lockstep script and applies its events to the clients.
 */
#include <cstdint>
#include <cstdlib>

#include "base/bytes/byte_reader.h"
#include "engine/services/lockstep/script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LockstepScriptReader reader{.path = "script", .text = AsText({data, size})};
    LockstepScript script;
    const bool ok = Lockstep_ReadScript(reader, script);
    // Success must come without an error text, and failure with one.
    if (ok != reader.error.empty()) std::abort();

    std::vector<ScriptedInput> inputs(script.clients.size());
    // Nothing catches the exception that at() throws for an unknown client.
    for (const InputEvent& event : script.inputs) event.ApplyTo(inputs.at(event.client));
    return 0;
}
