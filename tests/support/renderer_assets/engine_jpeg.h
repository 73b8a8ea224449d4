#pragma once

#include <string>
#include <string_view>

/// Serves the renderer's JPEG row from the engine's own decoder, over an engine core that holds the files given here.
/// Attach it after the renderer's engine, whose services it takes over. Only one may exist at a time.
class EngineJpeg {
public:
    EngineJpeg();
    EngineJpeg(const EngineJpeg&) = delete;
    EngineJpeg& operator=(const EngineJpeg&) = delete;
    ~EngineJpeg();

    void AddFile(std::string_view path, std::string_view contents);
};
