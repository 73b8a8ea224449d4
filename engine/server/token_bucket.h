#pragma once

#include <algorithm>
#include <cstdint>

/// How often something may happen.
struct RateLimit {
    int burst;         ///< At once.
    int intervalMsec;  ///< And then once in each of these.
};

/// Counts uses against a RateLimit. A new one has its whole burst. Times are in ms and may wrap around.
class TokenBucket {
public:
    bool HasToken(RateLimit limit, int now) {
        const uint32_t elapsed = static_cast<uint32_t>(now) - lastTime_;
        lastTime_ = static_cast<uint32_t>(now);
        debtMsec_ -= std::min(debtMsec_, elapsed);
        return debtMsec_ <= static_cast<uint32_t>((limit.burst - 1) * limit.intervalMsec);
    }

    bool Take(RateLimit limit, int now) {
        if (!HasToken(limit, now)) return false;
        debtMsec_ += static_cast<uint32_t>(limit.intervalMsec);
        return true;
    }

private:
    uint32_t lastTime_ = 0;
    uint32_t debtMsec_ = 0;
};
