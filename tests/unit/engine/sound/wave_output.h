#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

/// Where OpenAL Soft's wave output writes what it plays.
inline std::string WaveOutputPath() {
    return std::filesystem::temp_directory_path() / ("zarn-sound-" + std::to_string(getpid()));
}

/// OpenAL Soft reads its settings only once in a process, so every test that opens a device asks for the same.
inline void UseWaveOutput() {
    const std::string output = WaveOutputPath();
    std::ofstream(output + ".conf") << "drivers=wave\nchannels=stereo\nsample-type=int16\ndither=false\n[wave]\nfile="
                                    << output;
    setenv("ALSOFT_CONF", (output + ".conf").c_str(), 1);
    unsetenv("OPENAL_FAULT");
}

/// Removes what the wave output left: the recording and its settings.
inline void RemoveWaveOutput() {
    const std::string output = WaveOutputPath();
    std::filesystem::remove(output);
    std::filesystem::remove(output + ".conf");
}
