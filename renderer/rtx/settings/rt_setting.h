#pragma once

// The tracing code reads its settings where it uses them, by name; a setting that is not registered (another
// module registered the settings, or none did) reads as the caller's fallback.

/// The setting's value, or `fallback` when it does not exist.
float rtx_setting_float(const char* name, float fallback);
/// As rtx_setting_float, raised to `minimum`.
float rtx_setting_at_least(const char* name, float minimum, float fallback);
/// The setting's integer value, or `fallback` when it does not exist.
int rtx_setting_int(const char* name, int fallback);
/// Whether the setting exists and is not 0.
bool rtx_setting_on(const char* name);
