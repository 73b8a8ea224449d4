/*
 * Holds shared pointers to the renderer's cvar records, so that code reads a setting without
 * looking it up by name. Being inline, each variable is one object however many files include this
 * header. The pointers start null and are filled as their rows are registered; from then on the
 * record carries the setting as text, float and integer. Code that may run earlier has to use the
 * helpers that take a fallback, since reading through a null pointer is undefined.
 */
#pragma once

#include "abi/common/cvar.h"

// The renderer's cvars. The tables of this folder say what each does; all are set by R_RegisterCvarsAndCommands.

/// A cvar's value, or the fallback while the cvar is not registered (a module that does not offer it, or a test).
inline float R_CvarValueOr(const CvarRecord* cvar, float fallback) { return cvar ? cvar->value : fallback; }
// Gives whole numbers only, so a setting such as 0.25 belongs in R_CvarValueOr. The fallback
// stands in for a missing record, not for a record whose value is 0.
inline int R_CvarIntegerOr(const CvarRecord* cvar, int fallback) { return cvar ? cvar->integer : fallback; }

// Status and diagnostics.
inline CvarRecord* r_fastSkyColor;
inline CvarRecord* r_drawSkyFloor;
inline CvarRecord* r_forceMergeEntities;
inline CvarRecord* r_ignoreFastPath;
inline CvarRecord* r_primitives;
inline CvarRecord* r_smp;
inline CvarRecord* r_showSmp;
inline CvarRecord* r_uifullscreen;
inline CvarRecord* r_skipSmallBatches;
inline CvarRecord* r_skipLargeBatches;
inline CvarRecord* r_debugShaderIndex;
inline CvarRecord* r_debugSortExcept;
inline CvarRecord* r_debugAds;
inline CvarRecord* r_blOcclusionQueries;

// The versions of the one-time repairs.
inline CvarRecord* r_blLightingConfigVersion;
// Below 1, the next registration considers the bloom repair and then sets this to 1. Resetting it
// to 0 makes the repair look at the saved values again.
inline CvarRecord* r_dremmBloomConfigVersion;

// Lighting, images and level geometry.
inline CvarRecord* r_fullbright;
inline CvarRecord* r_overBrightBits;
inline CvarRecord* r_mapOverBrightBits;
inline CvarRecord* r_mapOverBrightCap;
// The lighting repair takes this from 1.25 to 1, but only when r_textureMode holds the old filter
// as well.
inline CvarRecord* r_intensity;
inline CvarRecord* r_singleShader;
inline CvarRecord* r_defaultImage;
inline CvarRecord* r_simpleMipMaps;
inline CvarRecord* r_vertexLight;
inline CvarRecord* r_picmip;
inline CvarRecord* r_picmipFilter;
inline CvarRecord* r_nomip;
inline CvarRecord* r_neatsky;
inline CvarRecord* r_roundImagesDown;
inline CvarRecord* r_colorMipLevels;
inline CvarRecord* r_detailtextures;
inline CvarRecord* r_texturebits;
inline CvarRecord* r_mergeLightmaps;
inline CvarRecord* r_vbo;
inline CvarRecord* r_mapGreyScale;
inline CvarRecord* r_subdivisions;
inline CvarRecord* r_maxpolys;
inline CvarRecord* r_maxpolyverts;

// View, sky and world.
inline CvarRecord* r_lodCurveError;
inline CvarRecord* r_lodbias;
// The projection's depth terms depend on this. R_NearDistance reads it with a fallback for code
// that runs without registered cvars.
inline CvarRecord* r_znear;
inline CvarRecord* r_zproj;
inline CvarRecord* r_stereoSeparation;
inline CvarRecord* r_ignoreGLErrors;
inline CvarRecord* r_teleporterFlash;
inline CvarRecord* r_fastsky;
inline CvarRecord* r_drawSun;
inline CvarRecord* r_dynamiclight;
inline CvarRecord* r_depthFade;

// Global fog and underwater view.
inline CvarRecord* r_globalFog;
// Not latched, unlike r_globalFog, so the fog's strength can change while the fog itself stays on.
inline CvarRecord* r_globalFogStrength;
inline CvarRecord* r_underwater;
inline CvarRecord* r_underwaterWarp;
inline CvarRecord* r_underwaterDispersion;
inline CvarRecord* r_underwaterFog;
inline CvarRecord* r_underwaterVignette;

// Cel shading.
inline CvarRecord* r_celShading;
inline CvarRecord* r_celShadingWorld;
inline CvarRecord* r_celShadingWorldWidth;
inline CvarRecord* r_celShadingWorldAlpha;
// The bounds are 0.0001 to 0.02, so the integer field is of no use here; read the float.
inline CvarRecord* r_celShadingWorldDepthThreshold;
inline CvarRecord* r_celShadingModelShadows;
inline CvarRecord* r_celViewWeapon;
inline CvarRecord* r_celShadingSteps;
inline CvarRecord* r_celOutline;
inline CvarRecord* r_celOutlineScale;
inline CvarRecord* r_celOutlineAlpha;
// Has a tighter upper bound than r_celOutlineScale, 1.10 against 1.25, and a smaller default,
// 1.006 against 1.03.
inline CvarRecord* r_celViewWeaponOutlineScale;
inline CvarRecord* r_celViewWeaponOutlineAlpha;
// A list of numbers in one string, so it has to be parsed from the text; neither number field can
// hold it.
inline CvarRecord* r_celOutlineColor;

// Dynamic lights, static lights and shadows.
inline CvarRecord* r_dlightMode;
inline CvarRecord* r_dlightScale;
inline CvarRecord* r_dlightSpecPower;
inline CvarRecord* r_dlightSpecColor;
inline CvarRecord* r_dlightFalloff;
inline CvarRecord* r_dlightShadows;
inline CvarRecord* r_dlightShadowStrength;
inline CvarRecord* r_dlightShadowBias;
inline CvarRecord* r_dlightShadowCasterDepthBias;
inline CvarRecord* r_dlightShadowCasterSlopeBias;
inline CvarRecord* r_dlightShadowCasterNormalBias;
inline CvarRecord* r_dlightShadowFilter;
inline CvarRecord* r_dlightShadowMaxLights;
inline CvarRecord* r_dlightShadowResolution;
inline CvarRecord* r_dlightShadowDebug;
inline CvarRecord* r_spotShadows;
inline CvarRecord* r_spotShadowMaxLights;
inline CvarRecord* r_spotShadowResolution;
inline CvarRecord* r_spotShadowDebug;
inline CvarRecord* r_dlightIntensity;
inline CvarRecord* r_muzzleFlashDlightOffset;
inline CvarRecord* r_muzzleFlashDlightShadows;
inline CvarRecord* r_dlightSaturation;
inline CvarRecord* r_dlightOverbrightGamut;
inline CvarRecord* r_staticLights;
inline CvarRecord* r_staticLightMaxLights;
inline CvarRecord* r_staticLightShadows;
inline CvarRecord* r_staticLightShadowMaxLights;
inline CvarRecord* r_staticLightDebug;
inline CvarRecord* r_surfaceLightProxies;
inline CvarRecord* r_surfaceLightProxyMaxLights;
inline CvarRecord* r_surfaceLightProxyShadows;
inline CvarRecord* r_surfaceLightProxyShadowMaxLights;
inline CvarRecord* r_surfaceLightProxyDebug;
inline CvarRecord* r_csmShadows;
inline CvarRecord* r_csmCascadeCount;
inline CvarRecord* r_csmMaxDistance;
inline CvarRecord* r_csmSplitLambda;
inline CvarRecord* r_csmResolution;
inline CvarRecord* r_csmShadowStrength;
inline CvarRecord* r_csmShadowFilter;
inline CvarRecord* r_csmShadowBias;
inline CvarRecord* r_csmCasterDepthBias;
inline CvarRecord* r_csmCasterSlopeBias;
inline CvarRecord* r_csmCasterNormalBias;
inline CvarRecord* r_csmDebug;
inline CvarRecord* r_csmDebugFallback;
inline CvarRecord* r_shadowCorrectness;

// Multisampling, HDR and display output.
inline CvarRecord* r_ext_multisample;
inline CvarRecord* r_ext_alpha_to_coverage;
// Ranges over -1, 0 and 1, so a plain test for nonzero also accepts -1.
inline CvarRecord* r_hdr;
inline CvarRecord* r_hdrPrecision;
inline CvarRecord* r_hdrBloomFormat;
inline CvarRecord* r_srgbTextures;
inline CvarRecord* r_framebufferSRGB;
// By its help text, the outputs other than SDR also need r_hdr at 1, so this value alone does not
// tell which output is in use.
inline CvarRecord* r_outputBackend;
inline CvarRecord* r_outputAllowExperimentalLinuxHDR;
inline CvarRecord* r_tonemap;
// Its lower bound is 0.1, not 0, so an exposure within bounds never blackens the picture by
// itself.
inline CvarRecord* r_tonemapExposure;
inline CvarRecord* r_hudExcludePostProcess;
inline CvarRecord* r_crt;
inline CvarRecord* r_crtAmount;
inline CvarRecord* r_crtScanlineStrength;
inline CvarRecord* r_crtMaskStrength;
inline CvarRecord* r_crtCurvature;
inline CvarRecord* r_crtChromatic;

// Colour grading and bloom.
inline CvarRecord* r_colorGrade;
// Like the gamma and the gain below, three numbers in one string with no bounds set, so whoever
// parses it has to cope with missing or odd parts.
inline CvarRecord* r_colorGradeLift;
inline CvarRecord* r_colorGradeGamma;
inline CvarRecord* r_colorGradeGain;
inline CvarRecord* r_colorGradeWhitePoint;
// Shares its range and its default of 6504 with r_colorGradeWhitePoint, so the two are equal until
// one is changed.
inline CvarRecord* r_colorGradeAdaptWhitePoint;
inline CvarRecord* r_colorGradeLUT;
inline CvarRecord* r_colorGradeLUTScale;
inline CvarRecord* r_bloom;
inline CvarRecord* r_flareSceneLinear;
inline CvarRecord* r_bloom_threshold;
// Its help lists modes 0 to 2, but its row sets no bounds, so code that branches on it needs an
// answer for other numbers.
inline CvarRecord* r_bloom_threshold_mode;
inline CvarRecord* r_bloom_soft_knee;
// The bloom repair checks this for 0.5 but leaves it alone, as 0.5 is also the present default.
inline CvarRecord* r_bloom_intensity;
// Also decides how high r_bloom_blend_base may go, a limit worked out from the value at
// registration.
inline CvarRecord* r_bloom_passes;
// An index from 0 into the bloom pictures, at most one less than r_bloom_passes.
inline CvarRecord* r_bloom_blend_base;
inline CvarRecord* r_bloom_modulate;
inline CvarRecord* r_bloom_filter_size;
// The sign carries meaning: -2 shows the reflections alone, while 2 adds them to the glow. Take
// the absolute value for the strength.
inline CvarRecord* r_bloom_reflection;

// Motion blur and liquids.
inline CvarRecord* r_motionBlur;
inline CvarRecord* r_motionBlurStrength;
// A level rather than a switch: at 1 only water is affected, and slime and lava need 2.
inline CvarRecord* r_liquid;
inline CvarRecord* r_liquidResolution;
inline CvarRecord* r_liquidRefraction;
inline CvarRecord* r_liquidWarpScale;
inline CvarRecord* r_liquidReflection;
inline CvarRecord* r_liquidRipples;

// Miscellaneous and debugging.
inline CvarRecord* r_dlightBacks;
inline CvarRecord* r_finish;
// Holds a filter's name as text. The lighting repair compares it without regard to case.
inline CvarRecord* r_textureMode;
inline CvarRecord* r_gamma;
inline CvarRecord* r_facePlaneCull;
inline CvarRecord* r_railWidth;
inline CvarRecord* r_railCoreWidth;
inline CvarRecord* r_railSegmentLength;
inline CvarRecord* r_ambientScale;
inline CvarRecord* r_directedScale;
inline CvarRecord* r_anaglyphMode;
inline CvarRecord* r_greyscale;
inline CvarRecord* r_showImages;
inline CvarRecord* r_debuglight;
inline CvarRecord* r_debugSort;
inline CvarRecord* r_printShaders;
inline CvarRecord* r_saveFontData;
inline CvarRecord* r_nocurves;
inline CvarRecord* r_drawworld;
inline CvarRecord* r_lightmap;
inline CvarRecord* r_portalOnly;
inline CvarRecord* r_flareSize;
inline CvarRecord* r_flareFade;
inline CvarRecord* r_flareCoeff;
inline CvarRecord* r_skipBackEnd;
inline CvarRecord* r_lodscale;
inline CvarRecord* r_norefresh;
inline CvarRecord* r_drawentities;
inline CvarRecord* r_nocull;
inline CvarRecord* r_novis;
inline CvarRecord* r_showcluster;
inline CvarRecord* r_speeds;
inline CvarRecord* r_debugSurface;
inline CvarRecord* r_nobind;
inline CvarRecord* r_showtris;
inline CvarRecord* r_showsky;
inline CvarRecord* r_shownormals;
inline CvarRecord* r_clear;
inline CvarRecord* r_offsetFactor;
inline CvarRecord* r_offsetunits;
inline CvarRecord* r_drawBuffer;
inline CvarRecord* r_lockpvs;
inline CvarRecord* r_noportals;
inline CvarRecord* cg_shadows;
inline CvarRecord* r_marksOnTriangleMeshes;

// Capture.
inline CvarRecord* r_aviMotionJpegQuality;
inline CvarRecord* r_screenshotJpegQuality;
inline CvarRecord* r_screenshotNameFormat;
inline CvarRecord* r_screenshotCaptureMode;
inline CvarRecord* r_screenshotWriteViewpos;
inline CvarRecord* r_screenshotWatermark;
inline CvarRecord* r_screenshotWatermarkAlignment;
inline CvarRecord* r_screenshotWatermarkScreenAlignment;
inline CvarRecord* r_screenshotWatermarkMargin;
inline CvarRecord* r_levelshotSize;
inline CvarRecord* r_levelshotDownscale;
inline CvarRecord* r_levelshotSourceAspect;

// Read when the graphics context starts.
inline CvarRecord* r_allowExtensions;
inline CvarRecord* r_ext_compressed_textures;
inline CvarRecord* r_ext_multitexture;
inline CvarRecord* r_ext_compiled_vertex_array;
inline CvarRecord* r_ext_texture_env_add;
inline CvarRecord* r_ext_texture_filter_anisotropic;
inline CvarRecord* r_ext_max_anisotropy;
inline CvarRecord* r_ignorehwgamma;
inline CvarRecord* r_flares;
// Multisampling, bloom, motion blur and the CRT pass name this as a requirement in their help, so
// turning it off affects all four.
inline CvarRecord* r_fbo;
inline CvarRecord* r_ext_supersample;
inline CvarRecord* r_renderWidth;
inline CvarRecord* r_renderHeight;
inline CvarRecord* r_renderScale;

/// The near plane's distance; r_znear's default while the cvar is not registered.
constexpr float kDefaultNearDistance = 4;
// Only a missing record gives the default; a registered value passes through unchecked, whatever
// it is.
inline float R_NearDistance() { return R_CvarValueOr(r_znear, kDefaultNearDistance); }
