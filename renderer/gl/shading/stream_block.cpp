/*
 * Lays several arrays end to end in one reserved stream slice, copies them in, and lends the slice
 * out as vertex and index buffer between Bind and Unbind.
 */
#include "renderer/gl/shading/stream_block.h"

StreamBlock::StreamBlock(std::initializer_list<Part> parts) {
    constexpr unsigned kPartAlignment = 16;
    for (const Part& part : parts) {
        // Parts of 20 and 40 bytes start at 0 and 32 and end at 72, before the final rounding.
        offsets_.push_back(B_AlignUp(size_, kPartAlignment));
        size_ = offsets_.back() + part.size;
    }
    size_ = B_AlignUp(size_, kGLxStreamAlignment);
    if (!GLX_StreamReserve(size_, kGLxStreamAlignment, slice_)) return;

    written_ = true;
    const int* offset = offsets_.begin();
    for (const Part& part : parts) {
        if (part.size > 0) written_ = written_ && GLX_StreamWrite(slice_, *offset, part.data, part.size);
        ++offset;
    }
    // A reserved slice is committed even if a write failed; written_ then stays false.
    GLX_StreamCommit(slice_);
}

void StreamBlock::Bind() {
    // A second Bind would otherwise save the slice's own buffers as the earlier ones.
    if (bound_) return;
    bound_ = true;
    earlierArrays_ = GLX_StreamBindArrayBuffer(slice_);
    earlierElements_ = GLX_StreamBindElementBuffer(slice_);
}

void StreamBlock::Unbind() {
    if (!bound_) return;
    bound_ = false;
    GLX_ExchangeElementBuffer(earlierElements_);
    GLX_ExchangeArrayBuffer(earlierArrays_);
}
