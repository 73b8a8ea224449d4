// Checks that a mistake in each kind of data source is reported with its file, its line and what is wrong.

#include <gmock/gmock.h>

#include <functional>

#include "tools/datagen/drawings/drawings.h"
#include "tools/datagen/drawings/typeface.h"
#include "tools/datagen/models/models.h"
#include "tools/datagen/pipeline/build.h"
#include "tools/datagen/pipeline/error.h"
#include "tools/datagen/sounds/sounds.h"
#include "tools/datagen/textures/textures.h"

namespace datagen {
namespace {

struct Mistake {
    const char* path;
    const char* source;
    const char* message;
};

/// A source of each kind whose second line is wrong.
constexpr Mistake kMistakes[] = {
    {"models/bad.model", "palette p a=[1 0 0]\nmodel m palette=p { mesh m; box [0 0 0] [1 1 1] paint=b }",
     "models/bad.model:2: the palette has no colour 'b'"},
    {"models/bad.model", "model m palette=p {\n}", "models/bad.model:1: no palette 'p' in this source"},
    {"models/bad.model", "model m {\n    box [0 0 0] [1 1 1] }", "models/bad.model:2: 'box' comes before any mesh"},
    {"models/bad.model", "palette p a=[1 0 0]\nmodel m palette=p { mesh m; cylinder [0 0 0] [0 0 0] 1 paint=a }",
     "models/bad.model:2: a cylinder needs a length"},
    {"drawings/bad.draw", "drawing a 32 { }\ndrawing b 32 { circle 0 0 }", "drawings/bad.draw:2:"},
    {"drawings/bad.draw", "drawing a 32 { }\ndrawing b 32 { ink [1 1] }", "drawings/bad.draw:2:"},
    {"sounds/bad.synth", "sound s { sine 440 0.1 }\nsound t { hum 440 0.1 }", "sounds/bad.synth:2:"},
    {"textures/bad.tex", "picture a 8 8 { fill [1 1 1] }\npicture b 8 8 { splash }", "textures/bad.tex:2:"},
};

// Each mistake is run past these in turn, since the table does not say which generator has to
// object.
const std::function<void(Build&)> kGenerators[] = {GenerateTextures, GenerateFonts, GenerateDrawings, GenerateSounds,
                                                   GenerateModels};

TEST(SourceErrors, NameTheFileAndLineOfAMistake) {
    for (const auto& [path, source, message] : kMistakes) {
        // A new Build for each row, so that the faulty source of an earlier row cannot raise the
        // error here.
        Build build;
        build.sources.AddText(path, source);
        // The first DataError ends the run and skips the generators after it. The failure below is
        // reached only when all of them accept the source.
        const auto run = [&] {
            for (const auto& generate : kGenerators) generate(build);
        };
        try {
            run();
            ADD_FAILURE() << "no mistake found in " << source;
        } catch (const DataError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(message));
        }
    }
}

}  // namespace
}  // namespace datagen
