// Views: their making, state, size, input and navigation.

#include <stdexcept>

#include "tools/web_runtime/exports/export.h"
#include "tools/web_runtime/exports/strings.h"
#include "tools/web_runtime/runtime/web_core.h"

using namespace zarn::webrt;
using exports::FromUnits;

// Carries the engine's calls on a view to the browser page behind it. Most exports fetch the page
// through PageOf and do nothing for a null view or one without a page; the queries return a fixed
// answer instead. LoadUrl differs: it throws when the page is gone or there is no address.
// CreateWebView needs the current core and a session of that core, and the view it returns stays
// valid until DestroyWebView or the end of the core.
WEB_RUNTIME_EXPORT(createWebView, CreateWebView, "_Awe_WebCore_CreateWebView_0$20");
WEB_RUNTIME_EXPORT(destroyWebView, DestroyWebView, "_Awe_WebView_Destroy$4");
WEB_RUNTIME_EXPORT(setViewTransparent, SetViewTransparent, "_Awe_WebView_SetTransparent$8");
WEB_RUNTIME_EXPORT(resumeRendering, ResumeRendering, "_Awe_WebView_ResumeRendering$4");
WEB_RUNTIME_EXPORT(pauseRendering, PauseRendering, "_Awe_WebView_PauseRendering$4");
WEB_RUNTIME_EXPORT(focusView, FocusView, "_Awe_WebView_Focus$4");
WEB_RUNTIME_EXPORT(unfocusView, UnfocusView, "_Awe_WebView_Unfocus$4");
WEB_RUNTIME_EXPORT(isLoading, IsLoading, "_Awe_WebView_IsLoading$4");
WEB_RUNTIME_EXPORT(isCrashed, IsCrashed, "_Awe_WebView_IsCrashed$4");
WEB_RUNTIME_EXPORT(lastError, LastError, "_Awe_WebView_last_error$4");
WEB_RUNTIME_EXPORT(viewSurface, ViewSurface, "_Awe_WebView_surface$4");
WEB_RUNTIME_EXPORT(resizeView, ResizeView, "_Awe_WebView_Resize$12");
WEB_RUNTIME_EXPORT(setZoom, SetZoom, "_Awe_WebView_SetZoom$8");
WEB_RUNTIME_EXPORT(injectMouseMove, InjectMouseMove, "_Awe_WebView_InjectMouseMove$12");
WEB_RUNTIME_EXPORT(injectMouseDown, InjectMouseDown, "_Awe_WebView_InjectMouseDown$8");
WEB_RUNTIME_EXPORT(injectMouseUp, InjectMouseUp, "_Awe_WebView_InjectMouseUp$8");
WEB_RUNTIME_EXPORT(injectMouseWheel, InjectMouseWheel, "_Awe_WebView_InjectMouseWheel$12");
WEB_RUNTIME_EXPORT(newKeyboardEvent, NewKeyboardEvent, "_Awe_new_WebKeyboardEvent_1$12");
WEB_RUNTIME_EXPORT(deleteKeyboardEvent, DeleteKeyboardEvent, "_Awe_delete_WebKeyboardEvent$4");
WEB_RUNTIME_EXPORT(injectKeyboardEvent, InjectKeyboardEvent, "_Awe_WebView_InjectKeyboardEvent$8");
WEB_RUNTIME_EXPORT(newWebUrl, NewWebUrl, "_Awe_new_WebURL_1$4");
WEB_RUNTIME_EXPORT(deleteWebUrl, DeleteWebUrl, "_Awe_delete_WebURL$4");
WEB_RUNTIME_EXPORT(loadUrl, LoadUrl, "_Awe_WebView_LoadURL$8");
WEB_RUNTIME_EXPORT(stopLoading, StopLoading, "_Awe_WebView_Stop$4");
WEB_RUNTIME_EXPORT(reload, Reload, "_Awe_WebView_Reload$8");

namespace {

/// Pixels that the page scrolls for one unit of the wheel: a notch of 30 units scrolls 120 pixels.
constexpr int32_t kPixelsPerWheelUnit = 4;
/// Views larger than this on either side are refused.
constexpr int32_t kMaxViewSide = frames::kMaxFrameSide;

// Both sides must lie in 1 to kMaxViewSide, so 16384 by 1 passes while 0 by 600 and 16385 by 600
// do not.
bool IsViewSize(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxViewSide && height <= kMaxViewSide;
}

/// The page of a view, or null for a null view.
devtools::Page* PageOf(AweWebView* view) { return view ? view->page.get() : nullptr; }

}  // namespace

AweWebView* CreateWebView(AweWebCore* core, int32_t width, int32_t height, AweWebSession* session, AweViewType type) {
    // A session made by another core is refused, since its browser belongs to that core.
    if (!core || core != runtime::TheCore() || !session || session->core != core) return nullptr;
    // Only offscreen views are made; a windowed type gives null, as a bad size does.
    if (type != kAweViewOffscreen || !IsViewSize(width, height)) return nullptr;
    return core->CreateView(width, height, *session);
}

void DestroyWebView(AweWebView* view) {
    // Acts only for a view of the current core, which owns its views and does the removal.
    if (view && view->core == runtime::TheCore()) view->core->DestroyView(view);
}

void SetViewTransparent(AweWebView* view, bool transparent) {
    // PageOf covers a null view and a view without a page in one test; the simple setters below
    // rely on it in the same way.
    if (devtools::Page* page = PageOf(view)) page->SetTransparent(transparent);
}
void ResumeRendering(AweWebView* view) {
    if (devtools::Page* page = PageOf(view)) page->SetRendering(true);
}
void PauseRendering(AweWebView* view) {
    if (devtools::Page* page = PageOf(view)) page->SetRendering(false);
}
void FocusView(AweWebView* view) {
    if (devtools::Page* page = PageOf(view)) page->SetFocused(true);
}
void UnfocusView(AweWebView* view) {
    if (devtools::Page* page = PageOf(view)) page->SetFocused(false);
}

bool IsLoading(AweWebView* view) {
    devtools::Page* page = PageOf(view);
    // A view without a page counts as not loading, so a caller that waits for loading to end is
    // not held up by it.
    return page && page->Loading();
}
bool IsCrashed(AweWebView* view) {
    devtools::Page* page = PageOf(view);
    // No page means nothing can be shown, so it is reported as crashed; there is no view state to
    // note the loss on when the view itself is null.
    if (!page) return true;
    if (!page->Crashed()) return false;
    // The loss is passed to the core when the engine asks, on the engine's own call, and again on
    // each later call; NoteLoss therefore has to bear repeated calls.
    view->core->NoteLoss(*view);
    return true;
}
int32_t LastError(AweWebView* view) {
    devtools::Page* page = PageOf(view);
    // Without a page the answer is the error for a browser that is gone, in line with IsCrashed
    // returning true.
    return page ? page->LastError() : devtools::kPageErrorBrowserGone;
}
AweBitmapSurface* ViewSurface(AweWebView* view) {
    devtools::Page* page = PageOf(view);
    // Null until the first frame has been published, so the engine has to ask again later. The
    // surface is part of the view and must not be used after the view is destroyed.
    return page && page->Pixels().HasFrame() ? &view->surface : nullptr;
}

void ResizeView(AweWebView* view, int32_t width, int32_t height) {
    devtools::Page* page = PageOf(view);
    // Applies the same limits as CreateWebView; a refused size leaves the old one in force.
    if (page && IsViewSize(width, height)) page->Resize(width, height);
}
void SetZoom(AweWebView* view, int32_t percent) {
    // Zero and negative percentages are dropped and the current zoom stays.
    if (devtools::Page* page = PageOf(view); page && percent > 0) page->SetZoom(percent);
}

void InjectMouseMove(AweWebView* view, int32_t x, int32_t y) {
    if (devtools::Page* page = PageOf(view)) page->MouseMove(x, y);
}
void InjectMouseDown(AweWebView* view, AweMouseButton button) {
    // Press and release share one page call, and the flag tells them apart: true is down, false is
    // up.
    if (devtools::Page* page = PageOf(view)) page->MouseButton(button, true);
}
void InjectMouseUp(AweWebView* view, AweMouseButton button) {
    if (devtools::Page* page = PageOf(view)) page->MouseButton(button, false);
}
void InjectMouseWheel(AweWebView* view, int32_t vertical, int32_t horizontal) {
    devtools::Page* page = PageOf(view);
    // A wheel event without movement is not sent to the page.
    if (!page || (vertical == 0 && horizontal == 0)) return;
    const auto pixels = [](int32_t units) {
        // Widened to 64 bits before multiplying: 600,000,000 units become 2,400,000,000, which
        // does not fit 32 bits and is cut to 2,147,483,647.
        const int64_t scaled = static_cast<int64_t>(units) * kPixelsPerWheelUnit;
        return static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
    };
    page->MouseWheel(pixels(vertical), pixels(horizontal));
}

AweWebKeyboardEvent* NewKeyboardEvent(AweKeyMessage message, uint32_t code, uint32_t keyData) {
    // Only stores the three values; they are read when InjectKeyboardEvent hands them to the page.
    // The caller frees the event with DeleteKeyboardEvent.
    return new AweWebKeyboardEvent{message, code, keyData};
}
void DeleteKeyboardEvent(AweWebKeyboardEvent* event) { delete event; }
void InjectKeyboardEvent(AweWebView* view, AweWebKeyboardEvent* event) {
    if (devtools::Page* page = PageOf(view); page && event) page->Key(event->message, event->code, event->keyData);
}

// A null or invalid address still gives an object, with empty text; LoadUrl is where it is
// rejected. The caller frees it with DeleteWebUrl.
AweWebUrl* NewWebUrl(const char16_t* url) { return new AweWebUrl{FromUnits(url)}; }
void DeleteWebUrl(AweWebUrl* url) { delete url; }
void LoadUrl(AweWebView* view, AweWebUrl* url) {
    // Comes first, because the lines below follow the view without further tests.
    exports::RequireLivePage(view);
    if (!url || url->text.empty()) throw std::invalid_argument("no address to load");
    const std::string address = view->core->addresses.ToBrowser(url->text);
    // Reads the translated address back, which yields a host only for an asset address. Any other
    // address gives nothing, and the host is stored as empty.
    const std::optional<text::AssetAddressMap::Request> asset = view->core->addresses.FromBrowserRequest(address);
    {
        std::lock_guard hold(view->documentHostLock);
        // Set before Navigate, so that the host is already the new document's when the navigation
        // begins. The lock covers just this assignment and is released before the page is called.
        view->documentHost = asset ? asset->host : std::string();
    }
    view->page->Navigate(address);
}

void StopLoading(AweWebView* view) {
    if (devtools::Page* page = PageOf(view)) page->StopLoading();
}
void Reload(AweWebView* view, bool ignoreCache) {
    if (devtools::Page* page = PageOf(view)) page->Reload(ignoreCache);
}
