/*
 * Compiles map sources into map files, with a level shot where the entities allow one, and packs
 * the results. Each stage feeds the next: the source gives faces, these give the space tree and
 * the surfaces, and the lighting needs a scene made from the finished surfaces. Maps are compiled
 * in parallel, but packed one after another.
 */
#include "tools/datagen/map/maps.h"

#include "base/text/path.h"
#include "tools/datagen/formats/bsp_writer.h"
#include "tools/datagen/map/assembly.h"
#include "tools/datagen/map/light/level_shot.h"
#include "tools/datagen/pipeline/parallel.h"

namespace datagen {
namespace {

const Entity* FindEntity(const MapSource& map, std::string_view key, const std::string& value) {
    for (const Entity& entity : map.entities) {
        // An absent key reads as empty, so without this test a camera with no target would match
        // the first entity that has no "targetname".
        if (!value.empty() && entity.Key(key) == value) return &entity;
    }
    return nullptr;
}

Image Halved(const Image& image) {
    Image half(image.width / 2, image.height / 2);
    // Texel centres as shares of the picture. Halving a width of 4, texel 0 samples at 0.25, on
    // the border between source texels 0 and 1.
    const auto centre = [](int texel, int count) {
        return (static_cast<float>(texel) + 0.5f) / static_cast<float>(count);
    };
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x)
            half.At(x, y) = image.Sample({centre(x, half.width), centre(y, half.height)});
    }
    return half;
}

}  // namespace

CompiledMap CompileMap(const Build& build, const std::string& name) {
    CompiledMap compiled = {name, ReadMapSource(build, "maps/" + name + ".level")};
    const MapSource& map = compiled.source;
    const std::vector<Face> roomFaces = RoomFaces(map);
    const SpaceTree tree = BuildSpaceTree(map, roomFaces);
    SurfaceSet surfaces = BuildSurfaces(map, roomFaces);

    const Scene scene(map, surfaces);
    const Lighting lighting(map, surfaces, scene);
    for (Surface& surface : surfaces.surfaces) {
        // The colors must be in place before AssembleMap takes the surfaces. Only vertex colors
        // change here, so the triangles in the scene still hold.
        for (BspVertex& vertex : surface.vertices) vertex.color = lighting.VertexColor(surface, vertex.lightmap);
    }

    compiled.file = AssembleMap(map, tree, surfaces);
    compiled.file.visibility = ComputeVisibility(tree);
    compiled.file.lightmaps = lighting.Lightmaps();
    compiled.file.lightGrid = lighting.Grid(compiled.file.models[0].bounds);

    const Entity* camera = FindEntity(map, "classname", "info_player_intermission");
    if (const Entity* target = camera ? FindEntity(map, "targetname", camera->Key("target")) : nullptr) {
        compiled.levelShot = TakeLevelShot(scene, lighting, camera->origin, target->origin);
    }
    return compiled;
}

void GenerateMaps(Build& build) {
    const std::vector<std::string> paths = build.sources.List("maps/", ".level");
    // The list gets its full size first, so that each job writes to its own slot and nothing moves
    // meanwhile.
    build.maps.resize(paths.size());
    ParallelFor(paths.size(), [&](size_t i) {
        const std::string name(B_WithoutExtension(B_FileNamePart(paths[i])));
        build.maps[i] = std::make_shared<CompiledMap>(CompileMap(build, name));
    });
    for (const std::shared_ptr<const CompiledMap>& map : build.maps) {
        build.pak.Add("maps/" + map->name + ".bsp", WriteBsp(map->file));
        if (!map->levelShot) continue;
        build.AddImage("levelshots/" + map->name, *map->levelShot);
        build.AddImage("levelshots/preview/" + map->name, Halved(*map->levelShot));
    }
}

}  // namespace datagen
