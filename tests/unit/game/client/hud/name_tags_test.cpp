#include <gtest/gtest.h>

#include "base/text/text.h"
#include "game/client/overlays/name_tags.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/client_entity.h"
#include "game/client/state/state.h"
#include "tests/unit/game/client/hud/hud_engine.h"

namespace {

constexpr int kViewer = 0;
constexpr int kNamed = 1;

/// A spectator looking down the x axis at one player ahead of him, whose name is always shown.
class NameTags : public testing::Test {
protected:
    NameTags() {
        snapshot.player.clientNum = kViewer;
        snapshot.player.persistant[kPersistTeam] = kTeamSpectator;
        cg.snap = &snapshot;
        cg.scene.width = cgs.glConfig.videoWidth;
        cg.scene.height = cgs.glConfig.videoHeight;
        cg.scene.viewAxis = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        cgs.maxClients = kNamed + 1;
        cg_specNames.integer = 2;
        cg_overheadNamesWidth.integer = 75;

        ClientEntity& entity = clientEntities[kNamed];
        entity.currentValid = true;
        entity.current.number = entity.current.clientNum = kNamed;
        entity.current.eType = ET_PLAYER;
        entity.drawOrigin = {100, 0, 0};
        cgs.clients[kNamed].valid = true;
    }
    ~NameTags() override {
        cg.snap = nullptr;
        clientEntities[kNamed] = {};
        cgs.clients[kNamed] = {};
    }

    /// The name as its tag shows it, drawn once with its shadow.
    std::string ShownName(const char* name) {
        B_strncpyz(cgs.clients[kNamed].name, name);
        engine.texts.clear();
        CG_DrawOverheadNames();
        if (engine.texts.size() != 2 || engine.texts[0].text != engine.texts[1].text) return "(not one name)";
        return engine.texts[1].text;
    }

    HudEngine engine;
    SnapshotRecord snapshot{};
};

TEST_F(NameTags, ANameIsCutAgainWhenItOrItsRoomChanges) {
    // Each glyph is 3.6 virtual units wide here, measured in whole units: 75 hold 21 of them and 50 hold 14.
    EXPECT_EQ(ShownName("Cinder"), "Cinder");
    EXPECT_EQ(ShownName("Cinder"), "Cinder");
    EXPECT_EQ(ShownName("^1Ember"), "Ember") << "without its colours";
    EXPECT_EQ(ShownName("AVeryLongNameForATagOf30Glyphs"), "AVeryLongNameForATagO...");
    cg_overheadNamesWidth.integer = 50;
    EXPECT_EQ(ShownName("AVeryLongNameForATagOf30Glyphs"), "AVeryLongNameF...");
    EXPECT_EQ(ShownName("Cinder"), "Cinder");

    const float narrowX = (ShownName("Cinder"), engine.texts[1].x);
    engine.Resize(1280, 960);
    const float wideX = (ShownName("Cinder"), engine.texts[1].x);
    EXPECT_FLOAT_EQ(wideX - 640, 2 * (narrowX - 320)) << "centred on the screen by its width there";
}

}  // namespace
