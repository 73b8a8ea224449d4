/*
 * Passes live values through unchanged, appends them to one file, or swaps them for values read
 * back from it, depending on the mode. The three exchange functions pack their value into a Record
 * and leave the choice to Exchange. Records carry no index, so a replay must make the same calls
 * in the same order as the recording. The mode and the file handle are shared, and closing resets
 * both, after which live values pass through again.
 */
#include "engine/common/frame/journal.h"

#include "base/bytes/byte_reader.h"
#include "base/bytes/byte_writer.h"
#include "engine/common/console/history.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/memory/zone.h"
#include "engine/common/print.h"

namespace {

constexpr char kJournalName[] = "journal.dat";
// 4 bytes of kind, 4 x 4 of numbers and 4 of payload size make 24; it must change together with
// Write and Read.
constexpr int kRecordHeaderSize = 24;
// A replay checks the stored size against this before it resizes the payload, so a damaged size
// cannot ask for gigabytes.
constexpr uint32_t kMaxPayload = 1 << 20;

// These values are stored in the file, so renumbering them makes earlier recordings fail the kind
// check.
enum class RecordKind : uint32_t { kEvent = 1, kTime, kScript };

/// The four numbers are an event's; the other kinds use only the first.
struct Record {
    RecordKind kind;
    int32_t numbers[4];
    std::string payload;
};

JournalMode mode;
FileHandle file;

void Write(const Record& record) {
    static ByteWriter bytes;
    bytes.Clear();
    bytes.U32(static_cast<uint32_t>(record.kind));
    for (const int32_t number : record.numbers) bytes.I32(number);
    bytes.U32(static_cast<uint32_t>(record.payload.size()));
    bytes.Text(record.payload);

    const int size = static_cast<int>(bytes.Size());
    if (FS_Write(bytes.Data().data(), size, file) == size) return;
    Journal_Close();
    Com_ConsolePrintf("^3WARNING: couldn't write to %s; the journal ends here.\n", kJournalName);
}

[[noreturn]] void FailReplay() {
    Journal_Close();
    Com_RaiseError(kErrorFatal, "Journal: %s is damaged or was recorded by a different run", kJournalName);
}

/// False at the end of the recording.
bool Read(Record& record) {
    uint8_t header[kRecordHeaderSize];
    // A header cut short also counts as the end, while a payload cut short is an error.
    if (FS_Read(header, kRecordHeaderSize, file) != kRecordHeaderSize) {
        Journal_Close();
        Com_ConsolePrintf("The journal has been replayed.\n");
        return false;
    }
    ByteReader reader(header);
    if (reader.U32() != static_cast<uint32_t>(record.kind)) FailReplay();
    for (int32_t& number : record.numbers) number = reader.I32();
    const uint32_t size = reader.U32();
    if (size > kMaxPayload) FailReplay();
    record.payload.resize(size);
    if (FS_Read(record.payload.data(), static_cast<int>(size), file) != static_cast<int>(size)) FailReplay();
    return true;
}

/// True when the record has been replaced by a recorded one.
bool Exchange(Record& record) {
    // When recording, the result is false, so the caller keeps its live value.
    if (mode == kJournalRecord) Write(record);
    return mode == kJournalReplay && Read(record);
}

}  // namespace

void Journal_Open() {
    const auto wanted = static_cast<JournalMode>(Cvar_IntOf("journal"));
    if (wanted == kJournalOff) return;
    if (wanted == kJournalRecord) {
        file = FS_FOpenFileWrite(kJournalName);
    } else {
        FS_Home_FOpenFileRead(kJournalName, &file);
    }
    if (file == kNoFile) {
        Com_ConsolePrintf("^3WARNING: couldn't open %s\n", kJournalName);
        return Cvar_StoreInt("journal", kJournalOff);
    }
    Com_ConsolePrintf("%s %s\n", wanted == kJournalRecord ? "Recording" : "Replaying", kJournalName);
    mode = wanted;
}

void Journal_Close() {
    mode = kJournalOff;
    FS_CloseHandle(file);
    file = kNoFile;
}

JournalMode Journal_Mode() { return mode; }

SystemEvent Journal_Event(SystemEvent live) {
    if (mode == kJournalOff) return live;
    Record record{RecordKind::kEvent, {live.time, live.type, live.value, live.value2}};
    const auto* line = static_cast<const char*>(live.payload);
    // A line with a secret is recorded with an empty payload and so replays as an empty line.
    if (live.type == SE_CONSOLE && line && !Com_LineHoldsSecret(line)) record.payload = line;
    if (!Exchange(record)) return live;

    // The replayed event takes the place of the live one, whose payload would otherwise leak.
    Z_Free(live.payload);
    const auto [time, type, value, value2] = record.numbers;
    if (type < SE_NONE || type > SE_MOUSE_RESET) FailReplay();
    SystemEvent replayed{time, static_cast<SystemEventType>(type), value, value2};
    if (replayed.type == SE_CONSOLE) {
        replayed.payload = Z_CopyText(record.payload);
        // The length counts the terminating null: "map" gives 4.
        replayed.payloadLength = static_cast<int32_t>(record.payload.size()) + 1;
    }
    return replayed;
}

int Journal_Time(int live) {
    if (mode == kJournalOff) return live;
    Record record{RecordKind::kTime, {live}};
    return Exchange(record) ? record.numbers[0] : live;
}

void Journal_Script(bool& found, std::string& text) {
    if (mode == kJournalOff) return;
    // Only the recorded copy loses its secret lines; while recording, the caller's text stays
    // whole.
    Record record{RecordKind::kScript, {found}, Com_WithoutSecretLines(text)};
    if (!Exchange(record)) return;
    found = record.numbers[0] != 0;
    text = record.payload;
}
