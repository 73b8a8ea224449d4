/*
 * Reads a map's source script into rooms, entities, lights and paints. Every command is first
 * offered to the shape commands and otherwise looked up in the table here. Handlers share one
 * Reader, whose frame, owner and carving flag say where a shape is placed and which list receives
 * it; commands with a block change one of these for the length of the block and then put it back.
 * Checks that need the whole map, and the rock around the rooms, wait until the script has ended.
 */
#include "tools/datagen/map/source/map_source.h"

#include <algorithm>

#include "base/math/angles.h"
#include "tools/datagen/map/source/rock.h"
#include "tools/datagen/map/source/shapes.h"

namespace datagen {
namespace {

constexpr float kFullTurn = 360;
constexpr int kMaxCopies = 64;
constexpr float kSmallestLuxel = 4;
/// The values of the key "angle" that stand for straight up and down.
constexpr float kAngleUp = -1;
constexpr float kAngleDown = -2;

// The state that handlers share. The owner is an index and not a pointer, because nested entities
// can make the entity list grow and move.
struct Reader {
    MapSource& map;
    Frame frame;
    size_t owner = 0;  ///< The entity that receives shapes.
    bool carving = false;

    ShapeTarget Rooms() { return {map.materials, frame, map.rooms}; }
    // The target is made anew for each command, so it refers to the brush list of the entity that
    // owns shapes at that moment.
    ShapeTarget Shapes() { return carving ? Rooms() : ShapeTarget{map.materials, frame, map.entities[owner].brushes}; }
};

/// Runs the command's block with another value in a field of the reader.
template <typename Field>
void RunWith(Field& field, Field value, Command& command, const Variables& locals = {}) {
    // After the swap `value` holds the outer setting, so nested blocks restore theirs from the
    // inside out.
    std::swap(field, value);
    command.RunBlock(locals);
    field = value;
}

void At(Reader& reader, Command& command) {
    const Vec3 offset = command.Vector();
    const Vec3 angles = {command.Number("pitch", 0), command.Number("yaw", 0), command.Number("roll", 0)};
    // The offset is measured along the outer frame's axes. The turn affects only what is inside
    // the block.
    RunWith(reader.frame, reader.frame.Nested(offset, B_AxisFromAngles(angles)), command);
}

void Mirror(Reader& reader, Command& command) {
    Axis reflection = kIdentityAxis;
    reflection[command.Choice({"x", "y"})] *= -1;
    // The block runs twice, first as it stands and then mirrored, and "copy" tells the script
    // which run it is in.
    command.RunBlock({{"copy", 0.0f}});
    RunWith(reader.frame, reader.frame.Nested(kVecZero, reflection), command, {{"copy", 1.0f}});
}

void Spin(Reader& reader, Command& command) {
    const auto count = static_cast<float>(command.Integer(1, kMaxCopies));
    for (float copy = 0; copy < count; ++copy) {
        // The copies share a full turn evenly: with a count of 4 they stand at 0, 90, 180 and 270
        // degrees.
        const Axis turn = B_AxisFromAngles({0, kFullTurn * copy / count, 0});
        RunWith(reader.frame, reader.frame.Nested(kVecZero, turn), command, {{"copy", copy}});
    }
}

void Carve(Reader& reader, Command& command) { RunWith(reader.carving, true, command); }

void Room(Reader& reader, Command& command) {
    // Goes to the rooms whether or not a carve block is open.
    ShapeTarget rooms = reader.Rooms();
    AddBox(rooms, command);
}

void AddPaint(Reader& reader, Command& command) {
    const auto material = [&](std::string_view key) { return OptionalMaterial(reader.map.materials, command, key); };
    reader.map.paints.push_back(
        {ReadVolume(reader.frame, command), material("walls"), material("floor"), material("ceiling")});
}

void AddPatch(Reader& reader, Command& command) {
    reader.map.entities[reader.owner].patches.push_back(ReadPatch(reader.map.materials, reader.frame, command));
}

void AddLamp(Reader& reader, Command& command) {
    // Initializers in braces are evaluated from left to right, and the reading of position, color
    // and radius depends on that order. Arguments in parentheses would not promise it.
    reader.map.lamps.push_back({reader.frame.Point(command.Vector()), command.Vector(), command.Number()});
}

void AddFlare(Reader& reader, Command& command) {
    reader.map.flares.push_back({reader.frame.Point(command.Vector()),
                                 Normalized(reader.frame.Direction(command.Vector())), command.Vector(),
                                 &reader.map.materials.Find(command.Text(), command.Where())});
}

void SetMaterial(Reader& reader, Command& command) {
    // This changes the shared material itself, so it also affects shapes that were read earlier
    // and point to it.
    Material& material = reader.map.materials.Find(command.Text(), command.Where());
    // The order of the choices must match that of TextureFit.
    material.fit = static_cast<TextureFit>(command.Choice({"world", "strip", "whole"}));
    material.unitsPerTexel = command.Number("scale", material.unitsPerTexel);
    if (material.unitsPerTexel <= 0) Fail(command.Where(), "the scale must be above 0");
}

void SetLighting(Reader& reader, Command& command) {
    MapSource& map = reader.map;
    // An option that is left out keeps its present value, so the command can be given more than
    // once.
    map.ambientLight = command.Vector("ambient", map.ambientLight);
    map.skyLight = command.Vector("sky", map.skyLight);
    map.luxelSize = command.Number("luxel", map.luxelSize);
    if (map.luxelSize < kSmallestLuxel) Fail(command.Where(), "a luxel must measure %g or more", kSmallestLuxel);
}

void SetNavigation(Reader& reader, Command& command) {
    reader.map.grappleLinks = command.Number("grapple", reader.map.grappleLinks ? 1 : 0) != 0;
}

float TurnedAngle(const Frame& frame, float angle) {
    if (angle == kAngleUp || angle == kAngleDown) return angle;
    // Turning a direction instead of adding yaws also works in mirrored frames: angle 0 mirrored
    // in x becomes 180. The result is rounded to whole degrees.
    return static_cast<float>(Wrap(B_FloatToInt(B_Round(B_VecToYaw(frame.Direction(B_AnglesToForward({0, angle, 0}))))),
                                   static_cast<int>(kFullTurn)));
}

void TakeKeys(const Frame& frame, Command& command, Entity& entity) {
    for (auto& [name, value] : command.RemainingOptions()) {
        if (const float* angle = std::get_if<float>(&value); angle && name == "angle")
            value = TurnedAngle(frame, *angle);
        if (value != Value("")) entity.keys.emplace_back(name, ToText(value));
    }
}

void SetWorldKeys(Reader& reader, Command& command) { TakeKeys(reader.frame, command, reader.map.entities.front()); }

void AddEntity(Reader& reader, Command& command) {
    Entity entity = {command.Where(), {{"classname", command.Text()}}};
    // Without a position the entity gets no "origin" key, and CheckEntity then does not look for
    // it in a room.
    if (command.HasMore()) {
        entity.origin = reader.frame.Point(command.Vector());
        entity.keys.emplace_back("origin", ToText(entity.origin));
    }
    TakeKeys(reader.frame, command, entity);
    reader.map.entities.push_back(std::move(entity));
    // The entity must already be in the list, since its block adds shapes to it by index.
    if (command.HasBlock()) RunWith(reader.owner, reader.map.entities.size() - 1, command);
}

constexpr CommandEntry<Reader> kCommands[] = {
    {"at", At},
    {"mirror", Mirror},
    {"spin", Spin},
    {"carve", Carve},
    {"room", Room},
    {"paint", AddPaint},
    {"patch", AddPatch},
    {"light", AddLamp},
    {"flare", AddFlare},
    {"material", SetMaterial},
    {"lighting", SetLighting},
    {"navigation", SetNavigation},
    {"world", SetWorldKeys},
    {"entity", AddEntity},
};

void CheckEntity(const MapSource& map, const Entity& entity) {
    const std::string name = entity.Key("classname");
    // Entities with brushes or patches are exempt, as are those without an origin.
    if (!entity.HasModel() && !entity.Key("origin").empty() && !map.InRoom(entity.origin)) {
        Fail(entity.where, "the %s at [%s] is in no room", name.c_str(), entity.Key("origin").c_str());
    }
    const std::string target = entity.Key("target");
    const auto isTarget = [&](const Entity& other) { return other.Key("targetname") == target; };
    if (!target.empty() && std::none_of(map.entities.begin(), map.entities.end(), isTarget)) {
        Fail(entity.where, "the %s targets '%s', which is the name of nothing", name.c_str(), target.c_str());
    }
}

}  // namespace

std::string Entity::Key(std::string_view name) const {
    for (const auto& [key, value] : keys) {
        // The first of several equal keys wins. AddEntity puts "classname" in front, so a later
        // option of that name does not change what is found here.
        if (key == name) return value;
    }
    return {};
}

bool MapSource::InRoom(Vec3 point) const {
    return std::any_of(rooms.begin(), rooms.end(), [&](const Brush& room) { return room.Contains(point); });
}

MapSource ReadMapSource(const Build& build, const std::string& path) {
    MapSource map(build);
    // The world must come first: the reader's owner starts at 0, and World() returns the front.
    map.entities.push_back({{path}, {{"classname", "worldspawn"}}});
    Reader reader = {map};
    RunScript(build.sources, path, [&](Command& command) {
        if (!TryShapeCommand(reader.Shapes(), command)) Dispatch(kCommands, reader, command);
    });
    if (map.rooms.empty()) Fail({path}, "the map has no room");
    for (const Brush& room : map.rooms) {
        // RockAround gives its slabs the room's material, so a material that is not solid would
        // leave the shell open to collision.
        if (!(room.material->contents & kContentsSolid)) Fail(room.where, "the walls of a room must be solid");
    }
    // Entities are checked only now because a target, or the room around an entity, may come later
    // in the script than the entity itself.
    for (const Entity& entity : map.entities) CheckEntity(map, entity);
    map.rock = RockAround(map.rooms);
    return map;
}

}  // namespace datagen
