#pragma once

#include <string_view>

#include "abi/renderer/display.h"

/// How much of GLx a context can run. Each tier has all that the one before it has.
enum class GLxTier { kGL12, kGL2X, kGL3X, kGL41, kGL46, kCount };
enum class GLxCapabilityHint { kFixedFunction, kProgrammable, kModern, kHighEnd };

struct GLxVersion {
    int major = 0;
    int minor = 0;

    constexpr bool AtLeast(GLxVersion other) const {
        return major != other.major ? major > other.major : minor >= other.minor;
    }
};

struct GLxCapabilities {
    const GlConfig* glConfig = nullptr;  ///< Null before the bootstrap.
    const char* extensions = "";
    GLxVersion version;
    GLxTier productTier = GLxTier::kGL12;
    GLxCapabilityHint capabilityHint = GLxCapabilityHint::kFixedFunction;

    bool mapBufferRange = false;
    bool uniformBufferObject = false;
    bool instancedArrays = false;
    bool bufferStorage = false;
    bool sync = false;
    bool drawIndirect = false;
    bool multiDrawIndirect = false;
    bool directStateAccess = false;
    bool debugContext = false;
    bool debugOutput = false;
    bool khrDebug = false;
    bool timerQuery = false;
};
inline GLxCapabilities glxCaps;

/// From the two texts; only `debugContext` is asked of the driver.
GLxCapabilities GLX_ProbeCapabilities(const GlConfig& config, const char* extensionText);
/// No configuration, no extensions, and every flag off.
inline void GLX_ClearCapabilities() { glxCaps = {}; }

const char* GLX_TierShortName(GLxTier tier);
const char* GLX_CapabilityHintName(GLxCapabilityHint hint);

/// What a tier offers. Each flag stands for the features that come and go together.
struct GLxTierDescriptor {
    const char* productName;
    bool programmable;  ///< Stream uploads, the material compiler and light post-processing.
    bool modern;        ///< Framebuffers, scene-linear and HDR output, timers, fences and buffers of its own.
    bool highEnd;       ///< Persistent uploads, direct state access and indirect draws.
    bool macCeiling;    ///< Held at 4.1, with none of the later requirements.
    const char* unavailable;
};
const GLxTierDescriptor& GLX_TierDescription(GLxTier tier);

/// A dialect of GLSL.
enum class GLxPostTarget { kGlsl120, kGlsl130, kGlsl150, kGlsl330, kGlsl410 };

const char* GLX_GlslDialectName(GLxPostTarget dialect);
/// The number in its "#version" line.
int GLX_GlslDialectVersion(GLxPostTarget dialect);
bool GLX_GlslDialectAvailable(GLxPostTarget dialect, GLxVersion context);
