/*
 * Holds the renderer's shared state and derives the vertex-lighting choice from cvars and display
 * hardware.
 */
#include "renderer/common/renderer_globals.h"

#include "renderer/common/settings/cvars.h"

RendererGlobals renderer;
DisplayState display;

bool R_UsesVertexLighting() {
    return (r_vertexLight->integer && !r_uifullscreen->integer) ||
           display.config.hardwareKind == kHardwareVertexLightOnly;
}
