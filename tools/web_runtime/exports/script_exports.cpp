// Scripts in the page, and their values.

#include "tools/web_runtime/exports/export.h"
#include "tools/web_runtime/exports/strings.h"
#include "tools/web_runtime/runtime/js_value.h"
#include "tools/web_runtime/runtime/web_core.h"

using namespace zarn::webrt;
using exports::FromUnits;

// Runs the engine's scripts in a view's page and turns their results into numbers or strings.
// Asset addresses in a script are rewritten to the browser's form on the way in, and
// JsValueToString rewrites them back on the way out. A null view or a lost page throws, while an
// empty script is skipped. A value from ExecuteJavascriptWithResult belongs to the engine until
// DeleteJsValue.
WEB_RUNTIME_EXPORT(executeJavascript, ExecuteJavascript, "_Awe_WebView_ExecuteJavascript$12");
WEB_RUNTIME_EXPORT(executeJavascriptWithResult, ExecuteJavascriptWithResult,
                   "_Awe_WebView_ExecuteJavascriptWithResult$12");
WEB_RUNTIME_EXPORT(jsValueToInteger, JsValueToInteger, "_Awe_JSValue_ToInteger$4");
WEB_RUNTIME_EXPORT(jsValueToString, JsValueToString, "_Awe_JSValue_ToString$4");
WEB_RUNTIME_EXPORT(deleteJsValue, DeleteJsValue, "_Awe_delete_JSValue$4");

namespace {

/// How long the engine waits for a script's value. A page that takes longer gives no value, and the engine's frame
/// goes on.
constexpr auto kScriptValueTimeout = std::chrono::milliseconds(1000);

}  // namespace

void ExecuteJavascript(AweWebView* view, const char16_t* script, const char16_t* framePath) {
    exports::RequireLivePage(view);
    const std::string source = FromUnits(script);
    if (source.empty()) return;
    view->page->Execute(view->core->addresses.ToBrowser(source), FromUnits(framePath));
}

AweJsValue* ExecuteJavascriptWithResult(AweWebView* view, const char16_t* script, const char16_t* framePath) {
    exports::RequireLivePage(view);
    const std::string source = FromUnits(script);
    if (source.empty()) return nullptr;
    // Holds up the calling thread until the value comes or the timeout ends.
    std::optional<json::Value> value =
        view->page->Evaluate(view->core->addresses.ToBrowser(source), FromUnits(framePath), kScriptValueTimeout);
    if (!value) {
        // Separates the two reasons for a missing value: a lost page throws, while a slow script
        // gives null.
        exports::RequireLivePage(view);  // the page may have gone while the script ran
        view->core->log.Verbose("a script gave no value in time");
        return nullptr;
    }
    return new AweJsValue{std::move(*value)};
}

// Null counts as 0, so a script that gave no value reads the same as one that gave zero.
int32_t JsValueToInteger(AweJsValue* value) { return value ? runtime::JsToInteger(value->description) : 0; }

const char16_t* JsValueToString(AweJsValue* value) {
    if (!value) return nullptr;
    AweWebCore* core = runtime::TheCore();
    const std::string text = runtime::JsToString(value->description);
    // Without a core there is no address map, and the text goes back unchanged. The result is
    // whatever the engine's callback returns, not memory of this value.
    return exports::HandBack(core ? core->addresses.ToAsset(text) : text);
}

void DeleteJsValue(AweJsValue* value) { delete value; }
