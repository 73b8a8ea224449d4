#pragma once

#include <cstddef>
#include <cstdint>

enum DriverKind : int32_t {
    kDriverInstalled,   ///< Reached through the system's own library.
    kDriverStandalone,  ///< A library of its own.
    kDriverSplitUnits,  ///< An old class on which two textures of one unit cannot be combined.
};

/// Old cards whose limits are still honoured. The engine always reports the first.
enum HardwareKind : int32_t {
    kHardwareGeneric,
    kHardwareNoTrilinear,
    kHardwareNoDynamicLights,
    kHardwareSmallTextures,
    kHardwareVertexLightOnly,
};

enum TextureCompression : int32_t { kCompressionNone, kCompressionS3, kCompressionDxt };

constexpr size_t kDriverTextSize = 1024;
constexpr size_t kExtensionTextSize = 8192;

/// The window and the graphics driver. The engine fills what concerns the window, the renderer the rest.
struct GlConfig {
    char rendererText[kDriverTextSize];
    char vendorText[kDriverTextSize];
    char versionText[kDriverTextSize];
    char extensionText[kExtensionTextSize];
    int32_t maxTextureSize;
    int32_t textureUnitCount;
    int32_t colorBits, depthBits, stencilBits;
    DriverKind driverKind;
    HardwareKind hardwareKind;
    int32_t deviceGamma;  ///< 1 when the device's gamma ramp can be used.
    TextureCompression textureCompression;
    int32_t textureEnvAdd;
    int32_t videoWidth, videoHeight;  ///< The size that is rendered: the window's, unless render scaling is on.
    float windowAspect;
    int32_t displayFrequency;  ///< In hertz; 0 when unknown.
    int32_t fullscreen;
    int32_t stereo;
    int32_t reserved;
};
static_assert(sizeof(GlConfig) == 11332);
static_assert(offsetof(GlConfig, stencilBits) == 11280 && offsetof(GlConfig, videoWidth) == 11304);

/// How a display takes its pixels.
enum OutputKind : int32_t {
    kOutputSdrSrgb,
    kOutputWindowsScrgb,
    kOutputHdr10Pq,
    kOutputMacEdr,
    kOutputLinuxExperimentalHdr,
    kOutputKindCount,
};

/// The luminance of paper white when the display does not say.
constexpr float kDefaultSdrWhiteNits = 203;

/// What the display that holds the window can show.
struct DisplayOutputInfo {
    int32_t valid;      ///< 1 when the window exists.
    int32_t displayId;  ///< -1 when unknown.
    char driverName[64];
    char displayName[128];
    char note[256];  ///< Why figures are missing.
    OutputKind nativeKind;
    int32_t hdrEnabled;
    int32_t headroomKnown;
    float sdrWhiteNits;
    float headroom;  ///< Peak luminance over paper white.
    float peakNits;
    float fullFrameNits;
    int32_t iccPresent;
    int32_t iccValue;
    int32_t reservedFlag;
    int32_t scrgbSupported;
    int32_t hdr10Supported;
    int32_t macEdrSupported;
    int32_t linuxHdrSupported;
    int32_t secondReservedFlag;
    int32_t linuxCompositorPath;
};
static_assert(sizeof(DisplayOutputInfo) == 520);
static_assert(offsetof(DisplayOutputInfo, scrgbSupported) == 496);

/// A gamma ramp for one channel.
constexpr size_t kGammaTableSize = 256;
