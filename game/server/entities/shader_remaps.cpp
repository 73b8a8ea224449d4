/*
 * Keeps a list of shader replacements with at most one entry for each old name, ignoring case;
 * adding a name again overwrites its entry.
 */
#include "game/server/entities/shader_remaps.h"

#include "base/fixed_vector.h"
#include "base/text/path.h"
#include "base/text/text.h"

namespace {

constexpr size_t kMaxShaderRemaps = 128;

struct ShaderRemap {
    char oldName[kMaxGamePath];
    char newName[kMaxGamePath];
    float timeOffset;
};

FixedVector<ShaderRemap, kMaxShaderRemaps> remaps;

}  // namespace

void G_AddShaderRemap(std::string_view oldName, std::string_view newName, float timeOffset) {
    ShaderRemap added = {.timeOffset = timeOffset};
    B_strncpyz(added.oldName, oldName);
    B_strncpyz(added.newName, newName);
    for (ShaderRemap& remap : remaps) {
        // Compares the stored form of the name, so one that was cut to fit still matches its
        // entry.
        if (B_SameTextNoCase(remap.oldName, added.oldName)) {
            remap = added;
            return;
        }
    }
    remaps.push_back(added);
}

void G_ClearShaderRemaps() { remaps.clear(); }
