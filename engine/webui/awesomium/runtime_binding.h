#pragma once

#include <cstdint>

#include "abi/webui/runtime_api.h"

// Binding the web runtime's functions, and the strings that it hands back.

/// Looks each export up in table order; on failure `missing` names the first that is not there.
bool WebRuntime_BindExports(void* library, WebRuntimeApi& api, const char*& missing);

/// Registered with the runtime once bound. Each thread has its own buffers, used in turn.
const char16_t* ZARN_WEB_RUNTIME_CALL AwesomiumStringCallback(const char16_t* units, int32_t length);
/// The flags of the calling thread's last string: whether one was given, and whether it was cut.
void AwesomiumString_ClearFlags();
bool AwesomiumString_Given();
bool AwesomiumString_Cut();
inline constexpr int32_t kAwesomiumStringUnits = 4096;

/// Whether ZARN_WEBUI_VERBOSE_LOG asks for the runtime's whole log.
bool WebRuntime_VerboseLogging();

/// The key-message data word for a key event that came without one.
uint32_t WebRuntime_KeyData(AweKeyMessage message, uint32_t virtualKey);
