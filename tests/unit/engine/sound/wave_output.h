#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    std::ofstream settings(output + ".conf");
    settings << "drivers=wave\nchannels=stereo\nsample-type=int16\ndither=false\n[wave]\nfile=" << output;
    settings.close();
    // Without them the library would play on whatever the machine has, or on nothing.
    if (settings.fail()) ADD_FAILURE() << "cannot write " << output << ".conf: " << std::strerror(errno);
    setenv("ALSOFT_CONF", (output + ".conf").c_str(), 1);
    unsetenv("OPENAL_FAULT");
}

/// Removes what the wave output left: the recording and its settings.
inline void RemoveWaveOutput() {
    const std::string output = WaveOutputPath();
    std::filesystem::remove(output);
    std::filesystem::remove(output + ".conf");
}
