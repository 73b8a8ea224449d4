// The runtime's configuration, its preferences, and the way strings go back to the engine.

#include "tools/web_runtime/exports/export.h"
#include "tools/web_runtime/exports/strings.h"
#include "tools/web_runtime/runtime/objects.h"

using zarn::webrt::exports::FromUnits;

// Gathers the settings that the web core and its sessions start from. The engine makes a config or
// preferences object, fills it through the setters, and passes it to InitializeWebCore or
// CreateWebSession, which copy it; a later change to the object therefore does not reach a core or
// session already made. Text settings go through FromUnits into UTF-8 first. The setters ignore a
// null object. The string callback is separate from both objects and serves the strings handed
// back to the engine.
WEB_RUNTIME_EXPORT(registerStringCallback, RegisterStringCallback, "_RegisterWStringCallback_awesomium$4");
WEB_RUNTIME_EXPORT(newWebConfig, NewWebConfig, "_Awe_new_WebConfig$0");
WEB_RUNTIME_EXPORT(deleteWebConfig, DeleteWebConfig, "_Awe_delete_WebConfig$4");
WEB_RUNTIME_EXPORT(setAssetProtocol, SetAssetProtocol, "_Awe_WebConfig_asset_protocol_set$8");
WEB_RUNTIME_EXPORT(setChildProcessPath, SetChildProcessPath, "_Awe_WebConfig_child_process_path_set$8");
WEB_RUNTIME_EXPORT(setLogLevel, SetLogLevel, "_Awe_WebConfig_log_level_set$8");
WEB_RUNTIME_EXPORT(setLogPath, SetLogPath, "_Awe_WebConfig_log_path_set$8");
WEB_RUNTIME_EXPORT(setPackagePath, SetPackagePath, "_Awe_WebConfig_package_path_set$8");
WEB_RUNTIME_EXPORT(setUserAgent, SetUserAgent, "_Awe_WebConfig_user_agent_set$8");
WEB_RUNTIME_EXPORT(setUserScript, SetUserScript, "_Awe_WebConfig_user_script_set$8");
WEB_RUNTIME_EXPORT(newWebPreferences, NewWebPreferences, "_Awe_new_WebPreferences$0");
WEB_RUNTIME_EXPORT(deleteWebPreferences, DeleteWebPreferences, "_Awe_delete_WebPreferences$4");
WEB_RUNTIME_EXPORT(setEnablePlugins, SetEnablePlugins, "_Awe_WebPreferences_enable_plugins_set$8");
WEB_RUNTIME_EXPORT(setEnableWebSecurity, SetEnableWebSecurity, "_Awe_WebPreferences_enable_web_security_set$8");
WEB_RUNTIME_EXPORT(setEnableGpuAcceleration, SetEnableGpuAcceleration,
                   "_Awe_WebPreferences_enable_gpu_acceleration_set$8");

// Needed before the engine asks for a script value as text: HandBack returns null as long as no
// callback is set.
void RegisterStringCallback(AweStringCallback callback) { zarn::webrt::exports::SetStringCallback(callback); }

// The caller owns the config and gives it back through DeleteWebConfig, which may come as soon as
// InitializeWebCore has returned.
AweWebConfig* NewWebConfig() { return new AweWebConfig(); }
void DeleteWebConfig(AweWebConfig* config) { delete config; }

void SetAssetProtocol(AweWebConfig* config, const char16_t* scheme) {
    // A null or invalid text stores an empty string over any earlier value. An empty scheme makes
    // InitializeWebCore use "asset".
    if (config) config->assetScheme = FromUnits(scheme);
}
void SetChildProcessPath(AweWebConfig* config, const char16_t* path) {
    // Left empty, this makes InitializeWebCore look for the child program beside the library.
    if (config) config->childProcessPath = FromUnits(path);
}
void SetLogLevel(AweWebConfig* config, int32_t level) {
    // Stored unchecked; InitializeWebCore only compares it with kAweLogVerbose, and that level or
    // a higher one turns on the verbose lines.
    if (config) config->logLevel = level;
}
void SetLogPath(AweWebConfig* config, const char16_t* path) {
    if (config) config->logPath = FromUnits(path);
}
void SetPackagePath(AweWebConfig* config, const char16_t* path) {
    if (config) config->packagePath = FromUnits(path);
}
void SetUserAgent(AweWebConfig* config, const char16_t* userAgent) {
    if (config) config->userAgent = FromUnits(userAgent);
}
void SetUserScript(AweWebConfig* config, const char16_t* script) {
    if (config) config->userScript = FromUnits(script);
}

// Owned by the caller like the config. CreateWebSession copies the values, and falls back to a
// session's own defaults when it gets null.
AweWebPreferences* NewWebPreferences() { return new AweWebPreferences(); }
void DeleteWebPreferences(AweWebPreferences* preferences) { delete preferences; }

void SetEnablePlugins(AweWebPreferences* preferences, bool enable) {
    if (preferences) preferences->plugins = enable;
}
void SetEnableWebSecurity(AweWebPreferences* preferences, bool enable) {
    if (preferences) preferences->webSecurity = enable;
}
void SetEnableGpuAcceleration(AweWebPreferences* preferences, bool enable) {
    if (preferences) preferences->gpuAcceleration = enable;
}
