/*
 * Loads the models, skins, animations, icon and sounds that a client's chosen looks call for.
 * CG_LoadClientMedia is the way in: it gathers the names into an Outfit, and each loading step
 * turns them into paths, trying several folders from the most specific to the most general. The
 * steps write straight into the client's record and stop at the first that fails, after which the
 * default model is loaded over whatever was left there. If that fails too, the game aborts. Sounds
 * and the flag tag come last, since they depend on which model was loaded.
 */
#include "game/client/players/model_files.h"

#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/animation_file.h"
#include "game/client/players/model_choice.h"
#include "game/client/players/players.h"
#include "game/client/settings/cvars.h"

namespace {

/// Under "models/players/".
constexpr const char* kBodyFolders[] = {"", "characters/"};
// The order matters: a loose head skips the first entry and is looked for only under "heads/".
constexpr const char* kHeadFolders[] = {"", "heads/"};
/// Marks the name of a head that belongs to no body.
constexpr char kLooseHeadMark = '*';
constexpr char kVertexLightCvar[] = "r_vertexlight";

using Path = char[kMaxGamePath];

/// The names to load a player by.
struct Outfit {
    // The names are borrowed from the client's record, from constants or from a caller's buffer,
    // so an Outfit must not outlive the load it was made for.
    const char* model;
    const char* skin;
    const char* head;
    const char* headSkin;
    const char* teamFolder;  ///< With its slash; empty outside team games.
    bool forcedColours;
};

const char* DefaultTeamFolder(int team) { return team == kTeamBlue ? "Kelmirs/" : "Vodrels/"; }

/// The last part of a skin's file name. `otherTeams` is for a team game's players who are not on a team.
const char* TeamWord(const ClientInfo& info, const Outfit& outfit, const char* skin, const char* otherTeams) {
    // The tinted skin is the same for every team, because its colours are applied separately.
    if (outfit.forcedColours && B_SameTextNoCase(skin, kTintedSkin)) return kTintedSkin;
    if (!CG_IsTeamGame()) return kDefaultSkin;
    return info.team == kTeamBlue ? "blue" : info.team == kTeamRed ? "red" : otherTeams;
}

/// Tries each folder with the team's own sub-folder and without; `exists` takes the two.
template <typename Probe>
bool SearchFolders(std::span<const char* const> folders, const Outfit& outfit, Probe exists) {
    // Both variants are tried in one folder before the next, so a plain file in the first folder
    // wins over a team's own file in the second. The search ends at the first hit, which leaves
    // its path with the caller.
    for (const char* folder : folders) {
        if ((outfit.teamFolder[0] && exists(folder, outfit.teamFolder)) || exists(folder, "")) return true;
    }
    return false;
}

// These leave the last path that they tried.

bool CG_FindModelFile(Path& out, const ClientInfo& info, const Outfit& outfit, const char* base) {
    const char* word = TeamWord(info, outfit, outfit.skin, "red");
    return SearchFolders(kBodyFolders, outfit, [&](const char* folder, const char* team) {
        // For the skin "default" on the red team, the legs of "tarsik" are looked for as
        // lower_default_red.skin and then as lower_red.skin. Outside team games the second try is
        // lower_default.skin.
        B_Format(out, "models/players/%s%s/%s%s_%s_%s.skin", folder, outfit.model, team, base, outfit.skin, word);
        if (CG_FileExists(out)) return true;
        B_Format(out, "models/players/%s%s/%s%s_%s.skin", folder, outfit.model, team, base,
                 CG_IsTeamGame() ? word : outfit.skin);
        return CG_FileExists(out);
    });
}

bool CG_FindHeadFile(Path& out, const ClientInfo& info, const Outfit& outfit, const char* base, const char* extension) {
    const char* word = TeamWord(info, outfit, outfit.headSkin, kDefaultSkin);
    // The mark counts as 1 below, which skips both the asterisk and the first folder: "*abc" is
    // searched for as "abc" under "heads/" only.
    const bool loose = outfit.head[0] == kLooseHeadMark;
    const char* head = outfit.head + loose;
    return SearchFolders(std::span(kHeadFolders).subspan(loose), outfit, [&](const char* folder, const char* team) {
        // Here the head's skin is a folder of its own, as in abc/default/head_red.skin; the second
        // try looks beside it for abc/head_red.skin.
        B_Format(out, "models/players/%s%s/%s/%s%s_%s.%s", folder, head, outfit.headSkin, team, base, word, extension);
        if (CG_FileExists(out)) return true;
        B_Format(out, "models/players/%s%s/%s%s_%s.%s", folder, head, team, base,
                 CG_IsTeamGame() ? word : outfit.headSkin, extension);
        return CG_FileExists(out);
    });
}

// A handle of 0 means failure, and `path` then holds the last file tried, for the caller's
// message.
ModelHandle LoadBodyModel(Path& path, const char* model, const char* part) {
    for (const char* folder : kBodyFolders) {
        B_Format(path, "models/players/%s%s/%s.md3", folder, model, part);
        if (const ModelHandle handle = CG_SysRegisterModel(path)) return handle;
    }
    return 0;
}

// A head without the mark is taken from the body's folder if there is one, and otherwise from
// "heads/", where the file bears the head's name.
ModelHandle LoadHeadModel(Path& path, const char* head) {
    if (head[0] == kLooseHeadMark) {
        ++head;
    } else {
        B_Format(path, "models/players/%s/head.md3", head);
        if (const ModelHandle handle = CG_SysRegisterModel(path)) return handle;
    }
    B_Format(path, "models/players/heads/%s/%s.md3", head, head);
    return CG_SysRegisterModel(path);
}

bool LoadModels(ClientInfo& info, const Outfit& outfit) {
    Path path;
    // The handles are assigned inside the condition on purpose: the chain stops at the first that
    // is 0, so `path` names the file that failed.
    if ((info.legsModelHandle = LoadBodyModel(path, outfit.model, "lower")) &&
        (info.torsoModelHandle = LoadBodyModel(path, outfit.model, "upper")) &&
        (info.headModelHandle = LoadHeadModel(path, outfit.head))) {
        return true;
    }
    CG_ConsolePrintf("Failed to load model file %s\n", path);
    return false;
}

bool CG_LoadClientSkins(ClientInfo& info, const Outfit& outfit) {
    Path path;
    // `path` is filled by the search in the first argument, which is evaluated before this body
    // runs. When nothing was found it still holds the last try, for the message.
    const auto load = [&](bool found, const char* part) {
        const SkinHandle skin = found ? CG_SysRegisterSkin(path) : 0;
        if (!skin) CG_ConsolePrintf("%s skin load failure: %s\n", part, path);
        return skin;
    };
    info.legsSkinHandle = load(CG_FindModelFile(path, info, outfit, "lower"), "Leg");
    info.torsoSkinHandle = load(CG_FindModelFile(path, info, outfit, "upper"), "Torso");
    info.headSkinHandle = load(CG_FindHeadFile(path, info, outfit, "head", "skin"), "Head");
    // All three parts are tried before giving up, so the console names each that is missing.
    if (info.legsSkinHandle && info.torsoSkinHandle && info.headSkinHandle) return true;

    CG_ConsolePrintf("Failed to load skin file: %s%s%s : %s, %s : %s\n", outfit.teamFolder,
                     outfit.teamFolder[0] ? " : " : "", outfit.model, outfit.skin, outfit.head, outfit.headSkin);
    return false;
}

bool LoadSkinsOfAnyTeam(ClientInfo& info, Outfit outfit) {
    if (CG_LoadClientSkins(info, outfit)) return true;
    if (!outfit.teamFolder[0]) return false;
    // The outfit is a copy, so the second try with the standard folder doesn't change the
    // caller's. Outside team games the folder is empty and there is no second try.
    outfit.teamFolder = DefaultTeamFolder(info.team);
    return CG_LoadClientSkins(info, outfit);
}

bool LoadAnimations(ClientInfo& info, const char* model) {
    Path path;
    for (const char* folder : kBodyFolders) {
        B_Format(path, "models/players/%s%s/animation.cfg", folder, model);
        if (CG_LoadAnimationConfig(path, info)) return true;
    }
    CG_ConsolePrintf("Failed to load animation file %s\n", path);
    return false;
}

bool LoadIcon(ClientInfo& info, const Outfit& outfit) {
    Path path;
    for (const char* extension : {"skin", "png", "tga"}) {
        if (!CG_FindHeadFile(path, info, outfit, "icon", extension)) continue;
        info.iconHandle = CG_SysRegisterUnmippedShader(path);
        // The first file found decides; if it doesn't register, the other extensions aren't tried.
        return info.iconHandle != 0;
    }
    return false;
}

// The scale is worked out only once everything has loaded. On failure the record may hold some of
// the new handles, so the caller must load another model over them.
bool CG_RegisterClientModelname(ClientInfo& info, const Outfit& outfit) {
    if (!LoadModels(info, outfit) || !LoadSkinsOfAnyTeam(info, outfit) || !LoadAnimations(info, outfit.model) ||
        !LoadIcon(info, outfit)) {
        return false;
    }
    CG_ComputeModelScale(info, outfit.model);
    return true;
}

void LoadDefaultModel(ClientInfo& info) {
    const auto load = [&](const char* skin, const char* teamFolder) {
        return CG_RegisterClientModelname(
            info, {kDefaultPlayerModel, skin, kDefaultPlayerModel, skin, teamFolder, info.forcedColours});
    };
    if (!CG_IsTeamGame()) {
        // A skin that the viewer has forced isn't tried here; only team games try the chosen skin
        // first.
        if (!load(kDefaultSkin, "")) CG_Abort("DEFAULT_MODEL (%s) failed to register", kDefaultPlayerModel);
        return;
    }
    // A skin that the viewer has forced may be missing from the default model too.
    const char* teamFolder = DefaultTeamFolder(info.team);
    if (load(info.chosenSkin, teamFolder) || load(kDefaultSkin, teamFolder)) return;
    CG_Abort("DEFAULT_TEAM_MODEL / skin (%s/%s) failed to register", kDefaultPlayerModel, info.chosenSkin);
}

/// False when the default model had to stand in.
bool LoadChosenModel(ClientInfo& info) {
    Path teamFolder = "";
    if (CG_IsTeamGame()) B_Format(teamFolder, "%s/", (info.team == kTeamBlue ? g_blueteam : g_redteam).text);
    // With no head chosen, the body's name is used for the head as well.
    const char* head = info.chosenHeadModel[0] ? info.chosenHeadModel : info.chosenModel;
    const Outfit outfit = {info.chosenModel,    info.chosenSkin, head,
                           info.chosenHeadSkin, teamFolder,      info.forcedColours};
    if (CG_RegisterClientModelname(info, outfit)) return true;
    // A build script has to notice missing files, so it stops here instead of hiding them behind
    // the default model.
    if (com_buildScript.integer) {
        CG_Abort("CG_RegisterClientModelname( %s, %s, %s, %s %s ) failed", outfit.model, outfit.skin,
                 info.chosenHeadModel, outfit.headSkin, teamFolder);
    }
    LoadDefaultModel(info);
    return false;
}

// Each sound falls back to the default model's separately. When the default model had to stand in,
// the chosen model's sounds are skipped, so that the voice fits the body.
void LoadSounds(ClientInfo& info, bool ownModel) {
    for (size_t i = 0; i < info.sounds.size(); ++i) {
        // Skips the asterisk: "*death1.wav" is loaded as sound/player/tarsik/death1.wav for the
        // default model.
        const auto load = [name = kCustomSoundNames[i] + 1](const char* model) {
            return CG_SysRegisterSound(B_FormatTemp("sound/player/%s/%s", model, name));
        };
        info.sounds[i] = ownModel ? load(info.chosenModel) : 0;
        if (!info.sounds[i]) info.sounds[i] = load(kDefaultPlayerModel);
    }
}

}  // namespace

void CG_LoadClientMedia(int clientNum, ClientInfo& info) {
    // Vertex lighting would strip the skins' shaders down to one stage.
    const EngineText vertexLight = CG_SysCvarText(kVertexLightCvar);
    // Only the first character is looked at, and an empty setting counts as off. The old text is
    // kept so that exactly that can be put back on leaving.
    const bool vertexLit = !vertexLight.empty() && vertexLight.text[0] != '0';
    if (vertexLit) CG_SysSetCvar(kVertexLightCvar, "0");
    const ScopeExit restore([&] {
        if (vertexLit) CG_SysSetCvar(kVertexLightCvar, vertexLight.text);
    });

    // The model is loaded first, as the argument, and its result tells LoadSounds whose sounds to
    // take.
    LoadSounds(info, LoadChosenModel(info));
    TagOrientation tag;
    // Only whether the tag exists matters; the orientation is thrown away. It needs the torso's
    // handle from the line before, and it decides whether a flag is drawn on a pole or trailing
    // behind.
    info.hasFlagTag = CG_SysInterpolateTag(tag, info.torsoModelHandle, 0, 0, 1, "tag_flag") != 0;
    // This holds even when the default model stood in, so the chosen one isn't tried again until
    // the client's record is updated.
    info.deferred = false;

    // The frames that they are in were another model's.
    for (ClientEntity& entity : clientEntities) {
        // Corpses carry the number of the client they came from, so those of player type are reset
        // as well.
        if (entity.current.eType == ET_PLAYER && entity.current.clientNum == clientNum) ResetPlayerEntity(entity);
    }
}
