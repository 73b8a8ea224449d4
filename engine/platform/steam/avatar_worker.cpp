/*
 * Fetches avatar images on one worker thread, so that a slow provider does not hold up the main
 * thread. A request waits in a queue until the thread has fetched it, then becomes a result that
 * the main thread takes, oldest first. One mutex guards both queues and is released during the
 * fetch itself. The worker is created by the first accepted request and keeps the provider's
 * function pointer, so it must be destroyed before the provider stops.
 */
#include "engine/platform/steam/avatar_worker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/platform/steam/avatars.h"
#include "engine/platform/steam/provider_module.h"

namespace {

/// Queued, being fetched, or finished and not yet taken.
constexpr size_t kMaxOutstanding = 64;
// Bounds what a provider can make this code allocate: 4,194,304 bytes, enough for 1024 x 1024
// pixels.
constexpr uint32_t kMaxImageBytes = 4 << 20;
constexpr uint32_t kBytesPerPixel = 4;

using AvatarEntry = decltype(ZarnSteamProvider::getAvatarRgba);

struct AvatarRequest {
    uint64_t steamId = 0;
    uint32_t size = 0;

    bool operator==(const AvatarRequest&) const = default;
};

struct ImageShape {
    // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32. An image of 64
    // x 64 passes with 16384 bytes: 16384 / 4 = 4096 = 64 * 64.
    bool IsAcceptable() const {
        return bytes > 0 && bytes <= kMaxImageBytes && bytes % kBytesPerPixel == 0 &&
               uint64_t{width} * height == bytes / kBytesPerPixel;
    }
    bool operator==(const ImageShape&) const = default;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes = 0;
};

struct ZarnSteamAvatarResult {
    AvatarRequest request;
    int32_t status = ZARN_STEAM_FAILED;
    ImageShape shape;
    std::unique_ptr<uint8_t[]> pixels;
};

// Asks twice: first without a buffer to learn the shape, then with one of exactly that size. The
// expected answer to the first call is therefore ZARN_STEAM_BUFFER_TOO_SMALL, and even
// ZARN_STEAM_OK counts as a failure there.
ZarnSteamAvatarResult SteamProvider_FetchAvatar(AvatarEntry entry, AvatarRequest request) {
    const auto ask = [&](uint8_t* pixels, uint32_t capacity, ImageShape& shape) {
        return entry(request.steamId, request.size, pixels, capacity, &shape.width, &shape.height, &shape.bytes);
    };
    // Callers can act on only two outcomes without an image, ask again or give up, so every other
    // code becomes ZARN_STEAM_FAILED.
    const auto withoutImage = [&](int32_t answer) {
        return ZarnSteamAvatarResult{request, answer == ZARN_STEAM_PENDING ? ZARN_STEAM_PENDING : ZARN_STEAM_FAILED};
    };

    ImageShape announced;
    int32_t answer = ask(nullptr, 0, announced);
    if (answer != ZARN_STEAM_BUFFER_TOO_SMALL || !announced.IsAcceptable()) return withoutImage(answer);
    // Zeroed, so that a provider that writes less than it announced does not expose old heap
    // contents. A failed allocation gives null instead of an exception, which would end the
    // program on the worker thread.
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[announced.bytes]());
    if (!pixels) return withoutImage(ZARN_STEAM_FAILED);

    ImageShape delivered;
    answer = ask(pixels.get(), announced.bytes, delivered);
    // The image may change between the two calls. A different shape would not match the buffer, so
    // the result is dropped.
    if (answer != ZARN_STEAM_OK || delivered != announced) return withoutImage(answer);
    return {request, ZARN_STEAM_OK, delivered, std::move(pixels)};
}

/// Fetches in the order of the requests. Its public functions belong to the main thread.
class SteamAvatarWorker {
public:
    explicit SteamAvatarWorker(AvatarEntry entry) : entry_(entry) {
        try {
            thread_ = std::thread(&SteamAvatarWorker::Run, this);
        } catch (const std::system_error&) {
            // Enqueue does the work itself.
        }
    }
    ~SteamAvatarWorker() { Stop(); }

    int32_t Enqueue(AvatarRequest request) {
        const std::lock_guard lock(mutex_);
        // The same account in the same size is not fetched twice while the first request is
        // queued, being fetched or waiting to be taken. Once taken, it can be requested anew.
        if (std::ranges::count(requests_, request) +
                std::ranges::count(results_, request, &ZarnSteamAvatarResult::request) >
            0) {
            return ZARN_STEAM_PENDING;
        }
        // Results count too, so a caller that never collects them is refused after 64 instead of
        // filling memory.
        if (requests_.size() + results_.size() >= kMaxOutstanding) return ZARN_STEAM_UNAVAILABLE;

        if (thread_.joinable()) {
            requests_.push_back(request);
            wake_.notify_all();
        } else {
            // Without a thread the fetch blocks the caller. Holding the lock does no harm then, as
            // nobody else wants it.
            results_.push_back(SteamProvider_FetchAvatar(entry_, request));
        }
        return ZARN_STEAM_PENDING;
    }

    /// The oldest result, valid until the next call; null when there is none.
    const ZarnSteamAvatarResult* Take() {
        const std::lock_guard lock(mutex_);
        if (results_.empty()) return nullptr;
        // Frees the pixels of the result before this one. When the queue is empty, they stay
        // valid.
        taken_ = std::move(results_.front());
        results_.pop_front();
        return &taken_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !requests_.empty(); });
            if (stopping_) return;
            // Stays at the front during the fetch, so that Enqueue, which can run while the lock
            // is released, still finds and counts it. Only this thread removes requests, so the
            // later pop_front removes the same one.
            const AvatarRequest request = requests_.front();
            lock.unlock();
            ZarnSteamAvatarResult result = SteamProvider_FetchAvatar(entry_, request);
            lock.lock();
            requests_.pop_front();
            results_.push_back(std::move(result));
        }
    }

    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            // Set under the lock, or Run could miss the wake-up between testing its condition and
            // falling asleep.
            stopping_ = true;
        }
        wake_.notify_all();
        // Waits for a fetch in progress. Run tests stopping_ before it takes another request, so
        // the rest of the queue is dropped.
        if (thread_.joinable()) thread_.join();
    }

    const AvatarEntry entry_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<AvatarRequest> requests_;  ///< The first stays here while it is being fetched.
    std::deque<ZarnSteamAvatarResult> results_;
    ZarnSteamAvatarResult taken_;  ///< Owns the pixels that were handed out last.
    bool stopping_ = false;
    std::thread thread_;
};

std::unique_ptr<SteamAvatarWorker> worker;

}  // namespace

int32_t SteamProvider_RequestAvatar(uint64_t steamId, uint32_t size) {
    if (!steamId || size > kSteamAvatarLarge) return ZARN_STEAM_BAD_ARGUMENT;
    const ZarnSteamProvider* const table = SteamProvider_TableWith(ZARN_STEAM_CAP_AVATARS);
    if (!table) return SteamProvider_Refusal();
    if (!worker) worker.reset(new (std::nothrow) SteamAvatarWorker(table->getAvatarRgba));
    return worker ? worker->Enqueue({steamId, size}) : ZARN_STEAM_FAILED;
}

bool SteamProvider_TakeAvatarResult(SteamAvatarImage* image) {
    if (!image) return false;
    *image = {};
    const ZarnSteamAvatarResult* const result = worker ? worker->Take() : nullptr;
    if (!result) return false;
    const auto& [request, status, shape, pixels] = *result;
    *image = {request.steamId, request.size, status, shape.width, shape.height, pixels.get()};
    // True even for a failed or pending fetch: the caller must look at the status before using the
    // pixels, which are null then.
    return true;
}

void SteamProvider_DestroyAvatarWorker() { worker.reset(); }
