#pragma once

#include <array>
#include <cstdint>

#include "renderer/glx/hooks.h"
#include "renderer/glx/stream/stream_state.h"

// Which stages the back end may draw from the stream, and the statistics of what it drew.

/// The ring is ready and r_glxStreamDraw is set.
bool GLX_StreamDrawGate();
/// The draw gate, and the switch of one stage feature.
bool GLX_StreamGateOpen(GLxStreamGate gate);
bool GLX_StreamFogGate();
bool GLX_StreamShadowGate();
bool GLX_StreamBeamsGate();
bool GLX_StreamPostProcessGate();

enum class GLxTriState { kOff, kOn, kAuto };
/// A switch that may also read "auto"; a text of no known word reads as the cvar's integer.
GLxTriState GLX_ParseTriState(const char* text, int integer);

enum class GLxStreamKeyMode { kPlain, kComputed, kBroadSingleTexture, kCount };
GLxStreamKeyMode GLX_StreamKeyMode();
const char* GLX_StreamKeyModeName(GLxStreamKeyMode mode);

/// A stage, and what the material language made of it.
struct GLxStreamKeyRequest {
    uint32_t stageFlags = 0;  ///< GLxStageFlag bits.
    std::array<int, 2> texMods{};
    uint32_t reasons = 0;  ///< Material reason bits; 0 when the stage is expressible.
    bool keyBuilt = false;
};
/// Whether the stream may draw the stage; every gate that the stage meets is tallied.
bool GLX_StreamEvaluateDrawKey(const GLxStreamKeyRequest& request);

void GLX_StreamRecordDraw(const GLxStreamDraw& draw);
/// Reasons past the last count only in the total.
void GLX_StreamCountSkip(int reason);
void GLX_StreamAddDlightTelemetry(const GLxStreamSlice& slice);
