/*
 * Runs the model scripts and adds the models, palette images, skins, animation files and shaders
 * they describe to the build. Each source fills a workshop of its own in parallel, and the
 * workshops are merged one after another once all have run. Within a source, commands see only
 * what came before them: a model looks up its palette, and a skin or animation file looks up its
 * models. Inside a model, commands work on a shared state with a current mesh and a current joint,
 * from which each piece takes its place and paint, and the rig is baked when the block ends.
 */
#include "tools/datagen/models/models.h"

#include <algorithm>
#include <bit>
#include <map>

#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "tools/datagen/models/shapes.h"
#include "tools/datagen/pipeline/error.h"
#include "tools/datagen/pipeline/parallel.h"
#include "tools/datagen/script/script.h"

namespace datagen {
namespace {

/// Each colour of a palette is a square of this many texels.
constexpr int kSwatchSize = 4;
constexpr int kDefaultSides = 8;
constexpr int kDefaultRings = 4;
// Bounds the rings of a sphere as well as the sides of round shapes.
constexpr int kMaxSides = 64;
// Holds for a model as a whole: its animations lie one after another and share this many frames.
constexpr int kMaxFrames = 1024;
constexpr int kMaxFramesPerSecond = 100;

// The order matters: a colour's place in the list is its swatch in the image, and the first colour
// paints pieces that name none.
struct Palette {
    std::vector<std::string> colours;
};

/// Where an animation lies among a model's frames.
struct Clip {
    // Counted over all frames of the model, not within the animation.
    int first = 0;
    int count = 0;
    // A number of frames, from 0 up to `count`.
    int loop = 0;
    int framesPerSecond = 0;
};

// What later commands of the same source need to know about a finished model.
struct MadeModel {
    std::string palette;
    std::vector<std::string> meshes;  ///< Those painted from the palette, which a skin may repaint.
    std::vector<std::string> fixed;   ///< With a shader of their own, as "mesh,shader".
    std::map<std::string, Clip> clips;
};

/// What one source makes.
struct Workshop {
    // A map keeps its entries in place when others are added, so a model can hold a pointer to its
    // palette while it is built.
    std::map<std::string, Palette> palettes;
    std::map<std::string, MadeModel> models;
    std::vector<std::pair<std::string, Image>> images;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::string shaders;
};

/// The model that is being built, and where its pieces go.
struct ModelShop {
    Workshop& workshop;
    const Palette* palette;
    std::string paletteName;
    Rig rig;
    std::map<std::string, int> joints;
    std::map<std::string, Clip> clips;
    // Empty before the first mesh command. A leading '*' marks a mesh with a shader of its own and
    // is not part of its name in the rig.
    std::string mesh;
    // The joint that new pieces, tags and child joints hang on.
    int joint = 0;
};

/// The keys of one animation: the motion of each joint at some of its frames.
struct ClipKeys {
    ModelShop& shop;
    std::map<int, std::vector<JointMotion>> keys;
    // The key whose block is running, set before any turn or move can be read. It points into
    // `keys`, whose entries stay where they are when more are added.
    std::vector<JointMotion>* current = nullptr;
};

// The name must have been defined earlier in the same source. The reference after the check relies
// on `Fail` not returning.
const Palette& FindPalette(const Workshop& workshop, const std::string& name, const SourceLocation& where) {
    const auto found = workshop.palettes.find(name);
    if (found == workshop.palettes.end()) Fail(where, "no palette '%s' in this source", name.c_str());
    return found->second;
}

// Palettes.

Image PaletteImage(const std::vector<Color>& colours) {
    // The width is rounded up to a power of two: 5 colours take 8 swatches, or 32 texels.
    // `PaintOf` must divide by the same rounded count. The list must not be empty.
    const int width = static_cast<int>(std::bit_ceil(colours.size())) * kSwatchSize;
    Image image(width, kSwatchSize, colours.back());
    for (int x = 0; x < width; ++x) {
        // Swatches beyond the last colour repeat it.
        for (int y = 0; y < kSwatchSize; ++y)
            image.At(x, y) = colours[std::min<size_t>(x / kSwatchSize, colours.size() - 1)];
    }
    return image;
}

/// A tinted palette takes the colour that the game gives the model on top of its light.
std::string TintedShader(const std::string& name) {
    // The first stage draws the palette under the model's light. The second multiplies that by the
    // entity's colour, using a white image so that nothing else changes the result.
    return name + "\n{\n    {\n        map " + name +
           ".tga\n        rgbGen lightingDiffuse\n    }\n    {\n        map $whiteimage\n        blendFunc "
           "GL_DST_COLOR GL_ZERO\n        rgbGen entity\n    }\n}\n\n";
}

void PaletteCommand(Workshop& workshop, Command& command) {
    const std::string name = command.Text();
    // Must be read before the remaining options, which are all taken as colours. Left among them,
    // the number would be refused as not being a vector.
    const bool tinted = command.Number("tint", 0) != 0;
    Palette palette;
    std::vector<Color> colours;
    for (const auto& [key, value] : command.RemainingOptions()) {
        const Vec3* rgb = std::get_if<Vec3>(&value);
        if (!rgb) Fail(command.Where(), "the colour '%s' of a palette must be a vector", key.c_str());
        palette.colours.push_back(key);
        colours.push_back(Color::FromRgb(*rgb));
    }
    // Has to come before the image is made, as that reads the last colour.
    if (colours.empty()) Fail(command.Where(), "the palette '%s' has no colours", name.c_str());
    if (tinted) workshop.shaders += TintedShader(name);
    workshop.images.emplace_back(name, PaletteImage(colours));
    // A palette with a name used before replaces the earlier one for the commands that follow.
    workshop.palettes[name] = std::move(palette);
}

// Pieces.

Paint PaintOf(ModelShop& shop, Command& command) {
    // Finds the middle of the colour's swatch, so that filtering does not reach the neighbours.
    // The third of 5 colours gives 2.5 / 8 = 0.3125, which is texel 10 of 32. Without a palette,
    // or on a mesh with its own shader, there is no swatch to point at and the flag is true
    // instead.
    const std::string colour = command.Text("paint", shop.palette ? shop.palette->colours.front() : "");
    if (!shop.palette || shop.mesh.empty() || B_HasPrefix(shop.mesh, "*")) return {{}, true};
    const std::vector<std::string>& colours = shop.palette->colours;
    const auto found = std::ranges::find(colours, colour);
    if (found == colours.end()) Fail(command.Where(), "the palette has no colour '%s'", colour.c_str());
    const float swatches = static_cast<float>(std::bit_ceil(colours.size()));
    return {{(static_cast<float>(found - colours.begin()) + 0.5f) / swatches, 0.5f}, false};
}

// Gathers what every shape needs: the rig, the current mesh, the current joint and the paint. The
// mesh already has its shader from `MeshCommand`, so none is passed here.
PieceTarget TargetOf(ModelShop& shop, Command& command) {
    if (shop.mesh.empty()) Fail(command.Where(), "'%s' comes before any mesh", command.Name().c_str());
    const Paint paint = PaintOf(shop, command);
    // The prefix test counts as 1 or 0, so exactly the mark is cut off, if there is one.
    return {shop.rig, shop.rig.Mesh(shop.mesh.substr(B_HasPrefix(shop.mesh, "*")), ""), shop.joint, paint};
}

void BoxCommand(ModelShop& shop, Command& command) {
    // The two declarations are evaluated from left to right, so the first vector in the script is
    // `mins`.
    const Vec3 mins = command.Vector(), maxs = command.Vector();
    AddBox(TargetOf(shop, command), mins, maxs);
}

void WedgeCommand(ModelShop& shop, Command& command) {
    const Vec3 mins = command.Vector(), maxs = command.Vector();
    const float front = command.Number("front", 0);
    AddWedge(TargetOf(shop, command), mins, maxs, front);
}

void CylinderCommand(ModelShop& shop, Command& command) {
    const Vec3 from = command.Vector(), to = command.Vector();
    const float radius = command.Number();
    // Without this option both ends have the same radius.
    const float end = command.Number("end", radius);
    const int sides = static_cast<int>(command.Number("sides", kDefaultSides));
    // A cylinder whose ends coincide has no direction, so it is refused before any vertex is made.
    if (sides < 3 || sides > kMaxSides || Distance(from, to) == 0)
        Fail(command.Where(), "a cylinder needs a length and 3 to %d sides", kMaxSides);
    AddCylinder(TargetOf(shop, command), from, to, radius, end, sides);
}

void SphereCommand(ModelShop& shop, Command& command) {
    const Vec3 centre = command.Vector();
    const Value size = command.Next();
    // A single number stands for the same radius on all three axes.
    const Vec3 radii = std::holds_alternative<Vec3>(size) ? std::get<Vec3>(size) : Splat(std::get<float>(size));
    const int rings = static_cast<int>(command.Number("rings", kDefaultRings));
    const int sides = static_cast<int>(command.Number("sides", kDefaultSides));
    if (rings < 2 || sides < 3 || rings > kMaxSides || sides > kMaxSides)
        Fail(command.Where(), "a sphere needs 2 rings and 3 sides at least");
    AddSphere(TargetOf(shop, command), centre, radii, rings, sides);
}

void QuadCommand(ModelShop& shop, Command& command) {
    // A braced list is evaluated in order, which keeps the corners in the order of the script.
    // Arguments of an ordinary call would not promise that.
    const std::array<Vec3, 4> corners = {command.Vector(), command.Vector(), command.Vector(), command.Vector()};
    AddQuad(TargetOf(shop, command), corners);
}

// Structure.

void MeshCommand(ModelShop& shop, Command& command) {
    // Makes the mesh current for all pieces that follow, until the next mesh command. Its shader
    // is its own if it names one, and the model's palette otherwise.
    const std::string name = command.Text();
    const std::string shader = command.Text("shader", "");
    if (shader.empty() && !shop.palette)
        Fail(command.Where(), "the mesh '%s' needs a shader or the model a palette", name.c_str());
    // A mark on the name keeps the pieces of a mesh with a shader of its own from taking palette colours.
    shop.mesh = shader.empty() ? name : "*" + name;
    shop.rig.Mesh(name, shader.empty() ? shop.paletteName : shader);
}

// Declared early because a joint's block may hold any model command, further joints included,
// while the command table below needs `JointCommand`.
void RunChild(ModelShop& shop, Command& command, int joint);

// Serves both "joint" and "place". A place gets a joint too, but no name, so animations cannot
// move it.
void JointCommand(ModelShop& shop, Command& command) {
    const std::string name = command.Name() == "joint" ? command.Text() : "";
    const Vec3 at = command.Vector("at", {});
    const Axis axis = B_AxisFromAngles(command.Vector("turn", {}));
    const int joint = shop.rig.AddJoint(shop.joint, at, axis);
    // Names are unique in the whole model, not just under one parent, as animations look them up
    // without a path.
    if (!name.empty() && !shop.joints.emplace(name, joint).second)
        Fail(command.Where(), "a second joint '%s'", name.c_str());
    RunChild(shop, command, joint);
}

void TagCommand(ModelShop& shop, Command& command) {
    const std::string name = command.Text();
    const Vec3 at = command.Vector("at", {});
    // The tag hangs on the joint whose block it stands in, with its place and turn given next to
    // that joint.
    shop.rig.AddTag({name, shop.joint, at, B_AxisFromAngles(command.Vector("turn", {}))});
}

// Animation.

int JointNamed(const ModelShop& shop, Command& command) {
    const std::string name = command.Text();
    const auto found = shop.joints.find(name);
    if (found == shop.joints.end()) Fail(command.Where(), "no joint '%s' in this model", name.c_str());
    return found->second;
}

// Turns add up: two for the same joint in one key give their sum.
void TurnCommand(ClipKeys& clip, Command& command) {
    const int joint = JointNamed(clip.shop, command);
    (*clip.current)[joint].angles += command.Vector();
}

void MoveCommand(ClipKeys& clip, Command& command) {
    const int joint = JointNamed(clip.shop, command);
    (*clip.current)[joint].offset += command.Vector();
}

constexpr CommandEntry<ClipKeys> kPoseCommands[] = {{"turn", TurnCommand}, {"move", MoveCommand}};

// Starts a key with every joint at rest. A frame keyed twice in one animation begins afresh, so
// the later key replaces the earlier one.
void KeyCommand(ClipKeys& clip, Command& command) {
    const int frame = command.Integer(0, kMaxFrames - 1);
    std::vector<JointMotion>& motions = clip.keys[frame];
    // One motion for each joint known by now. No joint can be added inside an animation's block,
    // so all its keys have the same length.
    motions.assign(clip.shop.rig.JointCount(), {});
    clip.current = &motions;
    command.RunBlock([&](Command& inner) { Dispatch(kPoseCommands, clip, inner); });
}

constexpr CommandEntry<ClipKeys> kClipCommands[] = {{"key", KeyCommand}};

// Each angle is blended as a plain number, without looking for the shorter way round. Half way
// from 350 to 10 lies 180; going on through 360 takes a key of 370.
JointMotion Blend(const JointMotion& a, const JointMotion& b, float share) {
    return {a.angles + (b.angles - a.angles) * share, a.offset + (b.offset - a.offset) * share};
}

/// The motions of a frame, between the keys on either side of it.
std::vector<JointMotion> FrameBetweenKeys(const std::map<int, std::vector<JointMotion>>& keys, int frame,
                                          size_t joints) {
    // Without keys the animation holds the rest pose.
    if (keys.empty()) return std::vector<JointMotion>(joints);
    // The first key at or after the frame. Frames past the last key hold that key, and frames
    // ahead of the first key hold the first.
    auto after = keys.lower_bound(frame);
    if (after == keys.end()) return std::prev(after)->second;
    if (after->first == frame || after == keys.begin()) return after->second;
    const auto before = std::prev(after);
    // With keys at 0 and 10, frame 4 has a share of 0.4. The two keys differ here, so the divisor
    // is never zero.
    const float share = static_cast<float>(frame - before->first) / static_cast<float>(after->first - before->first);
    std::vector<JointMotion> motions(joints);
    for (size_t i = 0; i < joints; ++i) motions[i] = Blend(before->second[i], after->second[i], share);
    return motions;
}

void ClipCommand(ModelShop& shop, Command& command) {
    const std::string name = command.Text();
    const int count = static_cast<int>(command.Number("frames", 1));
    // The first frame is read before this animation adds its own, so it starts where the previous
    // one ended.
    const Clip clip = {shop.rig.AddedFrames(), count, static_cast<int>(command.Number("loop", 0)),
                       static_cast<int>(command.Number("fps", 15))};
    if (count < 1 || clip.first + count > kMaxFrames || clip.loop < 0 || clip.loop > count ||
        clip.framesPerSecond < 1 || clip.framesPerSecond > kMaxFramesPerSecond) {
        Fail(command.Where(),
             "the animation '%s' needs 1 to %d frames, no more looping than it has, and 1 to %d a second", name.c_str(),
             kMaxFrames, kMaxFramesPerSecond);
    }
    if (!shop.clips.emplace(name, clip).second) Fail(command.Where(), "a second animation '%s'", name.c_str());
    // The keys live only for this command; what stays in the rig is one full set of motions for
    // each frame.
    ClipKeys keys{shop, {}};
    if (command.HasBlock()) command.RunBlock([&](Command& inner) { Dispatch(kClipCommands, keys, inner); });
    // Frames in the block count from 0 for each animation. A key at or beyond `count` gets no
    // frame of its own, but still draws the frames before it towards it.
    for (int frame = 0; frame < count; ++frame)
        shop.rig.AddFrame(FrameBetweenKeys(keys.keys, frame, shop.rig.JointCount()));
}

// The same table serves the model's block and the blocks of its joints, so both accept the same
// commands.
constexpr CommandEntry<ModelShop> kModelCommands[] = {
    {"mesh", MeshCommand}, {"joint", JointCommand},    {"place", JointCommand},       {"tag", TagCommand},
    {"box", BoxCommand},   {"wedge", WedgeCommand},    {"cylinder", CylinderCommand}, {"sphere", SphereCommand},
    {"quad", QuadCommand}, {"animation", ClipCommand},
};

// Makes `joint` current while the block runs and then returns to the outer one. The current mesh
// is not put back: one chosen inside the block stays current after it.
void RunChild(ModelShop& shop, Command& command, int joint) {
    const int outer = shop.joint;
    shop.joint = joint;
    command.RunBlock([&](Command& inner) { Dispatch(kModelCommands, shop, inner); });
    shop.joint = outer;
}

void ModelCommand(Workshop& workshop, Command& command) {
    const std::string name = command.Text();
    const std::string paletteName = command.Text("palette", "");
    const Palette* palette = paletteName.empty() ? nullptr : &FindPalette(workshop, paletteName, command.Where());
    ModelShop shop{workshop, palette, paletteName, {}, {}, {}, {}};
    // The model's own block runs on joint 0, the root of the rig.
    RunChild(shop, command, 0);
    // Baked after the block has ended, when all pieces, tags and frames are in.
    const Md3File file = shop.rig.Bake(name + ".md3");
    MadeModel made{paletteName, {}, {}, shop.clips};
    for (const Md3Mesh& mesh : file.meshes) {
        // Sorts the meshes by the shader they ended up with. One that names the palette as its own
        // shader counts as painted from it, and in a model without a palette all are fixed.
        if (mesh.shader == paletteName)
            made.meshes.push_back(mesh.name);
        else
            made.fixed.push_back(mesh.name + ',' + mesh.shader);
    }
    workshop.files.emplace_back(name + ".md3", WriteMd3(file));
    workshop.models[name] = std::move(made);
}

// Files that go with models.

const MadeModel& FindModel(const Workshop& workshop, const std::string& name, const SourceLocation& where) {
    const auto found = workshop.models.find(name);
    if (found == workshop.models.end()) Fail(where, "no model '%s' in this source", name.c_str());
    return found->second;
}

// Writes one line of mesh and shader for each mesh of the model. Those painted from the palette
// get the new one, and the fixed ones keep their shader.
void SkinCommand(Workshop& workshop, Command& command) {
    const std::string path = command.Text();
    const MadeModel& model = FindModel(workshop, command.Text(), command.Where());
    const std::string paletteName = command.Text();
    const Palette& palette = FindPalette(workshop, paletteName, command.Where());
    // The places of the swatches are already baked into the model's vertices. A palette with the
    // same names in another order would put colours on the wrong pieces, so the whole lists must
    // match.
    if (palette.colours != FindPalette(workshop, model.palette, command.Where()).colours) {
        Fail(command.Where(), "the palette '%s' does not have the colours of '%s' in their order", paletteName.c_str(),
             model.palette.c_str());
    }
    std::string text;
    for (const std::string& mesh : model.meshes) text += mesh + ',' + paletteName + '\n';
    for (const std::string& line : model.fixed) text += line + '\n';
    workshop.files.emplace_back(path, std::vector<uint8_t>(text.begin(), text.end()));
}

/// Each animation is found in the lower or the upper body; those of the whole body are in both, at the same frames.
Clip FindClip(const MadeModel& legs, const MadeModel& torso, const std::string& name, const SourceLocation& where) {
    const auto inLegs = legs.clips.find(name), inTorso = torso.clips.find(name);
    if (inLegs == legs.clips.end() && inTorso == torso.clips.end())
        Fail(where, "no animation '%s' in either body", name.c_str());
    if (inLegs == legs.clips.end()) return inTorso->second;
    if (inTorso == torso.clips.end()) return inLegs->second;
    const Clip& a = inLegs->second;
    const Clip& b = inTorso->second;
    // Only the frames have to agree. Where both bodies have the animation, its looping and its
    // speed are taken from the legs.
    if (a.first != b.first || a.count != b.count)
        Fail(where, "the animation '%s' lies at other frames in the two bodies", name.c_str());
    return a;
}

void AnimationFileCommand(Workshop& workshop, Command& command) {
    const std::string path = command.Text();
    // The positional words are read in statements of their own, to keep them in the order path,
    // legs, torso.
    const MadeModel& legs = FindModel(workshop, command.Text(), command.Where());
    const MadeModel& torso = FindModel(workshop, command.Text(), command.Where());
    std::string text = "// " + command.Text("title", "animations") + "\n\nsex " + command.Text("sex", "m") +
                       "\nfootsteps " + command.Text("footsteps", "normal") + "\n\n";
    const std::string order = command.Text("order", "");
    // A view into `order`, which therefore has to outlive the loop.
    std::string_view names = order;
    while (!names.empty()) {
        const std::string name(B_Trim(B_TakeUntil(names, ' ')));
        // Several spaces in a row give empty names, which are skipped. An empty order leaves just
        // the header.
        if (name.empty()) continue;
        const Clip clip = FindClip(legs, torso, name, command.Where());
        // The name is written only as a trailing comment, so the place of a line is what tells the
        // animations apart.
        text += B_FormatTemp("%d\t%d\t%d\t%d\t// %s\n", clip.first, clip.count, clip.loop, clip.framesPerSecond,
                             name.c_str());
    }
    workshop.files.emplace_back(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The commands allowed at the top of a source.
constexpr CommandEntry<Workshop> kCommands[] = {{"palette", PaletteCommand},
                                                {"model", ModelCommand},
                                                {"skin", SkinCommand},
                                                {"animation_file", AnimationFileCommand}};

}  // namespace

void GenerateModels(Build& build) {
    const std::vector<std::string> paths = build.sources.List("models/", ".model");
    // Sized before the parallel run and never grown during it. Each task writes only the entry
    // with its own index, so no lock is needed.
    std::vector<Workshop> workshops(paths.size());
    ParallelFor(paths.size(), [&](size_t index) {
        RunScript(build.sources, paths[index],
                  [&](Command& command) { Dispatch(kCommands, workshops[index], command); });
    });
    // Merged one by one in the order of the paths, so the result does not depend on which task
    // finished first.
    for (size_t index = 0; index < paths.size(); ++index) {
        Workshop& workshop = workshops[index];
        for (auto& [name, image] : workshop.images) build.AddImage(name, std::move(image));
        for (auto& [path, bytes] : workshop.files) build.pak.Add(path, std::move(bytes));
        // Only tinted palettes write shader text, so many sources need no script.
        if (workshop.shaders.empty()) continue;
        // The folder is dropped from the name: "models/crate.model" gives
        // "scripts/model_crate.shader".
        const std::string stem(B_WithoutExtension(B_FileNamePart(paths[index])));
        build.pak.AddText("scripts/model_" + stem + ".shader", workshop.shaders);
    }
}

}  // namespace datagen
