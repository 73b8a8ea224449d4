// Checks that the announcer speaks every award that the client game calls for.

#include <gtest/gtest.h>

#include <string>

#include "tools/datagen/pipeline/build.h"
#include "tools/datagen/sounds/sounds.h"

namespace datagen {
namespace {

/// An award's sample the first time a player earns it, and the name of its takes after that.
struct AwardSamples {
    const char* first;
    const char* takes;
};
constexpr AwardSamples kNumberedAwards[] = {
    {"first_impressive", "impressive"}, {"first_excellent", "excellent"}, {"first_gauntlet", "humiliation"}};
/// The client game picks one of this many takes of an award it announces again.
constexpr int kTakes = 3;

std::string Announcement(const std::string& name) { return "sound/vo/" + name + ".wav"; }

TEST(SampleSounds, EveryAwardHasItsFirstSampleAndEachOfItsTakes) {
    Build build = {.sources = FileSet::FromFolder(ZARN_DATA_FOLDER)};
    GenerateSounds(build);
    for (const AwardSamples& award : kNumberedAwards) {
        EXPECT_NE(build.pak.Find(Announcement(award.first)), nullptr) << award.first;
        for (int take = 1; take <= kTakes; ++take) {
            const std::string name = award.takes + std::to_string(take);
            EXPECT_NE(build.pak.Find(Announcement(name)), nullptr) << name;
        }
    }
}

}  // namespace
}  // namespace datagen
