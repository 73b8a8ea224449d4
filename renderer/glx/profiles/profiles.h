#pragma once

#include <optional>
#include <string_view>

// Named sets of values for the cvars that switch the GLx paths and the older post-processing chain.

enum class GLxProfile { kOff, kRc, kStress, kCount };

/// For a known name in any case, among them the other names of each profile.
std::optional<GLxProfile> GLX_ParseProfileName(std::string_view text);
const char* GLX_ProfileName(GLxProfile profile);

/// Sets every cvar of the profile. `writeProfileCvar` also names it in r_glxProfile.
void GLX_ApplyProfile(GLxProfile profile, bool writeProfileCvar, bool atStartup);
bool GLX_ProfileMatches(GLxProfile profile);
/// The profile whose values all cvars have, or "custom".
const char* GLX_ActiveProfileName();
/// The text of r_glxProfile, or "manual" when it names none.
const char* GLX_StartupProfileText();

void GLX_ProfileRegisterCvars();
/// What r_glxProfile names, as the renderer registers its cvars.
void GLX_ApplyStartupProfile();

void GLX_PrintProfileStatus();
void GLX_PrintProfileUsage();
void GLX_ProfileCommand();
