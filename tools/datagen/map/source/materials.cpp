/*
 * Builds the library of materials from the build's pictures and shader scripts. Each picture under
 * the texture folder first becomes a plain material, then shaders of the same name replace it, and
 * at the end the reflected light of all of them is worked out from their pictures. The script
 * reader goes through the text token by token with one cursor and gathers a shader in members that
 * are reset for each one. Materials point into the build's pictures, so the build must outlive
 * them.
 */
#include "tools/datagen/map/source/materials.h"

#include "abi/world/surface_parms.h"
#include "base/math/angles.h"
#include "base/text/numbers.h"
#include "base/text/path.h"
#include "base/text/tokens.h"

namespace datagen {
namespace {

constexpr std::string_view kFolder = "textures/";
/// The light value of a shader that shows a picture at its own brightness.
constexpr float kFullLight = 100;

/// Reads the few keywords of a shader script that matter to the map builder, and passes over the rest.
class ShaderReader {
public:
    // The cursor points into `text_`, which must therefore be declared, and so initialized, before
    // it.
    ShaderReader(const Build& build, const std::string& path)
        : build_(build), path_(path), text_(build.pak.Text(path)), cursor_(text_.c_str()) {}

    void ReadInto(std::map<std::string, Material>& materials) {
        while (*B_NextToken(cursor_, true)) {
            // The cursor's token changes with each read, so the name is copied before the body is
            // read.
            const std::string name = cursor_.token;
            if (name.starts_with(kFolder)) {
                // Replaces the whole entry, whether it came from a picture or from an earlier
                // shader, so the last definition wins.
                materials[name] = ReadShader(name);
            } else {
                B_SkipBraces(cursor_, 0);
            }
        }
    }

private:
    SourceLocation Here() const { return {"pak/" + path_, cursor_.line}; }

    std::string Word() {
        // The place is taken before the read, so the error names the line where the argument was
        // looked for.
        const SourceLocation where = Here();
        if (!*B_NextToken(cursor_, false)) Fail(where, "an argument is missing");
        return cursor_.token;
    }
    float Number() { return B_TextToFloat(Word()); }

    Material ReadShader(const std::string& name) {
        material_ = {name};
        lightValue_ = 0;
        lightColor_ = Splat(1);
        if (*B_NextToken(cursor_, true) != '{') Fail(Here(), "expected '{' after '%s'", name.c_str());
        for (int depth = 1; depth > 0;) {
            B_NextToken(cursor_, true);
            const std::string keyword = B_LowercaseInPlace(cursor_.token);
            if (cursor_.AtEnd()) Fail(Here(), "'%s' is never closed", name.c_str());
            // Inner blocks raise the depth and their ends lower it again, so keywords are read at
            // every level until the shader's own brace closes.
            depth += (keyword == "{") - (keyword == "}");
            ReadKeyword(keyword);
        }
        // Worked out after the closing brace because color and strength may come in either order.
        // A strength of 200 with color (1, 0.5, 0) gives (2, 1, 0).
        material_.glow = lightColor_ * (lightValue_ / kFullLight);
        return material_;
    }

    void ReadKeyword(const std::string& keyword) {
        if (keyword == "surfaceparm") {
            ReadSurfaceParm();
        } else if (keyword == "map" || keyword == "clampmap" || keyword == "screenmap" ||
                   keyword == "qer_editorimage") {
            UseImage(Word());
        } else if (keyword == "animmap") {
            // The number before the pictures is read only to get past it. Of the pictures, just
            // the first is used.
            Number();
            UseImage(Word());
        } else if (keyword == "skyparms") {
            if (const std::string box = Word(); box != "-") UseImage(box + "_ft");
        } else if (keyword == "tesssize") {
            material_.tessellation = Number();
        } else if (keyword == "b3map_surfacelight") {
            lightValue_ = Number();
        } else if (keyword == "b3map_lightrgb") {
            Word();  // The opening parenthesis.
            lightColor_ = {Number(), Number(), Number()};
        } else if (keyword == "b3map_sun") {
            ReadSun();
        }
    }

    void ReadSurfaceParm() {
        const SurfaceParm* parm = FindSurfaceParm(Word());
        if (!parm) Fail(Here(), "unknown surface parameter '%s'", cursor_.token);
        // Solid is what a material starts with, so it has to be taken away before the parameter's
        // own contents are added.
        if (parm->clearsSolid) material_.contents &= ~kContentsSolid;
        material_.contents |= parm->contents;
        material_.surfaceFlags |= parm->surfaceFlags;
    }

    void ReadSun() {
        const Vec3 color = {Number(), Number(), Number()};
        material_.sun.color = color * (Number() / kFullLight);
        // The script gives yaw before elevation, while the angles want pitch first, so yaw is read
        // into a variable. Pitch counts downwards, hence the minus: an elevation of 90 points
        // straight up.
        const float yaw = Number();
        material_.sun.direction = B_AnglesToForward({-Number(), yaw, 0});
    }

    /// The first picture that a shader names stands for it.
    void UseImage(const std::string& path) {
        // Such names stand for pictures that the engine makes itself, like $lightmap, so no file
        // is looked for.
        if (path.starts_with('$') || path.starts_with('*')) return;
        const auto found = build_.images.find(std::string(B_WithoutExtension(path)));
        // A missing picture is an error even if an earlier one already stands for the shader.
        if (found == build_.images.end()) Fail(Here(), "there is no picture '%s'", path.c_str());
        if (!material_.image) material_.image = &found->second;
    }

    const Build& build_;
    const std::string& path_;
    const std::string text_;
    TextCursor cursor_;
    Material material_;
    float lightValue_ = 0;
    Vec3 lightColor_ = kVecZero;
};

}  // namespace

MaterialLibrary::MaterialLibrary(const Build& build) {
    for (const auto& [name, image] : build.images) {
        if (name.starts_with(kFolder)) materials_[name] = {.name = name, .image = &image};
    }
    for (const char* extension : {".shader", ".shaderx"}) {
        for (const std::string& path : build.pak.List("scripts/", extension))
            ShaderReader(build, path).ReadInto(materials_);
    }
    for (auto& [name, material] : materials_) {
        // A picture holds about the square root of the light that it stands for.
        const Vec3 shown = material.image ? material.image->Average() : kVecZero;
        // Squaring turns the picture's average back into light: 0.5 gives 0.25. A shader without a
        // picture reflects nothing.
        material.albedo = Multiply(shown, shown);
    }
}

Material& MaterialLibrary::Find(const std::string& name, const SourceLocation& where) {
    const auto found = materials_.find(std::string(kFolder) + name);
    if (found == materials_.end()) Fail(where, "there is no shader or picture 'textures/%s'", name.c_str());
    // Entries of a std::map keep their address when others are added or the library is moved, so
    // callers may hold on to this reference.
    return found->second;
}

}  // namespace datagen
