/*
 * Writes the per-frame recording as a header followed by tagged chunks. Lockstep_PrepareRecording
 * has to come first, then Lockstep_OpenRecording, then one Lockstep_WriteFrame per frame and
 * finally Lockstep_CloseRecording. Timeline events, server commands and Steam calls arrive at any
 * point in between and wait in logs until Lockstep_WriteFrame moves them to their place. Entities,
 * query answers and configstrings are compared with what was last recorded and written only on a
 * change, so a reader must carry their state from frame to frame.
 */
#include "engine/services/lockstep/recording.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "abi/game/configstrings.h"
#include "abi/game/limits.h"
#include "abi/game/player_state.h"
#include "base/bytes/byte_writer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/server/client_slots.h"
#include "engine/server/level_view.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/lockstep/mode.h"
#include "engine/services/lockstep/observation.h"
#include "engine/services/lockstep/scripted_clients.h"

namespace {

constexpr std::string_view kMagic = "ZARNLSTP";
constexpr size_t kMaxWriteBytes = 1 << 20;
// The limit holds for each log and each frame, and keeps a game that floods the server with calls
// from growing the buffer without end.
constexpr int kMaxLogEntries = 65536;
constexpr int kEveryClient = -1;
/// In the place of a LockstepSteamCall, marks the count of the calls that were dropped.
constexpr int kDroppedSteamCalls = 0;

enum Format : uint32_t { kFormatPlain = 1, kFormatWithQueries, kFormatWithSteamCalls };

// The letters are stored in the file, so changing one makes existing recordings unreadable.
enum ChunkTag : uint8_t {
    kChunkFrameStart = 'F',
    kChunkTimelineEvent = 'K',
    kChunkUsercmd = 'U',
    kChunkPlayerState = 'P',
    kChunkEntity = 'E',
    kChunkEntityRemoved = 'R',
    kChunkQueries = 'G',
    kChunkConfigstring = 'C',
    kChunkServerCommand = 'S',
    kChunkServerCommandsDropped = 'O',
    kChunkSteamCall = 'T',
    kChunkFrameEnd = 'X',
    kChunkSessionEnd = 'Q',
};

class ChunkWriter : public ByteWriter {
public:
    /// The tag and the words that a chunk begins with.
    void Chunk(ChunkTag tag, std::initializer_list<int32_t> words = {}) {
        // No length is written. A reader has to know each chunk's layout from its tag, and the
        // record sizes from the header.
        U8(tag);
        for (const int32_t word : words) I32(word);
    }
    void SizedText(std::string_view text) {
        U32(static_cast<uint32_t>(text.size()));
        Text(text);
    }
    /// A record of the engine, as it lies in memory.
    template <typename Record>
    void Whole(const Record& record) {
        Bytes({reinterpret_cast<const uint8_t*>(&record), sizeof(record)});
    }
};

/// The chunks of one kind that arise during a frame and wait for their place in it.
class FrameLog {
public:
    /// Counts an entry, and says whether there is room for it in `chunks`.
    bool Admit() { return ++entries_ <= kMaxLogEntries; }

    /// Returns how many entries found no room.
    int MoveTo(ChunkWriter& out) {
        // If 65540 entries were counted, 65536 lie in `chunks` and 4 is returned. The count starts
        // again at 0 for the next frame. The timeline never calls Admit(), so it has no limit and
        // reports no loss.
        out.Bytes(chunks.Data());
        chunks.Clear();
        return std::max(std::exchange(entries_, 0) - kMaxLogEntries, 0);
    }

    ChunkWriter chunks;

private:
    // Includes the entries that were refused, which is how MoveTo() knows their number.
    int entries_ = 0;
};

/// What the file last said of an entity.
struct RecordedEntity {
    bool present = false;
    int32_t serverFlags = 0;
    entityState state{};
};

struct RecordingWriter {
    FileHandle file = kNoFile;
    ChunkWriter out;  ///< What has not been written to the file yet.

    std::array<RecordedEntity, kMaxGameEntities> entities;
    std::array<std::string, kMaxConfigstrings> configstrings;
    ByteWriter queries;
    ByteWriter previousQueries;

    FrameLog timeline;
    FrameLog serverCommands;
    FrameLog steamCalls;
};

// Null while nothing is recorded. The functions that the rest of lockstep may call at any time
// test it first.
std::unique_ptr<RecordingWriter> recording;

/// Returns whether everything reached the file.
bool CloseFile() { return FS_CloseHandle(std::exchange(recording, nullptr)->file); }

[[noreturn]] void FailWriting() { Lockstep_Fail("writing the recording failed (disk full or path not writable)"); }

// FS_Write may take fewer bytes than it was offered, so the loop goes on from where it stopped.
// The buffer is cleared only once all of it is out.
void Lockstep_FlushRecording() {
    for (ByteSpan rest = recording->out.Data(); !rest.empty();) {
        const int written =
            FS_Write(rest.data(), static_cast<int>(std::min(rest.size(), kMaxWriteBytes)), recording->file);
        if (written <= 0) {
            // This also empties `recording`, so a later Lockstep_CloseRecording returns at once
            // and does not write to the failed file again.
            CloseFile();
            FailWriting();
        }
        rest = rest.subspan(written);
    }
    recording->out.Clear();
}

void Lockstep_WriteRecordingHeader(ChunkWriter& out) {
    const LockstepSettings& settings = Lockstep_Settings();
    out.Text(kMagic);
    // Steam calls outrank queries: with both switched on the format is 3, and format 3 alone does
    // not say whether query chunks will follow.
    out.U32(settings.recordSteamCalls ? kFormatWithSteamCalls
            : settings.recordQueries  ? kFormatWithQueries
                                      : kFormatPlain);
    // The records are stored as they lie in memory, so a reader needs these sizes to step over
    // them.
    out.U32(sizeof(playerState));
    out.U32(sizeof(entityState));
    out.U32(sizeof(usercmd));
    out.U32(kMaxConfigstrings);
    out.U32(kMaxGameEntities);
    out.U32(static_cast<uint32_t>(SV_ClientSlotCount()));
    out.I32(Cvar_IntOf("sv_fps"));
    out.U32(settings.seed);
    out.I32(settings.frameLimit);
    out.SizedText(Cvar_TextOf("mapname"));
    out.SizedText(Cvar_TextOf("vm_gameProvider"));
    out.SizedText(Lockstep_ScriptPath());
    out.U32(static_cast<uint32_t>(Lockstep_ScriptedClients().size()));
    for (const ScriptedClientState& scripted : Lockstep_ScriptedClients()) {
        out.I32(scripted.slot);
        out.SizedText(scripted.Identifier());
    }
}

void WriteUsercmds(ChunkWriter& out) {
    for (const ScriptedClientState& scripted : Lockstep_ScriptedClients()) {
        // A client that got no command this frame leaves no chunk.
        if (!scripted.command) continue;
        out.Chunk(kChunkUsercmd, {scripted.slot});
        out.Whole(*scripted.command);
    }
}

void WritePlayerStates(ChunkWriter& out) {
    if (!SV_GameRecordsExist()) return;
    for (const ScriptedClientState& scripted : Lockstep_ScriptedClients()) {
        if (Lockstep_ScriptedSlotState(scripted) != kSlotActive) continue;
        out.Chunk(kChunkPlayerState, {scripted.slot});
        out.Whole(SV_GameClientByNumber(scripted.slot));
    }
}

// Compares every byte of the state, just as Whole() writes every byte. The flags are compared
// apart because they lie outside the state.
bool IsUpToDate(const RecordedEntity& recorded, const SharedEntity& entity) {
    return recorded.present && recorded.serverFlags == entity.serverFlags &&
           std::memcmp(&recorded.state, &entity.state, sizeof(entityState)) == 0;
}

void WriteChangedEntities(ChunkWriter& out) {
    for (int number = 0; number < kMaxGameEntities; ++number) {
        RecordedEntity& recorded = recording->entities[number];
        const SharedEntity* entity = Lockstep_PresentEntity(number);
        if (!entity) {
            // The exchange makes the removal appear once, in the frame the entity goes. It also
            // makes a returning entity count as changed, so its full state is written even if it
            // is the same as before.
            if (std::exchange(recorded.present, false)) out.Chunk(kChunkEntityRemoved, {number});
        } else if (!IsUpToDate(recorded, *entity)) {
            recorded = {true, entity->serverFlags, entity->state};
            out.Chunk(kChunkEntity, {number, entity->serverFlags});
            out.Whole(entity->state);
        }
    }
}

/// A table is never empty, so the first one always counts as changed.
void WriteChangedQueries(ChunkWriter& out) {
    ByteWriter& table = recording->queries;
    table.Clear();
    Lockstep_BuildQueryTable(table);
    if (AsText(table.Data()) == AsText(recording->previousQueries.Data())) return;
    out.Chunk(kChunkQueries);
    out.SizedText(AsText(table.Data()));
    // The new table becomes the one to compare with, and the old buffer is reused next frame. This
    // must follow the writing, since `table` refers to the swapped member.
    std::swap(table, recording->previousQueries);
}

void WriteChangedConfigstrings(ChunkWriter& out) {
    for (int index = 0; index < kMaxConfigstrings; ++index) {
        const std::string_view text = SV_ConfigstringText(index);
        // The remembered texts start empty, so the first frame writes just the configstrings that
        // have a text. One that is emptied later is written with length 0.
        if (text == recording->configstrings[index]) continue;
        recording->configstrings[index] = text;
        out.Chunk(kChunkConfigstring, {index});
        out.SizedText(text);
    }
}

void WriteGameCalls(ChunkWriter& out) {
    // The count of lost entries follows the entries that were kept, and is left out when nothing
    // was lost.
    if (const int dropped = recording->serverCommands.MoveTo(out)) out.Chunk(kChunkServerCommandsDropped, {dropped});
    if (const int dropped = recording->steamCalls.MoveTo(out))
        out.Chunk(kChunkSteamCall, {kDroppedSteamCalls, kEveryClient, dropped, 0, 0});
}

}  // namespace

// From here on events are collected, although no file is open yet. They come out with the first
// frame.
void Lockstep_PrepareRecording() { recording = std::make_unique<RecordingWriter>(); }

void Lockstep_OpenRecording() {
    recording->file = FS_SV_FOpenFileWrite(Lockstep_RecordPath());
    if (recording->file == kNoFile) {
        Lockstep_Fail("cannot open sv_lockstepRecord '%s' under fs_homepath for writing", Lockstep_RecordPath());
    }
    Lockstep_WriteRecordingHeader(recording->out);
    // Flushing the header at once makes an unwritable file fail at the start and not after the
    // first frame.
    Lockstep_FlushRecording();
}

void Lockstep_RecordTimelineEvent(TimelineEvent::Kind kind, int slot, std::string_view text) {
    if (!recording) return;
    ChunkWriter& log = recording->timeline.chunks;
    log.Chunk(kChunkTimelineEvent);
    log.U8(static_cast<uint8_t>(kind));
    log.I32(slot);
    log.SizedText(text);
}

void Lockstep_RecordServerCommand(int client, const char* text) {
    // Admit() stands last because it counts: a call without a text must not use up room or be
    // reported as dropped.
    if (!recording || !text || !recording->serverCommands.Admit()) return;
    recording->serverCommands.chunks.Chunk(kChunkServerCommand, {client});
    recording->serverCommands.chunks.SizedText(text);
}

void Lockstep_RecordSteamCall(LockstepSteamCall kind, int client, int index, int change, int answer) {
    if (!recording || !Lockstep_Settings().recordSteamCalls || !recording->steamCalls.Admit()) return;
    recording->steamCalls.chunks.Chunk(kChunkSteamCall, {static_cast<int32_t>(kind), client, index, change, answer});
}

// The order of the steps is the order in the file. Commands precede the states, and the logged
// game calls come after them.
void Lockstep_WriteFrame(int frame) {
    if (!recording) return;
    ChunkWriter& out = recording->out;
    out.Chunk(kChunkFrameStart, {frame, SV_GameTime(), Lockstep_FrameMsec()});
    recording->timeline.MoveTo(out);
    WriteUsercmds(out);
    WritePlayerStates(out);
    WriteChangedEntities(out);
    if (Lockstep_Settings().recordQueries) WriteChangedQueries(out);
    WriteChangedConfigstrings(out);
    WriteGameCalls(out);
    out.Chunk(kChunkFrameEnd, {frame});
    Lockstep_FlushRecording();
}

void Lockstep_CloseRecording(int framesCompleted, SessionEnd reason) {
    if (!recording) return;
    // Without a file the session ended before the recording was opened, and there is nothing to
    // finish.
    if (recording->file != kNoFile) {
        // An error in one of the game's queries leaves half a frame behind.
        recording->out.Clear();
        recording->out.Chunk(kChunkSessionEnd, {framesCompleted, static_cast<int32_t>(reason)});
        Lockstep_FlushRecording();
        // Closing can fail too, and the recording would then be incomplete, so the result is
        // checked like that of a write.
        if (!CloseFile()) FailWriting();
    }
    recording.reset();
}
