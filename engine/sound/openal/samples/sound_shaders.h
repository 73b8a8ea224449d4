#pragma once

#include <string>
#include <vector>

#include "base/text/tokens.h"

/// How one sample is to be played, as factors.
struct SoundShaderRule {
    float volume = 1;
    float nearScale = 1;  ///< Of kSoundNearDistance.
    float farScale = 1;   ///< Of kSoundFarDistance.
    float wetScale = 1;   ///< Of what is sent to the reverb.
    float pitch = 1;
};

/// Lower case, with forward slashes.
std::string normalizeSampleName(std::string_view name);

/// The rules of the optional file of weapon sound shaders.
class SoundShaderRules {
public:
    /// Reads the file, the first time.
    void load();
    void Parse(const char* text);

    /// Takes a normalised name. A sample without a rule has the factors 1.
    SoundShaderRule find(std::string_view sample) const;
    int Count() const { return static_cast<int>(rules_.size()); }

private:
    void parseShader(const std::string& name, TextCursor& cursor);
    void Store(std::string_view path, const SoundShaderRule& rule);

    struct NamedRule {
        std::string sample;
        SoundShaderRule rule;
    };
    std::vector<NamedRule> rules_;
    bool loaded_ = false;
    bool warnedOfOverflow_ = false;
};
