/*
 * Lets the renderer load JPEG files through the engine's decoder. EngineJpeg creates a core, hooks
 * LoadThroughEngine into the renderer's services and adds files to that core, where the decoder
 * looks them up.
 */
#include "tests/support/renderer_assets/engine_jpeg.h"

#include <algorithm>
#include <memory>

#include "engine/client/video/jpeg.h"
#include "engine/common/memory/zone.h"
#include "renderer/common/engine/services.h"
#include "tests/support/core/test_core.h"

namespace {

constexpr int kRgbaBytes = 4;

std::unique_ptr<TestCore> core;

/// Hands the engine's pixels, its messages and its errors to the renderer as the module's import table would.
void LoadThroughEngine(const char* path, uint8_t** pixels, int* width, int* height) {
    uint8_t* decoded = nullptr;
    // An engine error is caught here, so that what was printed before it can be passed on first.
    const std::optional<std::string> error = RaisedError([&] { LoadJPG(path, &decoded, width, height); });
    const std::string printed = core->TakeOutput();
    if (!printed.empty()) services.Print(kPrintPlain, "%s", printed.c_str());
    if (error) services.RaiseError(kErrorDrop, "%s", error->c_str());
    if (!decoded) return;
    const size_t size = size_t{static_cast<unsigned>(*width)} * static_cast<unsigned>(*height) * kRgbaBytes;
    *pixels = static_cast<uint8_t*>(services.Malloc(size));
    // The renderer gets a copy from its own allocator, because the decoder's block belongs to the
    // engine's zone and is freed there.
    std::copy_n(decoded, size, *pixels);
    Z_Free(decoded);
}

}  // namespace

EngineJpeg::EngineJpeg() {
    core = std::make_unique<TestCore>();
    services.LoadJPG = LoadThroughEngine;
}

EngineJpeg::~EngineJpeg() {
    // Unhooked before the core goes, since LoadThroughEngine uses the core without a check.
    services.LoadJPG = nullptr;
    core.reset();
}

void EngineJpeg::AddFile(std::string_view path, std::string_view contents) { core->AddFile(path, contents); }
