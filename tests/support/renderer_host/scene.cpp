// The commands that describe a frame. Each takes words of the form key=value, with commas between the numbers of one
// value, and adds to what every frame from then on shows.

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/error.h"
#include "tests/support/renderer_host/host.h"

namespace {

using Steps = std::vector<std::function<void()>>;

// A name's position is its RefEntityType value, so the order must follow that enumeration.
constexpr const char* kEntityTypes[] = {"model",    "polygon",   "sprite",    "beam",
                                        "railcore", "railrings", "lightning", "portal"};

/// In percent of the screen, from the top left.
struct Area {
    // Read fills this as four floats in a row, so it may hold nothing else. InPixels returns the
    // same type with pixels in it.
    float x, y, width, height;
};

// The defaults serve an inset as well as the first view: a 90 degree field of view over the whole
// screen.
struct Camera {
    Vec3 origin{}, angles{};
    float fov = 90;
    int flags = 0;
    Area area = {0, 0, 100, 100};
    std::string text;
};

// The commands append closures here and Host_SubmitScene replays them for every frame without
// removing them. The closures hold handles from the renderer's present registration, which is why
// main.cpp runs "empty" after each shutdown and before registering again.
struct Frame {
    bool hasCamera = false;
    Camera camera;
    Steps scene;
    /// What is drawn over the scene, and what over the finished bloom.
    Steps hud, console;
} frame;

// The first word with the key wins. A key given with nothing after the equals sign yields an empty
// string, not the usual value.
std::string Text(std::string_view key, std::string_view usual = "") {
    for (int i = 1; i < Cmd_CountArgs(); ++i) {
        std::string_view word = Cmd_ArgText(i);
        if (B_TakeUntil(word, '=') == key) return std::string(word);
    }
    return std::string(usual);
}

std::vector<float> Numbers(std::string_view key) {
    std::vector<float> numbers;
    // Kept in a local because the loop's views point into it. A missing key gives no numbers at
    // all.
    const std::string text = Text(key);
    for (std::string_view rest = text; !rest.empty();) numbers.push_back(B_TextToFloat(B_TakeUntil(rest, ',')));
    return numbers;
}

/// A float or a record of floats. Those that are not given keep their usual values.
template <typename Value>
Value Read(std::string_view key, Value usual) {
    const std::vector<float> numbers = Numbers(key);
    // Copies no more than the record holds, so surplus numbers are ignored. With a usual value of
    // 1,2,3, the word origin=5 gives 5,2,3.
    std::copy_n(numbers.begin(), std::min(numbers.size(), sizeof(Value) / sizeof(float)),
                reinterpret_cast<float*>(&usual));
    return usual;
}

// Goes through a float, so whole numbers are exact up to 16777216; flags with a higher bit set
// lose their lowest bits.
int Integer(std::string_view key, int usual = 0) { return B_FloatToInt(Read(key, static_cast<float>(usual))); }

ShaderHandle NamedShader() {
    const std::string name = Text("shader");
    // Handle 0 stands for no shader given.
    return name.empty() ? 0 : host.renderer->RE_GetShaderHandle(name.c_str());
}

Area InPixels(Area area) {
    const float x = static_cast<float>(host.config.videoWidth) / 100,
                y = static_cast<float>(host.config.videoHeight) / 100;
    // At 640 by 480, the area 25,25,50,50 becomes 160,120,320,240. host.config is filled when
    // registration starts, so this has to run after that.
    return {std::round(area.x * x), std::round(area.y * y), std::round(area.width * x), std::round(area.height * y)};
}

// Looks at the current command's words, so it must be called while the command runs and not from
// within a step.
Steps& Overlay() { return Integer("console") ? frame.console : frame.hud; }

Camera ReadCamera(const Camera& usual) {
    return {Read("origin", usual.origin),  Read("angles", usual.angles), Read("fov", usual.fov),
            Integer("flags", usual.flags), Read("area", usual.area),     Text("text", usual.text)};
}

void Render(const Camera& camera, const Steps& contents) {
    const Area area = InPixels(camera.area);
    // Half the view's width at distance 1. For 90 degrees it is 1, and an area of 640 by 480 then
    // gives a vertical angle of 2 * atan(0.75), about 73.7 degrees.
    const float halfWidth = std::tan(camera.fov / 2 * kRadiansPerDegree);
    SceneDef scene = {B_FloatToInt(area.x), B_FloatToInt(area.y), B_FloatToInt(area.width), B_FloatToInt(area.height)};
    scene.fovX = camera.fov;
    scene.fovY = 2 * std::atan(halfWidth * area.height / area.width) * kDegreesPerRadian;
    scene.viewOrigin = camera.origin;
    scene.viewAxis = B_AxisFromAngles(camera.angles);
    // Taken when the scene is drawn, so a replayed scene moves on with the clock.
    scene.time = host.time;
    scene.flags = camera.flags;
    B_strncpyz(scene.text[0], camera.text);

    // Empties the renderer's scene first, so that entities and lights of the scene drawn before,
    // such as the main one before an inset, do not show up in this one.
    host.renderer->RE_ResetScene();
    for (const auto& step : contents) step();
    host.renderer->R_RenderScene(&scene);
}

/// view origin= angles= fov= flags= area= text=; what is not given stays.
void SetView() {
    // The present camera supplies the usual values, so a second view command can change a single
    // key.
    frame.camera = ReadCamera(frame.camera);
    frame.hasCamera = true;
}

/// inset, with the keys of view: draws what has been added so far as a scene of its own, over the main one.
void AddInset() {
    // Starts from the default camera, not from the main view. Giving flags replaces
    // RDF_NOWORLDMODEL instead of adding to it.
    const Camera camera = ReadCamera({.flags = RDF_NOWORLDMODEL});
    // The exchange takes the steps out of the main scene, so they are drawn in the inset alone;
    // what is added later goes to the main scene again.
    Overlay().push_back([camera, contents = std::exchange(frame.scene, {})] { Render(camera, contents); });
}

/// entity type= model= skin= shader= origin= end= angles= color= flags= frame= oldframe= backlerp= radius= rotation=
/// shadowplane= coords=
void AddEntity() {
    const auto type = std::find(std::begin(kEntityTypes), std::end(kEntityTypes), Text("type", "model"));
    const std::string model = Text("model"), skin = Text("skin");
    // Also the usual value for the old origin, so an entity without an end has nothing to move
    // between.
    const Vec3 origin = Read("origin", kVecZero);
    // Models, skins and shaders are registered now, once, and only their handles are kept. A
    // renderer must therefore have been started before this command.
    const refEntity entity = {.reType = static_cast<RefEntityType>(type - kEntityTypes),
                              .renderfx = Integer("flags"),
                              .model = model.empty() ? 0 : host.renderer->RE_RegisterModel(model.c_str()),
                              .shadowPlane = Read("shadowplane", 0.0f),
                              .axis = B_AxisFromAngles(Read("angles", kVecZero)),
                              .origin = origin,
                              .frame = Integer("frame"),
                              .oldOrigin = Read("end", origin),
                              .oldFrame = Integer("oldframe"),
                              .backLerp = Read("backlerp", 0.0f),
                              .customSkin = skin.empty() ? 0 : host.renderer->RE_RegisterSkin(skin.c_str()),
                              .customShader = NamedShader(),
                              .shaderColor = ToByteColor(Read("color", kColorWhite)),
                              .shaderTexCoord = Read("coords", Vec2{}),
                              .radius = Read("radius", 16.0f),
                              .rotation = Read("rotation", 0.0f)};
    // A model named but not found is an error at once, rather than an entity missing from the
    // picture.
    if (!model.empty() && !entity.model) Com_RaiseError(kErrorDrop, "no model %s", model.c_str());
    // The step owns a copy of the entity, so the pointer it passes is valid at each replay.
    frame.scene.push_back([entity] { host.renderer->RE_AddRefEntityToScene(&entity, false); });
}

/// light origin= end= radius= color= additive=
void AddLight() {
    const Vec3 origin = Read("origin", kVecZero), end = Read("end", origin), color = Read("color", Splat(1));
    frame.scene.push_back([=, radius = Read("radius", 200.0f), additive = Integer("additive")] {
        const RefExport& re = *host.renderer;
        // An end that differs from the origin makes a linear light, whatever additive says.
        if (end != origin) return re.RE_AddLinearLight(origin, end, radius, color.x, color.y, color.z);
        (additive ? re.RE_AddAdditiveDynamicLight : re.RE_AddDynamicLight)(origin, radius, color.x, color.y, color.z);
    });
}

void AddPolygonOf(std::vector<PolyVertex> vertices) {
    // The shader is looked up here, while the command's words can still be read; the step keeps
    // the handle and the vertices.
    frame.scene.push_back([vertices = std::move(vertices), shader = NamedShader()] {
        host.renderer->RE_AddPolyToScene(shader, static_cast<int>(vertices.size()), vertices.data(), 1);
    });
}

/// polygon shader= color= points=x,y,z,x,y,z,... clockwise
void AddPolygon() {
    // Dealt out in turn, so four points cover the texture once and a fifth starts again at the
    // first corner.
    constexpr Vec2 kCorners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<float> numbers = Numbers("points");
    std::vector<PolyVertex> vertices;
    // Counts whole points: 13 numbers make four, and the last number is dropped.
    for (size_t i = 0; i < numbers.size() / 3; ++i) {
        vertices.push_back({Vec3::From(&numbers[3 * i]), kCorners[i % 4], ToByteColor(Read("color", kColorWhite))});
    }
    AddPolygonOf(vertices);
}

/// decal shader= color= origin= normal= radius=
void AddDecal() {
    constexpr int kMaxPoints = 384, kMaxFragments = 128;
    constexpr float kDepth = 20;
    const Vec3 origin = Read("origin", kVecZero), normal = Read("normal", kVecUp);
    const float radius = Read("radius", 16.0f);
    Vec3 across;
    B_MakePerpendicular(across, normal);
    // Both span vectors are one radius long if the normal has unit length, which makes the decal a
    // square with sides of twice the radius.
    const Vec3 s = across * radius, t = Cross(s, normal);
    const Vec3 corners[] = {origin - s - t, origin + s - t, origin + s + t, origin - s + t};

    Vec3 points[kMaxPoints];
    DecalFragment fragments[kMaxFragments];
    // Clipped once, against the world as it is when the command runs; the steps replay the
    // resulting pieces. The projection reaches 20 units against the normal.
    const int count = host.renderer->RE_ClipDecalFragments(4, corners, normal * -kDepth, kMaxPoints, points,
                                                           kMaxFragments, fragments);
    // A fragment is a range within points: its first index and its number of points.
    for (const auto [first, pointCount] : std::span(fragments, count)) {
        std::vector<PolyVertex> vertices;
        for (const Vec3 point : std::span(points + first, pointCount)) {
            // The products run from minus to plus the squared radius, so scaling gives -0.5 to 0.5
            // and the shift below 0 to 1. With radius 16, a point 16 units along s gives 256 * 0.5
            // / 256 + 0.5 = 1.
            const Vec2 coords = Vec2{Dot(point - origin, s), Dot(point - origin, t)} * (0.5f / Square(radius));
            vertices.push_back({point, coords + Vec2{0.5f, 0.5f}, ToByteColor(Read("color", kColorWhite))});
        }
        AddPolygonOf(vertices);
    }
}

/// ripple origin= amplitude= radius=; it starts now.
void AddRipple() {
    const LiquidRipple ripple = {Read("origin", kVecZero), Read("amplitude", 1.0f), Read("radius", 64.0f), host.time};
    // Handed over right away and not stored as a step, since a replay would start the ripple again
    // in every frame.
    host.renderer->RE_AddLiquidRipple(&ripple);
}

/// underwater contents=
void SetUnderwater() {
    // The contents are fixed by the command, but the time is read at each replay.
    frame.scene.push_back([contents = Integer("contents")] {
        const UnderwaterState state = {contents, host.time};
        host.renderer->RE_SetUnderwaterState(&state);
    });
}

/// picture shader= area= color= console=
void AddPicture() {
    const ShaderHandle shader = host.renderer->RE_GetShaderHandleNoMips(Text("shader").c_str());
    Overlay().push_back([shader, area = Read("area", Camera().area), color = Read("color", kColorWhite)] {
        // The area is stored in percent and converted at each draw, so it follows the current
        // video size.
        const Area pixels = InPixels(area);
        // The colour stays set in the renderer from one draw to the next, so each step sets the
        // one it needs.
        host.renderer->RE_SetDrawColor(color.data());
        host.renderer->RE_DrawStretchedPic(pixels.x, pixels.y, pixels.width, pixels.height, 0, 0, 1, 1, shader);
    });
}

/// pixels area= color= size= web= dirty= console=: a cinematic's frame, or the web page, of one colour; dirty=0 says
/// that it is the frame handed over before.
void AddPixels() {
    const int size = Integer("size", 4);
    // A square with size texels to a side; the usual 4 makes 16 texels, or 64 bytes.
    const std::vector<ByteColor> texels(size * size, ToByteColor(Read("color", kColorWhite)));
    // The texels are copied into the step, so the pointer made from them is good at every replay.
    // The dirty flag is repeated with them, unchanged, in each frame.
    Overlay().push_back([=, area = Read("area", Camera().area), web = Integer("web"),
                         dirty = Integer("dirty", 1) != 0] {
        const auto [x, y, width, height] = InPixels(area);
        const auto* bytes = reinterpret_cast<const uint8_t*>(texels.data());
        const auto whole = B_FloatToInt;
        host.renderer->RE_SetDrawColor(nullptr);
        if (web)
            return host.renderer->RE_UploadWebUIImage(whole(x), whole(y), whole(width), whole(height), size, size,
                                                      bytes, dirty);
        host.renderer->Draw_StretchRaw(whole(x), whole(y), whole(width), whole(height), size, size, bytes, 0, dirty);
    });
}

/// text text= area=x,y size= color= console=
void AddText() {
    // Only the corner of the area is used. The size is passed on as given and does not scale with
    // the screen as the position does.
    Overlay().push_back([text = Text("text"), area = Read("area", Area{}), size = Read("size", 24.0f),
                         color = Read("color", kColorWhite)] {
        const Area pixels = InPixels(area);
        host.renderer->RE_SetDrawColor(color.data());
        host.renderer->RE_DrawTTFText(B_FloatToInt(pixels.x), B_FloatToInt(pixels.y), text.c_str(), kFaceNormal, size,
                                      kWholeText, nullptr, false);
    });
}

/// menublur amount= console=
void AddMenuBlur() {
    // Set anew in every frame, with full strength if no amount is given.
    Overlay().push_back([amount = Read("amount", 1.0f)] { host.renderer->RE_SetMenuBlur(amount); });
}

/// empty: removes all but the camera.
void Reset() { frame = {frame.hasCamera, frame.camera}; }

}  // namespace

void Host_AddSceneCommands() {
    constexpr std::pair<const char*, void (*)()> kCommands[] = {
        {"view", SetView},       {"inset", AddInset},   {"entity", AddEntity}, {"light", AddLight},
        {"polygon", AddPolygon}, {"decal", AddDecal},   {"ripple", AddRipple}, {"underwater", SetUnderwater},
        {"picture", AddPicture}, {"pixels", AddPixels}, {"text", AddText},     {"menublur", AddMenuBlur},
        {"empty", Reset},
    };
    for (const auto& [name, handler] : kCommands) Cmd_AddCommand(name, handler);
}

void Host_SubmitScene(StereoFrame eye) {
    // Called once for each eye, so in anaglyph mode the steps run twice in a frame and must not
    // use up what they hold.
    host.renderer->RE_BeginFrame(eye);
    // Until a view command has run there is no scene, only the overlays.
    if (frame.hasCamera) Render(frame.camera, frame.scene);
    for (const auto& step : frame.hud) step();
    // Separates the overlays: the bloom is finished over the scene and the hud, and the console
    // steps are drawn after it.
    host.renderer->RE_FinishBloom();
    for (const auto& step : frame.console) step();
}
