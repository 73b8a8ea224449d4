#include "renderer/common/images/scratch_images.h"

#include <bit>

#include "base/text/format.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/command_list.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shaders/shader.h"

namespace {

constexpr uint32_t kCinematicFlags = kImageClampToEdge | kImageKeepSize | kImageRgb;
constexpr const char* kPageName = "*webui";
/// The page's frames go to its images in turn, so that an upload never writes into an image that the driver may
/// still be drawing an earlier frame from, and never waits for that drawing to end. A driver that draws on threads of
/// its own can still be drawing the frame before last when the next one arrives, so two images are not enough.
constexpr std::array kPageImageNames = {kPageName, "*webui#spare", "*webui#spare2"};
constexpr int kMaxPictureSide = 4096;

struct PageImages {
    std::array<Image*, kPageImageNames.size()> images;
    size_t shown;
    ShaderHandle shader;
};

struct ScratchImages {
    std::array<Image*, kMaxCinematics> cinematics;
    PageImages page;
} scratch;

const ByteColor* AsTexels(const uint8_t* pixels) { return reinterpret_cast<const ByteColor*>(pixels); }

/// It has no size yet, so its first pixels are taken whether or not they are called dirty.
Image* CreateScratchImage(const char* name, uint32_t flags) {
    Image* image = R_CreateImage(name, nullptr, nullptr, 1, 1, flags);
    image->width = image->height = 0;
    return image;
}

void Update(Image& image, int columns, int rows, const uint8_t* pixels, bool dirty) {
    const bool sameSize = image.width == columns && image.height == rows;
    if (sameSize && !dirty) return;
    image.width = image.uploadWidth = columns;
    image.height = image.uploadHeight = rows;
    Backend_UploadTexture(image, 0, {0, 0, columns, rows}, AsTexels(pixels), sameSize);
}

bool HasSize(const Image& image, int columns, int rows) { return image.width == columns && image.height == rows; }

void CreatePageImages(PageImages& page) {
    for (size_t i = 0; i < page.images.size(); ++i) {
        page.images[i] = CreateScratchImage(kPageImageNames[i], kImagePictureFlags);
    }
    page.shown = 0;
    page.shader = R_ShaderFromImage(kPageName, kLightmap2D, page.images[0]);
}

/// Puts a new frame into the image that was shown longest ago, and shows it. A frame of the shown size that is not
/// dirty keeps the image as it is.
void ShowPageFrame(PageImages& page, int columns, int rows, const uint8_t* pixels, bool dirty) {
    if (!dirty && HasSize(*page.images[page.shown], columns, rows)) return;
    page.shown = (page.shown + 1) % page.images.size();
    Image& image = *page.images[page.shown];
    Update(image, columns, rows, pixels, true);
    R_GetShaderByHandle(page.shader)->stages[0].bundles[0].images[0] = &image;
}

void DrawPicture(const PixelRect& area, Vec2 inset, ShaderHandle shader) {
    RE_DrawStretchedPic(static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.width),
                        static_cast<float>(area.height), inset.x, inset.y, 1 - inset.x, 1 - inset.y, shader);
}

bool IsPowerOfTwo(int value) { return value > 0 && std::has_single_bit(static_cast<unsigned>(value)); }

[[noreturn]] void RefuseCinematicSize(int columns, int rows) {
    if (Backend_Traits().namesRawUploadsByEntry) {
        R_Drop("%s(): size not a power of 2: %i by %i", "RE_StretchRaw", columns, rows);
    }
    R_Drop("Draw_StretchRaw: size not a power of 2: %i by %i", columns, rows);
}

void ReportCinematicUpload(int columns, int rows, int milliseconds) {
    if (Backend_Traits().namesRawUploadsByEntry) {
        R_Print("RE_UploadCinematic( %i, %i ): %i msec\n", columns, rows, milliseconds);
    } else {
        R_Print("glTexSubImage2D %i, %i: %i msec\n", columns, rows, milliseconds);
    }
}

}  // namespace

void R_ForgetScratchImages() { scratch = {}; }

Image* R_CinematicImage(int handle) {
    if (!B_InRange(handle, kMaxCinematics)) return nullptr;
    Image*& image = scratch.cinematics[static_cast<size_t>(handle)];
    if (!image) image = CreateScratchImage(B_FormatTemp("*scratch%i", handle), kCinematicFlags);
    return image;
}

void RE_UploadCinematic(int, int, int columns, int rows, const uint8_t* pixels, int cinematic, bool dirty) {
    if (!Backend_Traits().contextReady || !pixels || columns <= 0 || rows <= 0) return;
    if (Image* image = R_CinematicImage(cinematic)) Update(*image, columns, rows, pixels, dirty);
}

void Draw_StretchRaw(int x, int y, int width, int height, int columns, int rows, const uint8_t* pixels, int cinematic,
                     bool dirty) {
    if (!renderer.registered) return;
    const int start = R_NowMilliseconds();
    if (!IsPowerOfTwo(columns) || !IsPowerOfTwo(rows)) RefuseCinematicSize(columns, rows);
    Image* image = R_CinematicImage(cinematic);
    if (!image) return;
    RE_UploadCinematic(width, height, columns, rows, pixels, cinematic, dirty);
    if (r_speeds->integer) ReportCinematicUpload(columns, rows, R_NowMilliseconds() - start);

    Shader& shader = *builtinShaders.cinematic;
    shader.stages[0].bundles[0].images[0] = image;
    const Vec2 halfTexel = {0.5f / static_cast<float>(columns), 0.5f / static_cast<float>(rows)};
    DrawPicture({x, y, width, height}, halfTexel, shader.index);
}

void RE_UploadWebUIImage(int x, int y, int width, int height, int columns, int rows, const uint8_t* pixels,
                         bool dirty) {
    if (!renderer.registered || !pixels || columns <= 0 || rows <= 0) return;
    PageImages& page = scratch.page;
    if (!page.images[0]) CreatePageImages(page);
    ShowPageFrame(page, columns, rows, pixels, dirty);
    DrawPicture({x, y, width, height}, {0, 0}, page.shader);
}

ShaderHandle RE_RegisterImageShader(const char* name, const uint8_t* pixels, int width, int height) {
    const auto fits = [](int side) { return side >= 1 && side <= kMaxPictureSide; };
    if (!renderer.registered || !name || !*name || !pixels || !fits(width) || !fits(height)) return 0;
    Image* image = R_CreateImage(name, nullptr, AsTexels(pixels), width, height, kImagePictureFlags);
    return R_ShaderFromImage(name, kLightmap2D, image);
}
