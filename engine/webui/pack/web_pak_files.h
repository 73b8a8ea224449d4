#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/webui/pack/web_pak.h"

// Files of the system for the web packs.

/// Reads a whole file of at most `maxBytes`; false when it is missing, larger, or reads short.
bool WebPak_ReadSystemFile(const char* path, uint32_t maxBytes, std::vector<uint8_t>& bytes);
bool WebPak_CopyFileToZone(const std::vector<uint8_t>& bytes, WebPakFile& out);

/// `directory`, the system's separator unless it already ends in one, and `name`.
std::string WebPak_JoinPath(std::string_view directory, std::string_view name);
