#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The page's requests for avatar pictures that wait for the host to have them. Requests for one picture, whatever
// their query strings, are fetched together; a fetch that fails is tried again later and later.

inline constexpr int kAvatarRequestSlots = 64;
inline constexpr size_t kAvatarUrlBytes = 4096;
inline constexpr uint32_t kAvatarFirstRetryMs = 250;
inline constexpr uint32_t kAvatarLongestRetryMs = 2000;

struct AvatarRequestSlot {
    char url[kAvatarUrlBytes];
    uint32_t urlLength;
    int32_t requestId;    ///< The runtime's.
    uint64_t sequence;    ///< Tells a slot that was stored again from the one that was fetched.
    int64_t nextAttempt;  ///< Steady-clock nanoseconds.
    uint32_t retryDelayMs;
    bool active;
};

/// The requests of one picture, fetched together.
struct AvatarRequestBatch {
    struct Member {
        int32_t requestId;
        uint64_t sequence;
    };
    char url[kAvatarUrlBytes];
    uint32_t urlLength;
    Member members[kAvatarRequestSlots];
    uint32_t count;

    std::string_view Url() const { return {url, urlLength}; }
};

class AvatarRequestTable {
public:
    AvatarRequestTable() { Clear(); }

    /// The part of an address that names the picture: up to its query or fragment.
    static std::string_view UrlKey(std::string_view url);

    /// False when the address is unfit or every slot is taken.
    bool Store(int32_t requestId, std::string_view url, int64_t now);
    /// The first due picture after the last one picked, with every request that waits for it; each of them is put
    /// off as though this fetch failed.
    bool PickDue(int64_t now, AvatarRequestBatch& batch);
    /// Frees the batch's slots that still hold what was picked, and keeps only those members.
    void Complete(AvatarRequestBatch& batch);
    /// Makes the requests for a picture due at once; an empty address makes all of them due.
    void Touch(std::string_view url, int64_t now);
    /// Empties the table, and gives the identifiers of what it held. `ids` holds kAvatarRequestSlots.
    int TakeAll(int32_t* ids);
    void Clear();

    uint32_t ActiveCount() const { return activeCount_; }

private:
    AvatarRequestSlot slots_[kAvatarRequestSlots] = {};
    uint32_t cursor_ = 0;
    uint32_t activeCount_ = 0;
    uint64_t sequenceCounter_ = 0;  ///< Never reset.
};
