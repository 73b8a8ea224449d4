#pragma once

#include <cstdint>
#include <span>

#include "base/math/color.h"
#include "renderer/common/math/rectangle.h"

// The table of textures. Pixels are RGBA, top row first.

constexpr int MAX_DRAWIMAGES = 2048;

enum ImageFlags : uint32_t {
    kImageMipmapped = 0x1,
    kImagePicmip = 0x2,  ///< r_picmip shrinks it.
    kImageClampToEdge = 0x4,
    kImageClampToBorder = 0x8,  ///< Wins over the edge.
    kImageUncompressed = 0x10,
    kImageNoLightScale = 0x20,  ///< Neither the intensity nor the gamma table is applied.
    kImageLightmap = 0x40,
    kImageKeepSize = 0x80,  ///< Not rounded to powers of two.
    kImageRgb = 0x100,      ///< Stored without alpha, whatever the pixels hold.
    kImageMapOverbright = 0x200,
    kImageClassColor = 0x400,
    kImageClassLinear = 0x800,
    kImageClassData = 0x1000,
};

/// For pixels that a caller hands over to be drawn in 2D.
constexpr uint32_t kImagePictureFlags = kImageClampToEdge | kImageUncompressed | kImageKeepSize;

/// What the values in an image mean. Only colours are ever decoded from sRGB.
enum class ImageColorClass { kUnknown, kColor, kLinear, kData };

/// How a texture is stored. The unsized ones leave the precision to the driver.
enum class TextureFormat { kUnchosen, kRgb, kRgb5, kRgb8, kRgba, kRgba4, kRgba8, kSrgb8, kSrgb8Alpha8, kS3, kDxt1 };

/// How mipmapped images are sampled.
struct TextureFilter {
    enum class Levels { kNone, kNearest, kBlended };

    bool linear;  ///< Between texels, when minifying and when magnifying.
    Levels levels;
};

struct Image {
    const char* name;
    const char* sourceName;  ///< The file that was loaded, without its folder; `name` itself when there is none.
    Image* hashNext;
    int index;                      ///< In R_Images().
    int width, height;              ///< As handed in.
    int uploadWidth, uploadHeight;  ///< Of the largest level of the texture.
    uint32_t flags;                 ///< ImageFlags.
    ImageColorClass colorClass;
    bool srgbDecode;
    TextureFormat format;
    int textureUnit;   ///< 1 for a lightmap when there are several units, else 0.
    int frameUsed;     ///< The frame in which the back end last bound it.
    uint32_t texture;  ///< The back end's name for it.
};

struct BuiltinImages {
    Image* missing;  ///< "*default"
    Image* white;
    /// What a screen map samples before the screen was copied.
    Image* black;
    Image* identityLight;
    Image* dlight;
    Image* fog;
};
extern BuiltinImages builtinImages;

void R_InitImageSystem();
void R_DestroyAllImages();

/// Never null. Without pixels only the storage is made. The pixels are not changed.
Image* R_CreateImage(const char* name, const char* sourceName, const ByteColor* pixels, int width, int height,
                     uint32_t flags);
/// An image of that name, loaded if need be; null when no file loads.
Image* R_FindImageFile(const char* name, uint32_t flags);
/// Replaces a rectangle of an image's texture.
void R_UploadSubImage(const ByteColor* pixels, const PixelRect& area, Image& image);
/// The image that a cinematic's frames go into, made on first use; null for a handle out of range.
Image* R_CinematicImage(int handle);

/// In the order of creation.
std::span<Image* const> R_Images();
bool R_AverageImageColor(const char* name, Vec3& color);
/// The texels of the images that were bound in this frame.
int R_FrameTextureTexels();

/// Takes the text of r_textureMode.
void R_ApplyTextureFilterMode(const char* mode);
TextureFilter R_TextureFilter();

/// The command "imagelist".
void R_ListImages();
