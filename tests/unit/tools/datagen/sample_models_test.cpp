// Checks that every model the game registers is in the sample data, and that the engine reads each without a word.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "abi/game/weapons.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "game/shared/items/items.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/shaders/shader_pass.h"
#include "tests/support/renderer_assets/asset_rig.h"
#include "tools/datagen/drawings/drawings.h"
#include "tools/datagen/drawings/typeface.h"
#include "tools/datagen/models/models.h"
#include "tools/datagen/pipeline/error.h"
#include "tools/datagen/pipeline/generators.h"

namespace datagen {
namespace {

constexpr const char* kCharacters[] = {"tarsik", "veskar"};
constexpr const char* kSkins[] = {"default", "red", "blue", "pm"};
/// What a body has for the parts that hang on it.
constexpr std::pair<const char*, const char*> kBodyTags[] = {
    {"lower", "tag_torso"}, {"upper", "tag_head"}, {"upper", "tag_weapon"}, {"upper", "tag_flag"}};
constexpr int kAnimationLines = 31;
constexpr const char* kShotModels[] = {"models/ammo/rocket/rocket.md3",      "models/ammo/grenade1.md3",
                                       "models/weaphits/nail.md3",           "models/weaphits/proxmine.md3",
                                       "models/weaphits/proxmineb.md3",      "models/weaphits/voz.md3",
                                       "models/weapons2/shells/m_shell.md3", "models/weapons2/shells/s_shell.md3"};

// Built at the first call and kept for the whole run, as each test puts the same files into a rig
// of its own. It is handed out const, so no test can change what the next one gets.
const Build& SampleData() {
    static const Build build = [] {
        Build fresh = {.sources = FileSet::FromFolder(ZARN_DATA_FOLDER)};
        CopyPlainFiles(fresh);
        GenerateFonts(fresh);
        GenerateDrawings(fresh);
        GenerateModels(fresh);
        return fresh;
    }();
    return build;
}

std::string WithoutEnding(const char* path) { return std::string(B_WithoutExtension(path)); }

/// The model of each weapon item, and what the game finds beside it by name.
std::vector<std::string> WeaponModels() {
    std::vector<std::string> names;
    for (const ItemRecord& item : ItemTable) {
        if (item.itemType != kItemWeapon) continue;
        // From x/gun.md3 come x/gun_flash.md3, x/gun_hand.md3 and x/gun_barrel.md3, and for the
        // hook x/gun_ammo.md3 as well. The main model itself is left to RegisteredModels, which
        // takes it from the same table.
        const std::string base = WithoutEnding(item.worldModels[kItemMainModel]);
        for (const char* part : {"_flash", "_hand", "_barrel"}) names.push_back(base + part + ".md3");
        if (item.tag == kWeaponHook) names.push_back(base + "_ammo.md3");
    }
    return names;
}

/// The models or the skins of the client game's level media.
std::vector<std::string> LevelMedia(std::string_view kind) {
    std::vector<std::string> names;
// The included list is a run of these macros, and their meaning here turns it into code: a MEDIA
// entry becomes an if that appends its path, while groups and series become nothing. They have to
// be defined before the include.
#define MEDIA_GROUP(group, gameTypes)
// #mediaKind makes text of the bare word, so kind must be spelled just as in the list; any other
// spelling gives an empty result.
#define MEDIA(mediaKind, name, path) \
    if (kind == #mediaKind) names.push_back(path);
#define MEDIA_SERIES(mediaKind, name, count, pattern)
#include "game/client/state/media_list.inc"
#undef MEDIA_GROUP
#undef MEDIA
#undef MEDIA_SERIES
    return names;
}

std::vector<std::string> RegisteredModels() {
    std::vector<std::string> names(std::begin(kShotModels), std::end(kShotModels));
    for (const ItemRecord& item : ItemTable) {
        for (const char* model : item.worldModels) {
            // An item may use fewer models than it has places for, and the unused places are null.
            if (model) names.push_back(model);
        }
    }
    for (const std::string& name : WeaponModels()) names.push_back(name);
    for (const std::string& name : LevelMedia("Model")) names.push_back(name);
    for (const char* character : kCharacters) {
        for (const char* part : {"lower", "upper", "head"})
            names.push_back(Format("models/players/%s/%s.md3", character, part));
    }
    return names;
}

class SampleModels : public testing::Test {
protected:
    SampleModels() {
        for (const auto& [path, bytes] : SampleData().pak) rig.AddFile(path, bytes);
        rig.Restart();
        // Throws away what was printed while starting, so that the later checks for silence see
        // just what their own calls cause.
        rig.TakePrinted();
    }

    AssetRig rig;
};

TEST_F(SampleModels, EveryRegisteredModelLoadsWithoutWarnings) {
    for (const std::string& name : RegisteredModels()) {
        EXPECT_NE(RE_RegisterModel(name.c_str()), 0) << name;
        // Taking the text also empties it, so a warning is laid to the model that caused it and
        // not to the next one.
        EXPECT_EQ(rig.TakePrinted(), "") << name;
    }
}

TEST_F(SampleModels, EveryLevelSkinPaintsAllItsSurfaces) {
    for (const std::string& path : LevelMedia("Skin")) {
        const SkinHandle handle = RE_RegisterSkin(path.c_str());
        // Handle 0 means that the skin did not load, so its surfaces are looked at only after this
        // check.
        ASSERT_NE(handle, 0) << path;
        for (const SkinSurface& surface : R_SkinForHandle(handle).surfaces) {
            // A shader that cannot be found is replaced by the default one, so the skin may load
            // well and a missing shader still shows up here.
            EXPECT_FALSE(surface.shader->isDefault) << path << ' ' << surface.name;
        }
    }
    EXPECT_EQ(rig.TakePrinted(), "");
}

/// The client game fades the teleporter's pop by its entity's colour. A shader that ignored it would stay at full
/// strength until the pop vanished, and the pop surrounds the eye of the player who arrives.
TEST_F(SampleModels, TheTeleportersPopFadesWithItsEntitysColour) {
    const Model& model = R_ModelForHandle(RE_RegisterModel("models/powerups/pop.md3"));
    // Index 0 is the most detailed level of the model. The loop below follows this pointer, so the
    // test has to stop here if it is null.
    ASSERT_NE(model.md3[0], nullptr);
    for (const Md3Surface& surface : model.md3[0]->surfaces) {
        for (const Shader* shader : surface.shaders) {
            ASSERT_FALSE(shader->stages.empty()) << surface.name;
            EXPECT_EQ(shader->stages[0].colors[0].colorSource, ColourSource::kEntity) << surface.name;
        }
    }
    EXPECT_EQ(rig.TakePrinted(), "");
}

TEST_F(SampleModels, NoWeaponsBarrelEndsInThePlaneOfTheGunsMuzzle) {
    // Nearer than this, the two faces fight over the depth as the barrel turns.
    constexpr float kLeastGap = 0.05f;
    for (const ItemRecord& item : ItemTable) {
        if (item.itemType != kItemWeapon) continue;
        const std::string base = WithoutEnding(item.worldModels[kItemMainModel]);
        const ModelHandle gun = RE_RegisterModel(item.worldModels[kItemMainModel]);
        const ModelHandle barrel = RE_RegisterModel((base + "_barrel.md3").c_str());
        TagOrientation tag;
        // A gun without this tag has no place to hang a turning barrel, so there is nothing to
        // compare.
        if (!RE_GetModelTag(&tag, gun, 0, 0, 1, "tag_barrel")) continue;
        Vec3 gunMins, gunMaxs, barrelMins, barrelMaxs;
        RE_GetModelBounds(gun, &gunMins, &gunMaxs);
        RE_GetModelBounds(barrel, &barrelMins, &barrelMaxs);
        // The barrel hangs at the tag, so its front lies at tag.origin.x + barrelMaxs.x in the
        // gun's space. A tag at 10 and a barrel that reaches 8.02 give 18.02; against a gun that
        // ends at 18 the gap is 0.02, which fails. Whether the barrel ends ahead of the muzzle or
        // behind it makes no difference.
        EXPECT_GT(std::abs(tag.origin.x + barrelMaxs.x - gunMaxs.x), kLeastGap) << base;
    }
}

TEST_F(SampleModels, PlayersHaveTheirTagsSkinsIconsAndAnimations) {
    for (const char* character : kCharacters) {
        for (const auto& [part, tagName] : kBodyTags) {
            TagOrientation tag;
            const ModelHandle body = RE_RegisterModel(Format("models/players/%s/%s.md3", character, part).c_str());
            EXPECT_TRUE(RE_GetModelTag(&tag, body, 0, 0, 1, tagName)) << character << ' ' << tagName;
        }
        // A skin is one file for each part of the body, so a character needs 4 * 3 = 12 skin
        // files, and 4 icons besides.
        for (const char* skin : kSkins) {
            for (const char* part : {"lower", "upper", "head"}) {
                const std::string path = Format("models/players/%s/%s_%s.skin", character, part, skin);
                const SkinHandle handle = RE_RegisterSkin(path.c_str());
                ASSERT_NE(handle, 0) << path;
                for (const SkinSurface& surface : R_SkinForHandle(handle).surfaces) {
                    EXPECT_FALSE(surface.shader->isDefault) << path << ' ' << surface.name;
                }
            }
            const std::string icon = Format("models/players/%s/icon_%s.tga", character, skin);
            EXPECT_TRUE(SampleData().pak.Find(icon)) << icon;
        }
        const std::string animations = SampleData().pak.Text(Format("models/players/%s/animation.cfg", character));
        int lines = 0;
        // B_TakeUntil cuts a line off the front of rest, which is why the loop has no step of its
        // own and ends once rest is empty.
        for (std::string_view rest = animations; !rest.empty();) {
            const std::string_view line = B_TakeUntil(rest, '\n');
            // Lines that begin with a digit are the ones counted, so settings that begin with a
            // word do not matter. The check for an empty line has to come first, as line[0] needs
            // a character to read.
            lines += !line.empty() && isdigit(line[0]);
        }
        EXPECT_EQ(lines, kAnimationLines) << character;
    }
    // One check serves the whole test, so a warning about any of the bodies or skins above is
    // reported here.
    EXPECT_EQ(rig.TakePrinted(), "");
}

}  // namespace
}  // namespace datagen
