#pragma once

#include <array>
#include <cstdint>

#include "renderer/common/commands/color_mask.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/shaders/state_bits.h"
#include "renderer/gl/api/opengl.h"

// Setters that remember what the driver was last told, and skip a call that would change nothing.

constexpr int kMaxTextureUnits = 8;

/// The arrays besides that of the positions, which is always on.
enum ClientArrays : uint32_t { kNoArrays = 0, kColorArray = 0x1, kTexCoordArray = 0x2, kNormalArray = 0x4 };

/// Puts the driver into a known state, and the cache with it.
void GL_SetDefaultState();
void GL_ClearStateCache();

/// Takes PassStateBits.
void GL_State(uint32_t bits);
/// Has effect only while the scene is multisampled and r_ext_alpha_to_coverage is set.
void GL_SetAlphaToCoverage(bool wanted);

/// Front and back change places in a mirrored view.
void GL_SetCullMode(CullType type);
/// Makes the next GL_SetCullMode reach the driver.
void GL_ForgetCullMode();

void GL_SetColorMask(ColorMask mask);
ColorMask GL_GetColorMask();

void GL_SelectTexture(int unit);
/// These two bind on the selected unit.
void GL_Bind(Image* image);
void GL_BindTextureName(GLuint name);
/// Leaves the unit selected only if it had to bind.
void GL_BindUnitTexture(int unit, GLuint name);
/// For a texture that is about to be deleted.
void GL_ForgetTextureName(GLuint name);
void GL_TexEnv(GLint mode);

void GL_SelectClientTexture(int unit);
/// Takes ClientArrays. Unless it takes none, the unit's coordinates can be pointed at afterwards.
void GL_SetClientArrays(int unit, uint32_t arrays);

/// These point the arrays at memory, or at an offset in the bound GL_ARRAY_BUFFER, and call the driver
/// only when that changes what the array reads. The coordinates are those of the selected client unit.
void GL_VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void GL_ColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void GL_NormalPointer(GLenum type, GLsizei stride, const void* pointer);
void GL_TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
/// Every GL_ARRAY_BUFFER binding is told here, since an array pointer is read against it.
void GL_NoteArrayBuffer(GLuint buffer);
/// A deleted buffer is unbound, and leaves the arrays that read from it pointing at nothing.
void GL_ForgetDeletedArrayBuffer(GLuint buffer);

/// Where an array was last pointed.
struct GLArrayPointer {
    uint32_t binding;  ///< The `arrayBinding` it was read against.
    GLint size;
    GLenum type;
    GLsizei stride;
    const void* pointer;
    bool known;
};

/// The arrays with a pointer of their own: positions, colours, normals, then each unit's coordinates.
enum ArrayPointerSlot : int { kPositionPointer, kColorPointer, kNormalPointer, kFirstTexCoordPointer };
constexpr int kArrayPointerSlots = kFirstTexCoordPointer + kMaxTextureUnits;

struct GLStateCache {
    std::array<GLuint, kMaxTextureUnits> textures;
    std::array<GLint, kMaxTextureUnits> textureEnvironments;
    std::array<uint32_t, kMaxTextureUnits> clientArrays;
    int unit;
    int clientUnit;
    uint32_t stateBits;
    CullType cullType;
    bool cullKnown;
    ColorMask colorMask;
    bool colorMaskKnown;
    bool alphaToCoverage;
    std::array<GLArrayPointer, kArrayPointerSlots> arrayPointers;
    /// Counts the changes of the GL_ARRAY_BUFFER binding. While it stays, so does what a pointer reads from,
    /// even in a context kept from before, whose binding is not known.
    uint32_t arrayBinding;
    GLuint arrayBuffer;
    bool arrayBufferKnown;
};
const GLStateCache& GL_CachedState();
