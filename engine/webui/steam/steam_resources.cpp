/*
 * Answers a request for a path by trying it as an avatar address first and as a file of the web
 * packs second. An avatar is measured, fetched and encoded through the provider; any failure on
 * that way returns false and lets the pack lookup run. Both ways end in Hand, which passes a heap
 * buffer to the caller, and CL_WebHost_FreeResourceBuffer must later take it back. Two small
 * queries of the provider, for the local identity and for download progress, stand beside this.
 */
#include <memory>
#include <vector>

#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/pack/web_pak.h"
#include "engine/webui/steam/avatar_png.h"
#include "engine/webui/steam/avatar_shaders.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"

// The back end's "steam" source: avatar pictures as PNG files, and for any other address the file of the web packs.
// What the page is handed lives in a buffer of its own until the back end gives it back.

namespace {

/// The longest address that is looked up, without its terminator.
constexpr uint32_t kMaxResourcePathBytes = 1023;
/// The largest picture the provider may hand over.
constexpr uint32_t kMaxAvatarPixelBytes = 0x400000;
constexpr uint32_t kBytesPerPixel = 4;

using ResourceBuffer = std::vector<uint8_t>;

// Ownership moves into `owner`, while `data` points into that same vector. The pointer and size
// must be read before release(), which leaves `buffer` null.
void Hand(std::unique_ptr<ResourceBuffer> buffer, zarn::webui::WebAvatarPayload& answer) {
    answer.data = buffer->data();
    answer.size = static_cast<uint32_t>(buffer->size());
    answer.owner = buffer.release();
}

/// The picture's size, as the provider announces it; false unless it fits the limits.
bool AnnouncedPicture(uint64_t steamId, uint32_t size, uint32_t& width, uint32_t& height, uint32_t& bytes) {
    width = height = bytes = 0;
    // The null buffer makes this a question about size only, so "buffer too small" is the answer
    // hoped for and even OK counts as failure.
    const int32_t result = SteamProvider_GetAvatarRgba(steamId, size, nullptr, 0, &width, &height, &bytes);
    if (result != ZARN_STEAM_BUFFER_TOO_SMALL || !width || !height) return false;
    // Widened to 64 bits before multiplying: 32768 x 32768 x 4 would wrap to 0 in 32 bits. A
    // picture of 184 x 184 must announce 135424 bytes.
    const uint64_t expected = uint64_t{width} * height * kBytesPerPixel;
    return expected == bytes && bytes <= kMaxAvatarPixelBytes;
}

bool FetchPixels(uint64_t steamId, uint32_t size, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height) {
    uint32_t bytes = 0;
    if (!AnnouncedPicture(steamId, size, width, height, bytes)) return false;
    rgba.resize(bytes);
    uint32_t gotWidth = 0, gotHeight = 0, gotBytes = 0;
    const int32_t result =
        SteamProvider_GetAvatarRgba(steamId, size, rgba.data(), bytes, &gotWidth, &gotHeight, &gotBytes);
    // The picture may change between the two calls, so the second answer has to match the
    // announced size exactly.
    return result == ZARN_STEAM_OK && gotWidth == width && gotHeight == height && gotBytes == bytes;
}

std::unique_ptr<ResourceBuffer> PackFile(std::string_view path) {
    WebPakFile file;
    if (!WebPak_ReadResource(path, file)) return nullptr;
    // Copied into a ResourceBuffer so that pack files and avatars are freed in the same way.
    return std::make_unique<ResourceBuffer>(file.bytes.get(), file.bytes.get() + file.size);
}

}  // namespace

bool CL_WebHost_EncodeAvatarPng(std::string_view path, zarn::webui::WebAvatarPayload& png) {
    png = {};
    uint64_t steamId = 0;
    ZarnSteamAvatarSize size = kSteamAvatarLarge;
    if (!CL_WebHost_ParseAvatarUrl(path, steamId, size)) return false;
    if (!SteamProvider_HasCapabilities(ZARN_STEAM_CAP_AVATARS)) return false;
    std::vector<uint8_t> rgba;
    uint32_t width = 0, height = 0;
    if (!FetchPixels(steamId, size, rgba, width, height)) return false;
    auto file = std::make_unique<ResourceBuffer>();
    if (!CL_WebHost_EncodeRgbaPng(rgba, width, height, *file)) return false;
    Hand(std::move(file), png);
    return true;
}

bool CL_WebHost_ReadSteamResource(void*, const char* path, uint32_t length, zarn::webui::WebAvatarPayload* answer) {
    if (!answer) return false;
    *answer = {};
    if (!path || length == 0 || length > kMaxResourcePathBytes) return false;
    const std::string_view text(path, length);
    // The length, not a terminator, bounds the path. A zero byte inside it is refused, since C
    // string code would see a shorter path.
    if (text.find('\0') != std::string_view::npos) return false;
    if (CL_WebHost_EncodeAvatarPng(text, *answer)) return true;
    std::unique_ptr<ResourceBuffer> file = PackFile(text);
    if (!file || file->empty() || file->size() > kAvatarPngMaxBytes) return false;
    Hand(std::move(file), *answer);
    return true;
}

void CL_WebHost_FreeResourceBuffer(void*, const zarn::webui::WebAvatarPayload* answer) {
    // The cast must name the type that Hand released. Deleting null does nothing, but `owner` is
    // not cleared here, so a payload may be given back only once.
    if (answer) delete static_cast<ResourceBuffer*>(answer->owner);
}

bool CL_WebHost_LocalSteamId(uint64_t& out) {
    out = 0;
    if (!SteamProvider_HasCapabilities(ZARN_STEAM_CAP_IDENTITY)) return false;
    ZarnSteamStatus status{};
    status.size = sizeof(status);
    if (!SteamProvider_GetStatus(&status) || !status.steamId) return false;
    out = status.steamId;
    return true;
}

void CL_WebHost_WorkshopDownloadProgress(uint64_t item, uint64_t& downloaded, uint64_t& total) {
    if (SteamProvider_GetItemDownloadInfo(item, &downloaded, &total) != ZARN_STEAM_OK) downloaded = total = 0;
}
