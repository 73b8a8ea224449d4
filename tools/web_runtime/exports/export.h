#pragma once

#include <type_traits>

#include "abi/webui/runtime_api.h"

/// Declares one of the runtime's exported functions with the type that the engine's table gives its member, under
/// the export name that the engine looks up (written with the mark that ELF allows in place of "@").
#define WEB_RUNTIME_EXPORT(member, function, exportName)                                                     \
    extern "C" __attribute__((visibility("default"))) std::remove_pointer_t<decltype(WebRuntimeApi::member)> \
        function __asm__(exportName)
