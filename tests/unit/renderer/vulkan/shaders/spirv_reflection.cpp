/*
 * Walks the instruction stream of a SPIR-V module once and turns it into tables keyed by names.
 * The work has two phases, because names and decorations precede the types and variables they
 * describe and refer to them by id. ReadInstruction first files facts under ids in `Facts`,
 * writing only the entry points, stage and execution modes straight to the result. After the last
 * instruction, ReflectSpirv joins those facts: AddVariable handles the interface variables, and
 * loops cover structures, array strides and specialization constants. Results are keyed by debug
 * names, so a module stripped of them collapses its entries under the empty name.
 */
#include "tests/unit/renderer/vulkan/shaders/spirv_reflection.h"

#include <cstring>
#include <set>

namespace {

constexpr uint32_t kSpirvMagic = 0x07230203;
constexpr size_t kHeaderWords = 5;

// Opcodes.
constexpr uint32_t kOpName = 5;
constexpr uint32_t kOpMemberName = 6;
constexpr uint32_t kOpEntryPoint = 15;
constexpr uint32_t kOpExecutionMode = 16;
constexpr uint32_t kOpTypeInt = 21;
constexpr uint32_t kOpTypeFloat = 22;
constexpr uint32_t kOpTypeArray = 28;
constexpr uint32_t kOpTypeRuntimeArray = 29;
constexpr uint32_t kOpTypeStruct = 30;
constexpr uint32_t kOpTypePointer = 32;
constexpr uint32_t kOpSpecConstantTrue = 48;
constexpr uint32_t kOpSpecConstantFalse = 49;
constexpr uint32_t kOpSpecConstant = 50;
constexpr uint32_t kOpVariable = 59;
constexpr uint32_t kOpDecorate = 71;
constexpr uint32_t kOpMemberDecorate = 72;

// Decorations.
constexpr uint32_t kSpecId = 1;
constexpr uint32_t kArrayStride = 6;
constexpr uint32_t kBuiltIn = 11;
constexpr uint32_t kLocation = 30;
constexpr uint32_t kBinding = 33;
constexpr uint32_t kDescriptorSet = 34;
constexpr uint32_t kOffset = 35;

// Storage classes.
constexpr uint32_t kUniformConstant = 0;
constexpr uint32_t kInput = 1;
constexpr uint32_t kUniform = 2;
constexpr uint32_t kOutput = 3;
constexpr uint32_t kPushConstant = 9;
constexpr uint32_t kStorageBuffer = 12;

// Execution models and modes.
constexpr uint32_t kModelVertex = 0;
constexpr uint32_t kModelFragment = 4;
constexpr uint32_t kModelRayGeneration = 5313;
constexpr uint32_t kModelAnyHit = 5315;
constexpr uint32_t kModelClosestHit = 5316;
constexpr uint32_t kModelMiss = 5317;
constexpr uint32_t kModeOriginUpperLeft = 7;
constexpr uint32_t kModeEarlyFragmentTests = 9;

// Unpacks a string stored four characters to a word, lowest byte first, up to its terminating
// zero. The word 0x6E69616D gives 6D 61 69 6E, which is "main", and a following zero word ends it.
// Words after the terminator are ignored, so callers may pass the whole rest of an instruction.
std::string LiteralString(std::span<const uint32_t> words) {
    std::string text;
    for (uint32_t word : words) {
        for (int byte = 0; byte < 4; ++byte) {
            char c = static_cast<char>((word >> (8 * byte)) & 0xFF);
            if (c == '\0') return text;
            text += c;
        }
    }
    return text;
}

// Everything the module says about its ids, gathered before the interface is put together.
struct Facts {
    std::map<uint32_t, std::string> names;
    std::map<uint32_t, std::map<uint32_t, std::string>> memberNames;
    std::map<uint32_t, std::map<uint32_t, uint32_t>> memberOffsets;
    // Target id, then decoration, then its first literal. Later literals are dropped, and a
    // repeated decoration keeps the last value.
    std::map<uint32_t, std::map<uint32_t, uint32_t>> decorations;
    std::set<uint32_t> structs;
    std::map<uint32_t, uint32_t> arrayElements;
    // Pointer type id to the type it points at. Variables are declared with a pointer type, so
    // this step is needed to reach their structure.
    std::map<uint32_t, uint32_t> pointee;
    std::map<uint32_t, SpecKind> scalarKinds;
    struct Variable {
        uint32_t id, type, storage;
    };
    std::vector<Variable> variables;
    std::map<uint32_t, uint32_t> specConstantTypes;
};

// Ray stages have large values because they come from an extension's range. Models without a case,
// such as compute, become Other.
SpirvStage StageOf(uint32_t model) {
    switch (model) {
        case kModelVertex: return SpirvStage::Vertex;
        case kModelFragment: return SpirvStage::Fragment;
        case kModelRayGeneration: return SpirvStage::RayGeneration;
        case kModelAnyHit: return SpirvStage::AnyHit;
        case kModelClosestHit: return SpirvStage::ClosestHit;
        case kModelMiss: return SpirvStage::Miss;
        default: return SpirvStage::Other;
    }
}

// `operands` excludes the leading word that holds count and opcode, so operand 0 is the first word
// after it. Type declarations put their result id first, whereas variables and constants put the
// type first and the result id second.
void ReadInstruction(uint32_t opcode, std::span<const uint32_t> operands, Facts& facts, SpirvReflection& out) {
    switch (opcode) {
        case kOpName: facts.names[operands[0]] = LiteralString(operands.subspan(1)); break;
        case kOpMemberName: facts.memberNames[operands[0]][operands[1]] = LiteralString(operands.subspan(2)); break;
        case kOpEntryPoint:
            // Operand 1 is the function's id, and the name starts at operand 2. The interface ids
            // that follow the name are cut off by its terminator. With several entry points every
            // name is kept, but `stage` is that of the last.
            out.entryPoints.push_back(LiteralString(operands.subspan(2)));
            out.stage = StageOf(operands[0]);
            break;
        case kOpExecutionMode:
            if (operands[1] == kModeOriginUpperLeft) out.originUpperLeft = true;
            if (operands[1] == kModeEarlyFragmentTests) out.earlyFragmentTests = true;
            break;
        case kOpTypeInt: facts.scalarKinds[operands[0]] = SpecKind::Int; break;
        case kOpTypeFloat: facts.scalarKinds[operands[0]] = SpecKind::Float; break;
        case kOpTypeStruct: facts.structs.insert(operands[0]); break;
        case kOpTypeArray:
        // The length operand of a sized array is not needed, so both kinds of array share one
        // path.
        case kOpTypeRuntimeArray: facts.arrayElements[operands[0]] = operands[1]; break;
        // Operand 1 is the storage class, which is read from the variable itself instead.
        case kOpTypePointer: facts.pointee[operands[0]] = operands[2]; break;
        case kOpSpecConstantTrue:
        case kOpSpecConstantFalse:
        case kOpSpecConstant: facts.specConstantTypes[operands[1]] = operands[0]; break;
        case kOpVariable: facts.variables.push_back({operands[1], operands[0], operands[2]}); break;
        case kOpDecorate:
            // A decoration without a literal, such as Block, is stored as 0 so that a lookup still
            // finds it present.
            if (operands.size() >= 3)
                facts.decorations[operands[0]][operands[1]] = operands[2];
            else
                facts.decorations[operands[0]][operands[1]] = 0;
            break;
        case kOpMemberDecorate:
            if (operands[2] == kOffset) facts.memberOffsets[operands[0]][operands[1]] = operands[3];
            break;
        default: break;
    }
}

// Lists members in index order, since the inner map is sorted by index. Only members with an
// Offset appear, and a structure with none gives an empty list. A member without a debug name
// keeps its offset under an empty name.
std::vector<SpirvMember> BlockMembers(const Facts& facts, uint32_t type) {
    std::vector<SpirvMember> members;
    auto names = facts.memberNames.find(type);
    auto offsets = facts.memberOffsets.find(type);
    if (offsets == facts.memberOffsets.end()) return members;
    for (auto [index, offset] : offsets->second) {
        std::string name =
            names != facts.memberNames.end() && names->second.contains(index) ? names->second.at(index) : std::string();
        members.push_back({name, offset});
    }
    return members;
}

// An absent decoration differs from one whose value is 0: location 0 and binding 0 are ordinary
// values.
std::optional<uint32_t> Decoration(const Facts& facts, uint32_t id, uint32_t decoration) {
    auto found = facts.decorations.find(id);
    if (found == facts.decorations.end() || !found->second.contains(decoration)) return std::nullopt;
    return found->second.at(decoration);
}

std::string NameOf(const Facts& facts, uint32_t id) {
    auto found = facts.names.find(id);
    return found == facts.names.end() ? std::string() : found->second;
}

void AddVariable(const Facts& facts, const Facts::Variable& variable, SpirvReflection& out) {
    // Built-in variables are supplied by the pipeline and have no location or binding to compare.
    if (Decoration(facts, variable.id, kBuiltIn)) return;
    uint32_t type = facts.pointee.contains(variable.type) ? facts.pointee.at(variable.type) : 0;
    bool block = facts.structs.contains(type);
    std::string typeName = block ? NameOf(facts, type) : std::string();
    // A block declared without an instance name has an empty variable name, so its type's name
    // stands in.
    std::string name = NameOf(facts, variable.id).empty() ? typeName : NameOf(facts, variable.id);
    if (block) out.blocks[typeName] = BlockMembers(facts, type);
    switch (variable.storage) {
        case kInput:
            if (auto location = Decoration(facts, variable.id, kLocation)) out.inputs[name] = *location;
            break;
        case kOutput:
            if (auto location = Decoration(facts, variable.id, kLocation)) out.outputs[name] = *location;
            break;
        case kPushConstant: out.pushConstantBlock = typeName; break;
        case kUniformConstant:
        case kUniform:
        case kStorageBuffer: {
            auto set = Decoration(facts, variable.id, kDescriptorSet);
            auto binding = Decoration(facts, variable.id, kBinding);
            // Both decorations are required; a descriptor with only one is left out.
            if (set && binding) out.bindings[name] = {*set, *binding};
            break;
        }
        default: break;
    }
}

}  // namespace

std::optional<SpirvReflection> ReflectSpirv(std::span<const uint32_t> words) {
    if (words.size() < kHeaderWords || words[0] != kSpirvMagic) return std::nullopt;
    SpirvReflection out;
    out.version = words[1];
    Facts facts;
    for (size_t at = kHeaderWords; at < words.size();) {
        uint32_t count = words[at] >> 16;
        uint32_t opcode = words[at] & 0xFFFF;
        // The count includes the instruction's first word, so zero would stop the loop from
        // advancing, and a count past the end means a truncated module. For 0x00040047 the count
        // is 4 and the opcode 71 (OpDecorate), leaving three operand words.
        if (count == 0 || at + count > words.size()) return std::nullopt;
        ReadInstruction(opcode, words.subspan(at + 1, count - 1), facts, out);
        at += count;
    }
    for (const Facts::Variable& variable : facts.variables) AddVariable(facts, variable, out);
    for (uint32_t type : facts.structs) {
        // This also reaches records nested in blocks or arrays, which no variable points at
        // directly.
        if (facts.memberOffsets.contains(type)) out.structs[NameOf(facts, type)] = BlockMembers(facts, type);
    }
    for (auto [array, element] : facts.arrayElements) {
        auto stride = Decoration(facts, array, kArrayStride);
        // The stride decorates the array type, but the result is filed under its element's name.
        // Arrays of scalars or vectors are skipped.
        if (stride && facts.structs.contains(element)) out.arrayStrides[NameOf(facts, element)] = *stride;
    }
    for (auto [id, type] : facts.specConstantTypes) {
        auto specId = Decoration(facts, id, kSpecId);
        if (!specId) continue;
        // Only integer and float types are recorded as scalar kinds, so boolean constants fall
        // back to Int.
        SpecKind kind = facts.scalarKinds.contains(type) ? facts.scalarKinds.at(type) : SpecKind::Int;
        out.specConstants[NameOf(facts, id)] = {*specId, kind};
    }
    return out;
}
