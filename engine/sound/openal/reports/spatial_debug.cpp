// The command "s_alDebugDump" and the overlay of "s_alDebugOverlay".

#include <algorithm>

#include "base/text/format.h"
#include "engine/common/print.h"
#include "engine/sound/openal/backend.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/names.h"
#include "engine/sound/openal/reports/labels.h"

namespace {

constexpr int kOverlayVersion = 1;
// The overlay cvar works as a level: 0 is off, 1 gives the short form, and 2 or more adds the
// detailed lines.
constexpr int kDetailedOverlay = 2;

const char* TypeOf(const OpenALVoice& voice) { return voice.looping ? "loop" : "shot"; }
// Positional wins over direct channels when both are set. ClassSummary::Add tests in the same
// order, so its route counts agree with this text.
const char* ModeOf(const VoiceMix& mix) { return mix.positional ? "3d" : mix.directChannels ? "direct" : "relative"; }

/// The loops first.
void ForEachVoice(const OpenALSpatialState& space, auto visit) {
    // Only active voices reach the visitor, so no caller has to test for that. Everything that
    // counts, selects or dumps voices goes through here and therefore sees the same set in the
    // same order.
    for (const auto voices : {space.Loops(), space.OneShots()}) {
        for (const OpenALVoice& voice : voices) {
            if (voice.Active()) visit(voice);
        }
    }
}

/// The nearest voice of the chosen entity. Without a choice, others' loops come before their one-shots, and those
/// before the listener's own sounds.
const OpenALVoice* selectDebugVoice(const OpenALSpatialState& space) {
    // Any negative number means no choice; 0 and above name an entity.
    const int entity = alCvars.debugVoice->integer;
    // Tuples compare from left to right, and false sorts before true. Without a choice, another
    // entity's loop at distance 900 ranks (false, false, 900), its one-shot at 50 ranks (false,
    // true, 50) and an own sound at 0 starts with true, so the loop wins in spite of its distance.
    // With a chosen entity both flags are false and distance alone decides.
    const auto rank = [&](const OpenALVoice& voice) {
        const bool own = voice.entity == space.CurrentListener().entity;
        return std::tuple(entity < 0 && own, entity < 0 && !own && !voice.looping, space.DistanceTo(voice));
    };
    const OpenALVoice* best = nullptr;
    ForEachVoice(space, [&](const OpenALVoice& voice) {
        // The strict comparison keeps the voice found first on a tie. The result points into the
        // spatial state and is good only while its voices stay as they are. It is null if no
        // active voice fits.
        if ((entity < 0 || voice.entity == entity) && (!best || rank(voice) < rank(*best))) best = &voice;
    });
    return best;
}

// Declared apart from the definition because GCC does not accept a trailing attribute on a
// definition. The numbers are parameter positions: the format is second, its arguments start at
// the third.
void AddLine(VoiceOverlayInfo& info, const char* format, ...) ZARN_PRINTF(2, 3);
// Writes into the next free line and moves the count on. The caller has to bring a valid count and
// enough lines: the fullest overlay takes eight, two general, two on the environment and four on
// the selected voice.
void AddLine(VoiceOverlayInfo& info, const char* format, ...) {
    ZARN_FORMAT_INTO(info.lines[info.lineCount++], format);
}

// Fills the numeric fields as well as the text, so a reader of the overlay need not parse the
// lines. The numbers are set at either level; only the extra text depends on the detail.
void AddSelectedVoice(VoiceOverlayInfo& info, const OpenALVoice& voice, bool detailed) {
    const VoiceMix& mix = voice.mix;
    info.voiceSelected = 1;
    info.dry = mix.directGain;
    info.wet = mix.wetGain;
    info.occlusion = voice.occlusion.current;
    info.pan = mix.pan;
    info.pitch = voice.sample->rule.pitch;
    AddLine(info, "selected ent:%d %s %s dist:%.0f occ:%.2f->%.2f", voice.entity, TypeOf(voice), ModeOf(mix),
            mix.distance, info.occlusion, voice.occlusion.target);
    if (!detailed) return;

    // The names bind to the members of the tone by position, so reordering those members would
    // swap values here without an error.
    const auto& [soundClass, direct, send] = mix.tone;
    AddLine(info, "sample:%s", voice.sample->name.c_str());
    AddLine(info, "gain:%.2f pan:%.2f pitch:%.2f dry:%.2f wet:%.2f transient:%d", mix.finalGain, info.pan, info.pitch,
            info.dry, info.wet, voice.transient);
    AddLine(info, "tone:%s direct:%s %.2f/%.2f send:%s %.2f/%.2f", mix.tone.ClassName(), direct.KindName(),
            direct.gainLF, direct.gainHF, send.KindName(), send.gainLF, send.gainHF);
}

// The blend values go through the shown variants, which clamp them, while the gains are printed as
// stored.
void DumpEnvironment(const EnvironmentState& place, const OpenALEffects& effects) {
    Com_ConsolePrintf("Environment: %s (zone %s, reverb %s, blend %.2f, wet %.2f, directLF/HF %.2f/%.2f, wetLF/HF "
                      "%.2f/%.2f, occx %.2f, outdoors %d, underwater %d, transition %dms)\n",
                      OpenAL_FormatEnvironmentLabel(place).c_str(), OpenAL_FormatZoneLabel(place).c_str(),
                      effects.ReverbState().c_str(), OpenAL_ShownBlend(place), place.sendGain, place.directLF,
                      place.directHF, place.wetLF, place.wetHF, place.occlusionScale, place.outdoor, place.underwater,
                      place.transitionMs);
    // Material, flags and portal describe a zone, so outside one the second line is left out.
    if (!place.inZone) return;
    Com_ConsolePrintf("Audio zone metadata: material=%s flags=0x%02x portal=%s %.2f\n", OpenAL_MaterialLabel(place),
                      place.zoneFlags, TextOr(place.neighbourName.data(), "none"), OpenAL_ShownPortalBlend(place));
}

// Prints the mix as last computed, and then asks OpenAL for the live position of the source, which
// the voice itself does not hold.
void DumpSelectedVoice(const OpenALVoice& voice, const OpenALDevice& device) {
    const VoiceMix& mix = voice.mix;
    Com_ConsolePrintf("Selected voice: ent=%d type=%s mode=%s sample=%s dist=%.1f occ=%.2f target=%.2f gain=%.2f "
                      "pan=%.2f pitch=%.2f dry=%.2f wet=%.2f transient=%d\n",
                      voice.entity, TypeOf(voice), ModeOf(mix), voice.sample->name.c_str(), mix.distance,
                      voice.occlusion.current, voice.occlusion.target, mix.finalGain, mix.pan, voice.sample->rule.pitch,
                      mix.directGain, mix.wetGain, voice.transient);

    const auto query = device.capabilities.alGetSourcedvSOFT;
    // This query writes two doubles, offset and latency, both in seconds. Latency is shown in
    // milliseconds, so 0.025 becomes 25.00ms.
    ALdouble seconds[2] = {};
    // The order matters: a voice without a source has nothing to ask about, and the function has
    // to be loaded before it is called. If any step fails, only the timing line is missing and the
    // dump goes on.
    if (voice.Source() && query && device.al.Try([&] { query(voice.Source(), AL_SEC_OFFSET_LATENCY_SOFT, seconds); })) {
        Com_ConsolePrintf("Selected source timing: offset=%.3fs latency=%.2fms\n", seconds[0], seconds[1] * 1000);
    }
    const auto& [soundClass, direct, send] = mix.tone;
    Com_ConsolePrintf("Selected tone: class=%s direct=%s lf=%.2f hf=%.2f send=%s lf=%.2f hf=%.2f\n",
                      mix.tone.ClassName(), direct.KindName(), direct.gainLF, direct.gainHF, send.KindName(),
                      send.gainLF, send.gainHF);
}

// Running totals for one sound class. The name is borrowed, not copied. Each voice counts once as
// loop or shot and once under its route, so both groups add up to the same number.
struct ClassSummary {
    const char* name;
    int loops = 0, shots = 0;
    int positional = 0, direct = 0, relative = 0;
    float dry = 0, wet = 0, peak = 0;

    // The conditional picks the counter itself, which is then raised. Dry and wet are sums over
    // all voices and may exceed 1, while peak keeps the loudest single gain.
    void Add(const OpenALVoice& voice) {
        ++(voice.looping ? loops : shots);
        ++(voice.mix.positional ? positional : voice.mix.directChannels ? direct : relative);
        dry += voice.mix.directGain;
        wet += voice.mix.wetGain;
        peak = std::max(peak, voice.mix.finalGain);
    }
};

void DumpClassSummary(const OpenALSpatialState& space) {
    // Room for one entry per known class name, so the summary needs no allocation that grows with
    // the voices.
    FixedVector<ClassSummary, kSoundClassNames.size()> classes;
    ForEachVoice(space, [&](const OpenALVoice& voice) {
        const std::string_view name = voice.mix.tone.ClassName();
        // Searching for a string_view compares the text of the names, not their addresses, so
        // equal names share one entry.
        ClassSummary* summary = std::ranges::find(classes, name, &ClassSummary::name);
        if (summary == classes.end()) {
            // A new class starts with only its name and zero totals. Should the table be full, the
            // voice is left out of the summary.
            if (!classes.push_back({voice.mix.tone.ClassName()})) return;
            summary = &classes.back();
        }
        summary->Add(voice);
    });
    Com_ConsolePrintf("Source class summary:\n");
    if (classes.empty()) Com_ConsolePrintf("  none active\n");
    // Classes appear in the order they were first met, so those with loops come before those with
    // one-shots only.
    for (const ClassSummary& sum : classes) {
        Com_ConsolePrintf(
            "  class=%s voices=%d loops=%d shots=%d route 3d=%d direct=%d relative=%d dry=%.2f wet=%.2f peak=%.2f\n",
            sum.name, sum.loops + sum.shots, sum.loops, sum.shots, sum.positional, sum.direct, sum.relative, sum.dry,
            sum.wet, sum.peak);
    }
}

void DumpVoice(const OpenALVoice& voice) {
    const VoiceMix& mix = voice.mix;
    Com_ConsolePrintf(
        "%s ent=%d mode=%s tone=%s/%s sample=%s dist=%.1f occ=%.2f target=%.2f gain=%.2f pan=%.2f pitch=%.2f",
        TypeOf(voice), voice.entity, ModeOf(mix), mix.tone.ClassName(), mix.tone.direct.KindName(),
        voice.sample->name.c_str(), mix.distance, voice.occlusion.current, voice.occlusion.target, mix.finalGain,
        mix.pan, voice.sample->rule.pitch);
    // The line is still open here. Loops add their own fields to it, with virtual=1 for a loop
    // that has no source, and the newline below ends it for both kinds.
    if (voice.looping) {
        Com_ConsolePrintf(" liquid=%d virtual=%d transient=%d refreshed=%d", voice.occlusion.acrossWater,
                          !voice.Source(), voice.transient, voice.refreshed);
    }
    Com_ConsolePrintf("\n");
}

}  // namespace

// Returns false and leaves the info untouched when the overlay is off. Otherwise lines are
// appended at the count found in the info, so the caller has to hand it over with that count
// reset.
bool OpenALBackend::voiceOverlayInfo(VoiceOverlayInfo& info) const {
    if (alCvars.debugOverlay->integer == 0) return false;
    const bool detailed = alCvars.debugOverlay->integer >= kDetailedOverlay;
    const OpenALSpatialState& space = playback_->space;
    const EnvironmentState& place = space.CurrentSurroundings().Current();
    int shots = 0, loops = 0, withoutSource = 0;
    // Loops and one-shots are counted apart, while voices without a source are counted across
    // both: the negated source yields 0 or 1 and is simply added.
    ForEachVoice(space, [&](const OpenALVoice& voice) {
        ++(voice.looping ? loops : shots);
        withoutSource += !voice.Source();
    });

    info.version = kOverlayVersion;
    AddLine(info, "spatial %s reverb:%s env:%s", *device_.al.Path() ? "openal-soft" : "openal",
            device_.effects.ReverbState().c_str(), OpenAL_FormatEnvironmentLabel(place).c_str());
    AddLine(info, "listener:%d voices shot:%d loop:%d virt:%d zone:%s", listenerEntity(), shots, loops, withoutSource,
            OpenAL_FormatZoneLabel(place).c_str());
    if (detailed) {
        AddLine(info, "env wet:%.2f lf/hf %.2f/%.2f wet %.2f/%.2f occx:%.2f", place.sendGain, place.directLF,
                place.directHF, place.wetLF, place.wetHF, place.occlusionScale);
        AddLine(info, "env flags out:%d water:%d mat:%s transition:%dms", place.outdoor, place.underwater,
                OpenAL_MaterialLabel(place), place.transitionMs);
    }
    // Text is added in either case, so the overlay shows that nothing was selected instead of just
    // ending early.
    if (const OpenALVoice* voice = selectDebugVoice(space)) {
        AddSelectedVoice(info, *voice, detailed);
    } else {
        AddLine(info, "selected voice: none");
    }
    return true;
}

// Prints the place, the selected voice in detail, the class summary if its cvar asks for it, and
// then one line for each active voice. The selected voice therefore appears a second time in the
// list, in the shorter form.
bool OpenALBackend::dumpSpatialDebug() const {
    const OpenALSpatialState& space = playback_->space;
    Com_ConsolePrintf("----- Spatial Audio Debug -----\n");
    DumpEnvironment(space.CurrentSurroundings().Current(), device_.effects);
    Com_ConsolePrintf("Listener entity: %d\n", listenerEntity());
    if (const OpenALVoice* voice = selectDebugVoice(space)) DumpSelectedVoice(*voice, device_);
    if (alCvars.sourceClassDebug->integer) DumpClassSummary(space);
    ForEachVoice(space, DumpVoice);
    Com_ConsolePrintf("-------------------------------\n");
    return true;
}
