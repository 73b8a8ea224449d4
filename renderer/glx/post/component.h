#pragma once

// Post-processing as the rest of GLx drives it. All but the first find `glxCaps` and `glx` filled.

/// Those of the colour pipeline, then those of the shader cache.
void GLX_PostRegisterCvars();
/// Starts the chain's record and the shader cache, also without a shutdown since the last time.
void GLX_PostInit();
void GLX_PostShaderCountFrame();
/// Releases the shader cache, deleting its programs while the context lives on, and forgets the chain.
void GLX_PostShutdown(bool contextEnds);
bool GLX_PostShaderReady();

void GLX_PostShaderPrintStatus();
/// The shader cache's lines of the glxcaps summary.
void GLX_PostShaderPrintCacheSummary();
void GLX_PostShaderPrintSourceSummary();
void GLX_PostShaderPrintDirectFinal();
void GLX_PostPrintStatus();
/// The lines of glxcaps, from "  post shader cache: " to "  post shader direct-final: ".
void GLX_PostPrintSummary();
/// The frame report's lines from "glx: post/output ownership" to "glx: post shader direct-final".
void GLX_PostPrintFramePlans();
/// The frame report's lines from "glx: postprocess fbo" to "glx: texture audit".
void GLX_PostPrintFrameColor();
