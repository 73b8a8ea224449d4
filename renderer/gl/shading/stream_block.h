#pragma once

#include <initializer_list>
#include <span>

#include "base/fixed_vector.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/glx/hooks.h"

/// Some arrays, copied one after another into a slice of GLx's dynamic stream.
class StreamBlock : GlScope {
public:
    struct Part {
        Part() = default;
        template <typename Element>
        Part(const Element* elements, size_t count) : data(elements), size(static_cast<int>(count * sizeof(Element))) {}

        const void* data = nullptr;
        int size = 0;  ///< May be 0.
    };

    /// Reserves, writes and commits.
    explicit StreamBlock(std::initializer_list<Part> parts);
    ~StreamBlock() { Unbind(); }

    /// Whether all of it is in the stream.
    explicit operator bool() const { return written_; }
    int Size() const { return size_; }
    const GLxStreamSlice& Slice() const { return slice_; }

    /// Binds the stream for vertex arrays and for indexes.
    void Bind();
    /// Brings the earlier bindings back. The caller then points its arrays at its own memory again.
    void Unbind();
    /// Where a part lies in the bound stream.
    const void* At(size_t part) const { return GL_BufferOffset(slice_.offset + offsets_[part]); }

private:
    static constexpr size_t kMaxParts = 6;

    GLxStreamSlice slice_{};
    FixedVector<int, kMaxParts> offsets_;
    int size_ = 0;
    bool written_ = false;
    bool bound_ = false;
    GLuint earlierArrays_ = 0;
    GLuint earlierElements_ = 0;
};
