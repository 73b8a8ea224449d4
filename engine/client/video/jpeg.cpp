/*
 * Decodes JPEG files into RGBA pixels and encodes RGB pixels as JPEG, both through libjpeg. Codec
 * work runs inside ErrorTrap::Run, where a fatal codec error becomes a long jump and a false
 * result, and the caller then frees what it holds. Saving a file reserves a buffer for the worst
 * case, encodes into it with CL_RefCompressJPG and writes out the part that was used.
 */
#include "engine/client/video/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

// Needs <cstdio> first.
#include <jpeglib.h>

#include "abi/renderer/renderer_api.h"
#include "base/math/scalar.h"
#include "base/scope_exit.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/memory/zone.h"
#include "engine/common/print.h"

namespace {

constexpr int kRgbBytes = 3;
constexpr int kRgbaBytes = 4;
// From this quality up, colour is stored at full resolution.
constexpr int kFullChromaQuality = 85;

// No picture takes more than this much for its headers, and for each pixel of its whole blocks.
constexpr size_t kHeaderAllowance = 2048;
// Deliberately generous, because a buffer that turns out too small ends in a fatal error.
constexpr size_t kWorstBytesPerPixel = 6;
// With colour at half resolution both ways, the codec codes blocks of 16 by 16 pixels and fills up
// the ones at the edges.
constexpr unsigned kLargestBlock = 16;

/// The codec cannot return from an error, and an exception must not pass through its frames.
struct ErrorTrap : jpeg_error_mgr {
    ErrorTrap();

    /// False when the codec gave up. The steps must own nothing that has a destructor.
    template <typename Steps>
    bool Run(Steps steps) {
        // setjmp gives 0 on the direct call and 1 when a callback jumps back. The jump is valid
        // only while Run is on the stack, so calls that can fail belong inside the steps.
        if (setjmp(recovery)) return false;
        steps();
        return true;
    }

    std::jmp_buf recovery;
    // Tells a full output buffer from other codec errors, as both come back as false.
    bool overflowed = false;
};

// Valid only for a codec whose err was set to an ErrorTrap, since the cast goes from the base to
// the derived type.
ErrorTrap& TrapOf(jpeg_error_mgr* manager) { return *static_cast<ErrorTrap*>(manager); }

// Replaces the library's default, which writes to stderr.
void JPG_OutputMessage(j_common_ptr codec) {
    char message[JMSG_LENGTH_MAX];
    codec->err->format_message(codec, message);
    Com_ConsolePrintf("%s\n", message);
}

// The codec requires that this does not return. The message ends without a line break, so the
// caller finishes the line: LoadJPG with the file's name, CL_RefCompressJPG with a bare break.
void JPG_ErrorExit(j_common_ptr codec) {
    char message[JMSG_LENGTH_MAX];
    codec->err->format_message(codec, message);
    Com_ConsolePrintf("Error: %s", message);
    std::longjmp(TrapOf(codec->err).recovery, 1);
}

// The codec calls this when the buffer is full. It was given the whole buffer at the start, so
// there is no more room to offer.
boolean JPG_EmptyOutputBuffer(j_compress_ptr codec) {
    TrapOf(codec->err).overflowed = true;
    std::longjmp(TrapOf(codec->err).recovery, 1);
}

ErrorTrap::ErrorTrap() {
    // Fills in the whole error manager, so the two handlers must be set after it.
    jpeg_std_error(this);
    error_exit = JPG_ErrorExit;
    output_message = JPG_OutputMessage;
}

void ReadHeader(jpeg_decompress_struct& codec, ByteSpan file) {
    jpeg_create_decompress(&codec);
    // The codec keeps a pointer to these bytes and does not copy them, so the file's contents must
    // live until ReadRows is done.
    jpeg_mem_src(&codec, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&codec, TRUE);
    // Has to follow jpeg_read_header, which sets a default here. The format adds an opaque alpha
    // byte to each pixel.
    codec.out_color_space = JCS_EXT_RGBA;
}

void ReadRows(jpeg_decompress_struct& codec, uint8_t* pixels) {
    jpeg_start_decompress(&codec);
    while (codec.output_scanline < codec.output_height) {
        // Widening to size_t first keeps the offset of a large picture from overflowing.
        JSAMPROW row = pixels + size_t{codec.output_scanline} * codec.output_width * kRgbaBytes;
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
}

void Configure(jpeg_compress_struct& codec, int quality, int width, int height) {
    codec.image_width = static_cast<JDIMENSION>(width);
    codec.image_height = static_cast<JDIMENSION>(height);
    codec.input_components = kRgbBytes;
    codec.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that comes first; it would also undo a quality
    // set earlier.
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    // The defaults sample brightness 2 by 2 for each colour sample. Lowering it to 1 by 1 makes
    // the two equal, so no colour detail is averaged away.
    if (quality >= kFullChromaQuality) codec.comp_info[0].h_samp_factor = codec.comp_info[0].v_samp_factor = 1;
}

void WriteRows(jpeg_compress_struct& codec, const uint8_t* pixels, int padding) {
    const size_t stride = size_t{codec.image_width} * kRgbBytes + static_cast<size_t>(padding);
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
        // Turns the picture over, since the source starts with its bottom row: with a height of 3,
        // scanlines 0, 1 and 2 come from rows 2, 1 and 0. The cast only satisfies the codec's
        // type; it does not write to the row.
        auto row = const_cast<JSAMPROW>(pixels + (codec.image_height - 1 - codec.next_scanline) * stride);
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
}

}  // namespace

void LoadJPG(const char* path, uint8_t** pixels, int* width, int* height) {
    const FileContents file(path);
    if (file.Bytes().empty()) return;

    ErrorTrap trap;
    jpeg_decompress_struct codec = {};
    codec.err = &trap;
    // Covers each return below. The zeroed codec makes it harmless even if creation itself failed.
    const ScopeExit destroy([&] { jpeg_destroy_decompress(&codec); });
    if (!trap.Run([&] { ReadHeader(codec, file.Bytes()); })) return Com_ConsolePrintf(", loading file %s\n", path);

    // A picture that cannot be drawn is the default image, in a map or a menu alike: never the end of a game.
    const uint64_t count = uint64_t{codec.image_width} * codec.image_height;
    // The product is taken in 64 bits, so huge dimensions in a header cannot wrap round to a small
    // count.
    if (count > kMaxPicturePixels) {
        return Com_ConsolePrintf("^3WARNING: LoadJPG: %s has an invalid image format: %ux%u*4=%llu, components: %d\n",
                                 path, codec.image_width, codec.image_height,
                                 static_cast<unsigned long long>(count * kRgbaBytes), codec.num_components);
    }
    const size_t bytes = static_cast<size_t>(count) * kRgbaBytes;
    if (bytes > Z_AvailableMemory()) {
        return Com_ConsolePrintf("^3WARNING: LoadJPG: %s needs %zu bytes, more than the memory zone has free; raise "
                                 "com_zoneMegs\n",
                                 path, bytes);
    }
    auto* image = static_cast<uint8_t*>(Z_AllocCleared(bytes));
    if (!trap.Run([&] { ReadRows(codec, image); })) {
        // The block is still owned here; it passes to the caller only through the assignment at
        // the end.
        Z_Free(image);
        return Com_ConsolePrintf(", loading file %s\n", path);
    }
    // The codec draws what it lost as grey and only warns, so the file is named here.
    if (trap.num_warnings > 0) {
        Com_ConsolePrintf("^3WARNING: LoadJPG: %s is damaged or cut short; it is drawn as far as it could be read\n",
                          path);
    }
    *pixels = image;
    *width = static_cast<int>(codec.image_width);
    *height = static_cast<int>(codec.image_height);
}

size_t CL_RefCompressJPG(uint8_t* buffer, size_t size, int quality, int width, int height, const uint8_t* pixels,
                         int padding) {
    ErrorTrap trap;
    const auto nothing = [](j_compress_ptr) {};
    // Lives outside the steps so that free_in_buffer can be read after encoding.
    jpeg_destination_mgr destination = {buffer, size, nothing, JPG_EmptyOutputBuffer, nothing};
    jpeg_compress_struct codec = {};
    codec.err = &trap;
    const bool encoded = trap.Run([&] {
        jpeg_create_compress(&codec);
        codec.dest = &destination;
        Configure(codec, quality, width, height);
        WriteRows(codec, pixels, padding);
    });
    // Done before the result is looked at, because raising the error below leaves the function.
    jpeg_destroy_compress(&codec);

    // With a buffer of 45056 bytes and 40000 left free, the picture took 5056.
    if (encoded) return size - destination.free_in_buffer;
    if (trap.overflowed) {
        Com_RaiseError(kErrorFatal, "Output buffer for encoded JPEG image has insufficient size of %d bytes",
                       static_cast<int>(size));
    }
    Com_ConsolePrintf("\n");
    return 0;
}

bool CL_RefSaveJPG(const char* path, int quality, int width, int height, const uint8_t* pixels, int padding) {
    const auto blocks = [](int length) { return B_AlignUp(static_cast<size_t>(length), kLargestBlock); };
    // For 100 by 50 pixels the sides round up to 112 and 64, which gives 7168 * 6 + 2048 = 45056
    // bytes.
    std::vector<uint8_t> buffer(blocks(width) * blocks(height) * kWorstBytesPerPixel + kHeaderAllowance);
    const size_t size = CL_RefCompressJPG(buffer.data(), buffer.size(), quality, width, height, pixels, padding);
    return size > 0 && FS_WriteFile(path, buffer.data(), static_cast<int>(size));
}
