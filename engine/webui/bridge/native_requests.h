#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/webui/backend/backend.h"

// The requests that the page queues for the engine: pulled a few a frame, decoded from their envelope, and
// dispatched by kind. A request is its kind, a line feed and its payload, in UTF-8.

inline constexpr int kNativeRequestKindBytes = 64;
/// The longest request, in UTF-8 with its terminator.
inline constexpr int kNativeRequestBytes = 1024;

/// Runs the payload of one kind of request.
using NativeRequestHandler = void (*)(std::string_view payload);
struct NativeRequestKind {
    const char* kind;
    NativeRequestHandler handler;
};

struct NativeRequestDecode {
    zarn::webui::WebBackendResult result;
    bool hasRequest = false;
};

/// True only when a request was pulled; it may be empty.
bool CL_WebHost_PullNativeRequest(char* dst, int dstSize);
NativeRequestDecode CL_WebHost_DecodeNativeRequest(std::string_view envelope, char* dst, size_t dstSize);
/// Once a host frame.
void CL_WebHost_DrainNativeRequests();
void CL_WebHost_DispatchNativeRequest(std::string_view request);
/// False when the kind is not a social one; true otherwise, whatever the outcome.
bool CL_WebHost_DispatchSocialRequest(std::string_view kind, std::string_view payload);
/// Tells the page that a request could not be carried out. Returns false.
bool CL_WebHost_PublishUnsupported(const char* method, const char* payload);
bool CL_WebHost_OverlayToUser(const char* dialog, const char* steamIdText);
/// Decimal, 1 to 20 digits, not overflowing and not 0.
bool CL_WebHost_ParseSteamId(std::string_view text, uint64_t& out);
/// "host\nport" as an address text with its port.
bool CL_WebHost_ParseHostPort(std::string_view text, char* dst, size_t size);
bool CL_WebHost_SafeHomeFileExists(const char* path);
