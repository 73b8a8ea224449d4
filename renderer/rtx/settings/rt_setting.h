#pragma once

#include <array>
#include <string>
#include <string_view>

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

/// The text of a setting, or "" when it does not exist.
std::string_view rtx_setting_text(const char* name);

/// Tells when any of a group of settings changed since it last looked. The first look only learns the values.
/// The names must be NUL-terminated (literals).
template <size_t N>
class RtSettingWatch {
public:
    explicit RtSettingWatch(const std::array<std::string_view, N>& names) : names_(names) {}

    bool Changed() {
        bool changed = false;
        for (size_t i = 0; i < N; ++i) {
            const std::string_view now = rtx_setting_text(names_[i].data());
            if (known_ && now != seen_[i]) changed = true;
            seen_[i].assign(now);
        }
        known_ = true;
        return changed;
    }

private:
    const std::array<std::string_view, N>& names_;
    std::array<std::string, N> seen_{};
    bool known_ = false;
};
