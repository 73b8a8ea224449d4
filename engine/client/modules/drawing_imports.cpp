/*
 * Forwards drawing calls to the renderer, the cinematic player and the text code, and holds the
 * conversion from render pixels to window pixels. Rectangles are scaled as floats and rounded to
 * whole pixels only at the end. Text is scaled on the way in, and its measurements are scaled back
 * on the way out, so the caller stays in its own pixels. The one piece of state is the text
 * colour, which is kept beside the colour given to the renderer.
 */
#include "engine/client/modules/drawing_imports.h"

#include "engine/client/cinematic/cinematic.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"

namespace {

// Text drawing takes its colour as an argument, so the last colour set has to be kept here for it.
Color drawColour = kColorWhite;

struct PixelRect {
    int x, y, width, height;
};

ScreenRect ToScreenRect(const PixelRect& rect) {
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height)};
}

PixelRect Rounded(const ScreenRect& rect) {
    return {CL_RoundToPixel(rect.x), CL_RoundToPixel(rect.y), CL_RoundToPixel(rect.width),
            CL_RoundToPixel(rect.height)};
}

// Position and size are rounded separately: at a scale of 1.5, an x of 3 and a width of 5 become 5
// and 8.
PixelRect ToWindow(const PixelRect& rect) { return Rounded(CL_RectToWindow(ToScreenRect(rect))); }

}  // namespace

int CL_RoundToPixel(float position) { return B_FloatToInt(position + (position < 0 ? -0.5 : 0.5)); }

ScreenRect CL_ViewRectOf(const SceneDef& scene) { return ToScreenRect({scene.x, scene.y, scene.width, scene.height}); }

void CL_SetViewRect(SceneDef& scene, const ScreenRect& rect) {
    const PixelRect pixels = Rounded(rect);
    scene.x = pixels.x;
    scene.y = pixels.y;
    scene.width = pixels.width;
    scene.height = pixels.height;
}

ScreenRect CL_RectToWindow(const ScreenRect& rect) {
    const Vec2 scale = CL_RenderToWindowScale();
    return {rect.x * scale.x, rect.y * scale.y, rect.width * scale.x, rect.height * scale.y};
}

// Taken by value, so the caller's scene keeps its own rectangle; only the four rectangle fields of
// the copy change.
SceneDef CL_SceneToWindow(SceneDef scene) {
    CL_SetViewRect(scene, CL_RectToWindow(CL_ViewRectOf(scene)));
    return scene;
}

void ModuleImport_AddPolygon(ShaderHandle shader, int vertexCount, const PolyVertex* vertices) {
    // The last argument is the number of polygons.
    clRenderer.RE_AddPolyToScene(shader, vertexCount, vertices, 1);
}

void ModuleImport_AddLight(const Vec3& origin, float intensity, float r, float g, float b) {
    clRenderer.RE_AddDynamicLight(origin, intensity, r, g, b);
}

void ModuleImport_AddLinearLight(const Vec3& start, const Vec3& end, float intensity, float r, float g, float b) {
    // A renderer may leave this function null, and the light is then dropped without a message.
    if (clRenderer.RE_AddLinearLight) clRenderer.RE_AddLinearLight(start, end, intensity, r, g, b);
}

void ModuleImport_ModelBounds(ModelHandle model, Vec3& mins, Vec3& maxs) {
    clRenderer.RE_GetModelBounds(model, &mins, &maxs);
}

int ModuleImport_InterpolateTag(TagOrientation& tag, ModelHandle model, int startFrame, int endFrame, float fraction,
                                const char* name) {
    return clRenderer.RE_GetModelTag(&tag, model, startFrame, endFrame, fraction, name);
}

void ModuleImport_RemapShader(const char* oldName, const char* newName, const char* timeOffset) {
    clRenderer.RE_RemapShader(oldName, newName, timeOffset);
}

void ModuleImport_RegisterFont(const char* name, int pointSize, FontInfo* font) {
    clRenderer.RE_RegisterFont(name, pointSize, font);
}

void ModuleImport_SetDrawColour(const Color* colour) {
    // Null means white for text, while the renderer is handed the null itself.
    drawColour = colour ? *colour : kColorWhite;
    clRenderer.RE_SetDrawColor(colour ? colour->data() : nullptr);
}

// Resets the text colour alone; the renderer's current colour is left as it was.
void CL_ResetModuleDrawColour() { drawColour = kColorWhite; }

void CL_DrawModulePicture(const ScreenRect& rect, const PictureCrop& crop, ShaderHandle shader) {
    clRenderer.RE_DrawStretchedPic(rect.x, rect.y, rect.width, rect.height, crop.s1, crop.t1, crop.s2, crop.t2, shader);
}

void ModuleImport_DrawRetailText(float x, float y, const char* text, int font, float size, int maxChars, float* maxX,
                                 int forceColour) {
    const Vec2 scale = CL_RenderToWindowScale();
    // The limit is read and written in place, so it has to be in window pixels during the call and
    // in the caller's pixels again after it. At a horizontal scale of 1.5, a limit of 200 goes in
    // as 300, and a result of 270 comes back as 180.
    if (maxX) *maxX *= scale.x;
    SCR_DrawStringExt(CL_RoundToPixel(x * scale.x), CL_RoundToPixel(y * scale.y), text, font, size * scale.y, maxChars,
                      maxX, forceColour != 0, drawColour);
    if (maxX) *maxX /= scale.x;
}

TextExtent ModuleImport_MeasureRetailText(const char* text, const char* end, int font, float size, int maxChars,
                                          TextBounds* bounds) {
    const Vec2 scale = CL_RenderToWindowScale();
    // Measured at the size that drawing uses, then divided back, so that a layout made from these
    // numbers fits the text as drawn.
    const TextBounds window = SCR_MeasureString(text, end, font, size * scale.y, maxChars);
    const TextBounds own = {window.minX / scale.x, window.minY / scale.y, window.maxX / scale.x, window.maxY / scale.y,
                            window.ascent / scale.y};
    if (bounds) *bounds = own;
    // The extent pairs the width with the ascent, not with the full height from minY to maxY; a
    // caller that needs the latter has to pass bounds.
    return {own.maxX - own.minX, own.ascent};
}

int ModuleImport_PlayCinematic(const char* name, int x, int y, int width, int height, int flags) {
    const PixelRect rect = ToWindow({x, y, width, height});
    return CIN_PlayCinematic(name, rect.x, rect.y, rect.width, rect.height, flags);
}

void ModuleImport_SetCinematicRect(int handle, int x, int y, int width, int height) {
    const PixelRect rect = ToWindow({x, y, width, height});
    CIN_SetExtents(handle, rect.x, rect.y, rect.width, rect.height);
}
