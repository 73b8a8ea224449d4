/*
 * Keeps one client's commands in a ring and tracks three numbers, with acknowledged_ <= sent_ <=
 * newest_. Add raises newest_, OpenWindow raises sent_ within the limits on count and bytes, and
 * Acknowledge raises acknowledged_, which makes room again. Write repeats a range as often as the
 * caller asks.
 */
#include "engine/server/clients/reliable_queue.h"

#include <algorithm>

#include "engine/common/net/message.h"

namespace {

/// The client game runs commands a snapshot or two after they arrive, and all that wait must stay in the client's ring.
constexpr int kMaxUnacknowledged = kReliableCommandSlots * 3 / 4;
constexpr int kMaxNewPerMessage = kReliableCommandSlots / 4;
/// Leaves a message room for a game state.
constexpr size_t kMaxUnacknowledgedBytes = 6000;

}  // namespace

// The ring has 1024 places but 1023 may wait, so the text of the last acknowledged command stays
// readable. Number 1025 uses place 1.
bool ReliableQueue::Add(std::string_view text) {
    if (newest_ - acknowledged_ >= kCapacity) return false;
    texts_[Slot(++newest_)] = text.substr(0, kMaxReliableCommandChars - 1);
    return true;
}

void ReliableQueue::Acknowledge(int32_t number) {
    acknowledged_ = number;
    // Keeps sent_ from falling behind when the number was never sent.
    sent_ = std::max(sent_, number);
}

int32_t ReliableQueue::WindowEnd(int32_t after, int32_t sent) const {
    const int32_t limit = std::min({newest_, after + kMaxUnacknowledged, sent + kMaxNewPerMessage});
    int32_t end = after;
    // The size is tested before each command is added, so the last may pass the limit: with
    // commands of 1000 bytes, six are taken.
    for (size_t bytes = 0; end < limit && bytes < kMaxUnacknowledgedBytes;) bytes += Text(++end).size();
    // What has been sent cannot be taken back, even if the limits would now end earlier.
    return std::max(end, sent);
}

void ReliableQueue::OpenWindow() { sent_ = WindowEnd(acknowledged_, sent_); }

void ReliableQueue::Write(msg_t& msg, WireFlavour flavour, int32_t after, int32_t last) const {
    for (int32_t number = after + 1; number <= last; ++number) {
        MSG_WriteUInt8(msg, svc_serverCommand);
        MSG_WriteInt32(msg, number);
        MSG_WriteString(msg, Text(number), flavour);
    }
}

void ReliableQueue::DiscardUnsent(bool (*picks)(std::string_view text)) {
    int32_t kept = sent_;
    for (int32_t number = sent_ + 1; number <= newest_; ++number) {
        // Closes the gaps in order. With 5 sent and 6 to 9 waiting, picking 6 and 8 makes 7 the
        // new 6 and 9 the new 7. The client never saw these numbers, so they can be given out
        // again.
        if (!picks(Text(number))) texts_[Slot(++kept)].swap(texts_[Slot(number)]);
    }
    newest_ = kept;
}
