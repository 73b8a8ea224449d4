#pragma once

#include <cstdint>
#include <span>

// Services that newer engines offer by name. Without them these do nothing.

void G_ForgetExtensions();
/// Looks for the services, once after they were forgotten.
void G_ExtensionProbe();
/// False when the engine does not know the name.
bool G_ExtensionValue(std::span<char> out, const char* name);

bool G_StatsExtensionsReady();
void G_StatsEventSend(uint64_t account, const char* eventName, const char* json);
void G_StatsReportSend(const char* json);
