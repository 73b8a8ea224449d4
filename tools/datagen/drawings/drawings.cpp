/*
 * Runs each drawing script into a portfolio of its own, made of images and shader text, and then
 * adds the portfolios to the build. The scripts run through ParallelFor and write only to their
 * own portfolio. The build is changed in the loop after that, which follows the list of paths, so
 * the order of the output does not depend on which script ends first.
 */
#include "tools/datagen/drawings/drawings.h"

#include "base/text/path.h"
#include "base/text/text.h"
#include "tools/datagen/drawings/sketch.h"
#include "tools/datagen/pipeline/parallel.h"

namespace datagen {
namespace {

constexpr int kMaxImageSize = 2048;

/// What one source makes.
struct Portfolio {
    // Shared by all scripts while they run in parallel, so it is const here.
    const Build& build;
    std::vector<std::pair<std::string, Image>> images;
    std::string shaders;
};

/// Lines that are separated by commas.
std::string Lines(std::string_view list, std::string_view indent) {
    std::string lines;
    while (!list.empty()) lines += std::string(indent) + std::string(B_Trim(B_TakeUntil(list, ','))) + '\n';
    return lines;
}

/// One stage that takes its colour from the vertices, unless the options say otherwise.
void AddShader(Portfolio& portfolio, const std::string& name, const std::string& image, Command& command) {
    // The "with" and "stage" options can each hold several directives, as their commas become line
    // breaks in Lines. "glow" is a short name for a blend that adds light in proportion to alpha;
    // other values go into the shader as they are.
    const std::string blend = command.Text("blend", "blend");
    const std::string stage = command.Text("map", "clampmap") + ' ' + image + ".tga, blendFunc " +
                              (blend == "glow" ? "GL_SRC_ALPHA GL_ONE" : blend) + ", rgbGen " +
                              command.Text("rgb", "vertex") + ", alphaGen " + command.Text("alpha", "vertex") + ',' +
                              command.Text("stage", "");
    portfolio.shaders += name + "\n{\n" + Lines("nopicmip, cull none," + command.Text("with", ""), "    ") + "    {\n" +
                         Lines(stage, "        ") + "    }\n}\n\n";
}

void Drawing(Portfolio& portfolio, Command& command) {
    const std::string name = command.Text();
    const int width = command.Integer(1, kMaxImageSize);
    // The height may be left out: a lone 64 gives a square picture of 64 by 64.
    const int height = command.HasMore() ? command.Integer(1, kMaxImageSize) : width;
    // One name serves for both, so the shader's map line asks for the name under which
    // GenerateDrawings later adds the image.
    AddShader(portfolio, name, name, command);
    portfolio.images.emplace_back(name, DrawImage(portfolio.build, width, height, command));
}

// Takes the name of an image that is made elsewhere and adds none, so several shaders can share
// one picture.
void Shader(Portfolio& portfolio, Command& command) {
    const std::string name = command.Text();
    AddShader(portfolio, name, command.Text(), command);
}

constexpr CommandEntry<Portfolio> kCommands[] = {{"drawing", Drawing}, {"shader", Shader}};

}  // namespace

void GenerateDrawings(Build& build) {
    const std::vector<std::string> paths = build.sources.List("drawings/", ".draw");
    // Sized before the work starts, so that no script makes the vector grow while another holds a
    // reference into it.
    std::vector<Portfolio> portfolios(paths.size(), {build, {}, {}});
    ParallelFor(paths.size(), [&](size_t index) {
        RunScript(build.sources, paths[index],
                  [&](Command& command) { Dispatch(kCommands, portfolios[index], command); });
    });
    for (size_t index = 0; index < paths.size(); ++index) {
        for (auto& [name, image] : portfolios[index].images) build.AddImage(name, std::move(image));
        const std::string stem(B_WithoutExtension(B_FileNamePart(paths[index])));
        // "drawings/icons.draw" gives "scripts/drawn_icons.shader".
        build.pak.AddText("scripts/drawn_" + stem + ".shader", portfolios[index].shaders);
    }
}

}  // namespace datagen
