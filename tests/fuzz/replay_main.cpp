// Stands in for libFuzzer where the compiler has none: feeds a target each file of its corpus, whole and cut short.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Replay(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> whole(std::istreambuf_iterator<char>(file), {});
    for (const size_t size : {whole.size(), whole.size() / 2}) {
        // A block of exactly this size, so that the sanitizer sees a read past its end.
        const std::vector<uint8_t> input(whole.begin(), whole.begin() + size);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}

}  // namespace

int main(int count, char** arguments) {
    const uint8_t nothing = 0;
    LLVMFuzzerTestOneInput(&nothing, 0);

    int replayed = 0;
    for (int i = 1; i < count; ++i) {
        if (std::filesystem::is_regular_file(arguments[i])) {
            Replay(arguments[i]);
            ++replayed;
        } else if (std::filesystem::is_directory(arguments[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(arguments[i])) {
                Replay(entry.path());
                ++replayed;
            }
        }
    }
    std::printf("%d inputs replayed\n", replayed);
}
