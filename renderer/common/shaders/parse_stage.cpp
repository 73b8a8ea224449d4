/*
 * Turns the text of one stage in a shader script into a filled ShaderPass. R_ParseShaderPass
 * builds a StageParser, whose loop reads a keyword, finds its handler in a table and lets the
 * handler take its own arguments from the shared ScriptReader. Handlers write to the pass, its
 * first texture bundle and its first colour, and some also to the shader being drafted, such as
 * its sort or portal range. Defaults wait for the closing brace, since they depend on the keywords
 * before it. An unknown keyword or an image that cannot be found fails the stage, while many
 * smaller mistakes give a warning and parsing goes on.
 */
#include "abi/renderer/cinematic.h"
#include "base/text/numbers.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/shaders/script_reader.h"
#include "renderer/common/world/lightmaps.h"

namespace {

// A number follows directly: "*lightmap12" asks for lightmap 12.
constexpr std::string_view kNumberedLightmapPrefix = "*lightmap";
// The limit for scripts that are not extended; extended ones may use kMaxAnimationFrames.
constexpr int kMaxPlainAnimationFrames = 8;
constexpr int kVideoSide = 256;
constexpr float kDefaultPortalRange = 256;
// A range below this gets a reciprocal of 0 instead of a division by a number at or near zero.
constexpr float kLeastPortalRange = 0.001f;
/// Just after all that is opaque.
constexpr float kSortBlendedWithDepth = 3.01f;

// Each of these stands for both factors, so BlendFunc reads no second argument after one.
constexpr Named<uint32_t> kBlendShorthands[] = {{"add", kBlendAdd}, {"filter", kBlendFilter}, {"blend", kBlendAlpha}};

constexpr Named<uint32_t> kSourceFactors[] = {
    {"GL_ZERO", GLS_SRCBLEND_ZERO},
    {"GL_ONE", GLS_SRCBLEND_ONE},
    {"GL_DST_COLOR", GLS_SRCBLEND_DST_COLOR},
    {"GL_ONE_MINUS_DST_COLOR", GLS_SRCBLEND_ONE_MINUS_DST_COLOR},
    {"GL_SRC_ALPHA", GLS_SRCBLEND_SRC_ALPHA},
    {"GL_ONE_MINUS_SRC_ALPHA", GLS_SRCBLEND_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GLS_SRCBLEND_DST_ALPHA},
    {"GL_ONE_MINUS_DST_ALPHA", GLS_SRCBLEND_ONE_MINUS_DST_ALPHA},
    {"GL_SRC_ALPHA_SATURATE", GLS_SRCBLEND_ALPHA_SATURATE},
};

// GL_SRC_ALPHA_SATURATE is a source factor only. Given as a destination it counts as unknown and
// becomes GL_ONE.
constexpr Named<uint32_t> kDestinationFactors[] = {
    {"GL_ZERO", GLS_DSTBLEND_ZERO},           {"GL_ONE", GLS_DSTBLEND_ONE},
    {"GL_SRC_COLOR", GLS_DSTBLEND_SRC_COLOR}, {"GL_ONE_MINUS_SRC_COLOR", GLS_DSTBLEND_ONE_MINUS_SRC_COLOR},
    {"GL_SRC_ALPHA", GLS_DSTBLEND_SRC_ALPHA}, {"GL_ONE_MINUS_SRC_ALPHA", GLS_DSTBLEND_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GLS_DSTBLEND_DST_ALPHA}, {"GL_ONE_MINUS_DST_ALPHA", GLS_DSTBLEND_ONE_MINUS_DST_ALPHA},
};

constexpr Named<uint32_t> kAlphaTests[] = {
    {"GT0", GLS_ATEST_GT_0}, {"LT128", GLS_ATEST_LT_80}, {"GE128", GLS_ATEST_GE_80}};
// "lequal" is the absence of the bit, so naming it after "equal" clears the bit again.
constexpr Named<uint32_t> kDepthFunctions[] = {{"lequal", 0}, {"equal", GLS_DEPTHFUNC_EQUAL}};

constexpr Named<ColourSource> kColorSources[] = {
    {"wave", ColourSource::kWave},
    {"const", ColourSource::kConstant},
    {"identity", ColourSource::kIdentity},
    {"identityLighting", ColourSource::kIdentityLighting},
    {"entity", ColourSource::kEntity},
    {"oneMinusEntity", ColourSource::kOneMinusEntity},
    {"vertex", ColourSource::kVertex},
    {"exactVertex", ColourSource::kExactVertex},
    {"lightingDiffuse", ColourSource::kLightingDiffuse},
    {"oneMinusVertex", ColourSource::kOneMinusVertex},
};

constexpr Named<AlphaSource> kAlphaSources[] = {
    {"wave", AlphaSource::kWave},
    {"const", AlphaSource::kConstant},
    {"identity", AlphaSource::kIdentity},
    {"entity", AlphaSource::kEntity},
    {"oneMinusEntity", AlphaSource::kOneMinusEntity},
    {"vertex", AlphaSource::kVertex},
    {"lightingSpecular", AlphaSource::kLightingSpecular},
    {"oneMinusVertex", AlphaSource::kOneMinusVertex},
    {"portal", AlphaSource::kPortal},
};

// "texture" and "base" are two spellings of one source.
constexpr Named<CoordSource> kCoordSources[] = {
    {"environment", CoordSource::kEnvironment}, {"lightmap", CoordSource::kLightmap},
    {"texture", CoordSource::kTexture},         {"base", CoordSource::kTexture},
    {"vector", CoordSource::kVector},
};

// Lives for one stage. It holds references to the reader and the pass, so both must outlive it,
// and its two flags start afresh with each stage.
class StageParser {
public:
    StageParser(ScriptReader& in, ShaderPass& stage)
        : in_(in), stage_(stage), texture_(stage.bundles[0]), color_(stage.colors[0]) {}

    bool Parse();

private:
    // The handler runs with the cursor just behind the keyword and must leave it where the next
    // keyword can be read.
    struct Keyword {
        void (StageParser::*parse)();
        bool extendedOnly = false;
    };
    static const Keyword* FindKeyword(std::string_view name);

    /// Null, and the stage has failed, when it is missing.
    const char* RequiredArgument(const char* keyword);
    // Takes a null name and gives null for it, so the result of RequiredArgument can be passed
    // straight in. A name without an image fails the stage.
    Image* FindImage(const char* name, uint32_t extraFlags = 0);
    void UseOwnLightmap();
    void UseNumberedLightmap(int number);
    // `one` is GL_ONE in the bits of the table's own side, as source and destination factors are
    // encoded apart. It replaces a name the table lacks.
    template <size_t Count>
    uint32_t BlendFactor(const Named<uint32_t> (&factors)[Count], std::string_view name, uint32_t one) const;
    void ParsePortalRange();
    // Clears `mask`, then sets `bits`. The bits need not lie within the mask: FillDefaults clears
    // the blend and sets the depth write in one call.
    void SetBits(uint32_t mask, uint32_t bits) { stage_.stateBits = (stage_.stateBits & ~mask) | bits; }
    uint32_t Blend() const { return stage_.stateBits & kBlendBits; }

    void Map();
    void ClampMap();
    void ScreenMap();
    void AnimMap();
    void VideoMap();
    void AlphaFunc();
    void DepthFunc();
    void BlendFunc();
    void RgbGen();
    void AlphaGen();
    void TcGen();
    void TcMod() { R_ParseCoordModifier(in_, texture_); }
    void DepthWrite();
    void Detail() { stage_.detail = true; }
    void DepthFragment() { stage_.depthFragment = true; }
    void Dlight() { texture_.receivesDlights = true; }

    void FillDefaults();
    void SortBlendedDepthWriter();

    ScriptReader& in_;
    ShaderPass& stage_;
    PassTexture& texture_;
    PassColor& color_;
    // Set once "depthwrite" has been read. It keeps a later "blendfunc" from removing the depth
    // write, so the two keywords may come in either order.
    bool explicitDepthWrite_ = false;
    // Handlers return nothing, so this is how they tell the loop in Parse to stop.
    bool failed_ = false;
};

// The table sits inside a member function because the handlers it points to are private.
const StageParser::Keyword* StageParser::FindKeyword(std::string_view name) {
    static constexpr Named<Keyword> kKeywords[] = {
        {"map", {&StageParser::Map}},
        {"clampmap", {&StageParser::ClampMap}},
        {"screenMap", {&StageParser::ScreenMap, true}},
        {"animMap", {&StageParser::AnimMap}},
        {"videoMap", {&StageParser::VideoMap}},
        {"alphaFunc", {&StageParser::AlphaFunc}},
        {"depthfunc", {&StageParser::DepthFunc}},
        {"detail", {&StageParser::Detail}},
        {"blendfunc", {&StageParser::BlendFunc}},
        {"rgbGen", {&StageParser::RgbGen}},
        {"alphaGen", {&StageParser::AlphaGen}},
        {"texgen", {&StageParser::TcGen}},
        {"tcGen", {&StageParser::TcGen}},
        {"tcMod", {&StageParser::TcMod}},
        {"depthwrite", {&StageParser::DepthWrite}},
        {"depthFragment", {&StageParser::DepthFragment, true}},
        {"dlight", {&StageParser::Dlight, true}},
    };
    return R_FindNamed(kKeywords, name);
}

// Expects the cursor behind the stage's opening brace; a "{" read here would be an unknown
// parameter. True comes only from reaching the closing brace, so a false result can leave a partly
// filled pass that was never made active.
bool StageParser::Parse() {
    // A stage writes depth until a blend takes that away.
    stage_.stateBits = GLS_DEPTHMASK_TRUE;
    while (!failed_) {
        const std::string_view word = B_NextTokenAnyLine(in_.cursor);
        if (word.empty()) {
            R_Warn("WARNING: no matching '}' found\n");
            return false;
        }
        if (word == "}") {
            FillDefaults();
            return true;
        }
        const Keyword* keyword = FindKeyword(word);
        // A keyword for extended scripts is treated in a plain one just like a word that does not
        // exist, and fails the stage.
        if (!keyword || (keyword->extendedOnly && !in_.extended)) {
            in_.Warn("unknown parameter '%s'", word.data());
            return false;
        }
        (this->*keyword->parse)();
    }
    return false;
}

// The pointer leads to the reader's current token, so it must be used before the next argument is
// read.
const char* StageParser::RequiredArgument(const char* keyword) {
    if (const std::string_view argument = in_.Argument(); !argument.empty()) return argument.data();
    in_.Warn("missing parameter for '%s' keyword", keyword);
    failed_ = true;
    return nullptr;
}

Image* StageParser::FindImage(const char* name, uint32_t extraFlags) {
    if (!name) return nullptr;
    if (Image* image = R_FindImageFile(name, in_.draft.ImageLoadFlags() | extraFlags)) return image;
    in_.Warn("R_FindImageFile could not find '%s'", name);
    failed_ = true;
    return nullptr;
}

// A shader whose index is outside the loaded lightmaps, as with the negative kinds, draws with the
// white image. The pass is still marked as a lightmap and so gets lightmap coordinates by default.
void StageParser::UseOwnLightmap() {
    const int index = in_.shader.lightmapIndex;
    texture_.lightmap = kOwnLightmap;
    texture_.images[0] = B_InRange(index, std::ssize(lightmaps.images)) ? lightmaps.images[index] : builtinImages.white;
}

// The image comes from the atlas that holds the lightmap, while the pass remembers the lightmap's
// own number: "*lightmap3" stores kFirstNumberedLightmap + 3. If the atlas image does not exist,
// the white image is used and the pass is not marked.
void StageParser::UseNumberedLightmap(int number) {
    const int index = R_LightmapAtlasOffset(number).image;
    const bool exists = B_InRange(index, std::ssize(lightmaps.images));
    if (exists) texture_.lightmap = kFirstNumberedLightmap + number;
    texture_.images[0] = exists ? lightmaps.images[index] : builtinImages.white;
}

// The special names are tried before the image files. "*lightmap" without a digit behind it is no
// special name and is looked up as a file.
void StageParser::Map() {
    const char* name = RequiredArgument("map");
    if (!name) return;
    if (B_SameTextNoCase(name, "$whiteimage")) {
        texture_.images[0] = builtinImages.white;
    } else if (B_SameTextNoCase(name, "$lightmap")) {
        UseOwnLightmap();
    } else if (B_HasPrefix(name, kNumberedLightmapPrefix) && B_IsDigit(name[kNumberedLightmapPrefix.size()])) {
        UseNumberedLightmap(B_TextToInt(name + kNumberedLightmapPrefix.size()));
    } else {
        texture_.images[0] = FindImage(name);
    }
}

void StageParser::ClampMap() { texture_.images[0] = FindImage(RequiredArgument("clampMap"), kImageClampToEdge); }

void StageParser::ScreenMap() {
    const char* name = RequiredArgument("screenMap");
    if (!name) return;
    // Without the post chain the pass keeps its ordinary image, which is looked up in both cases.
    // The image must therefore exist even where the screen is sampled.
    if (Backend_Traits().postChainActive) texture_.samplesScreen = in_.shader.hasScreenMap = true;
    texture_.images[0] = FindImage(name);
}

// Reads a speed and then names up to the end of the line. Names beyond the limit are read and
// counted but not loaded: ten names in a plain script load eight and warn of ten found. One image
// that cannot be found fails the stage.
void StageParser::AnimMap() {
    const char* speed = RequiredArgument("animMap");
    if (!speed) return;
    // The speed is converted first, since reading the first image name replaces the token it
    // points to.
    texture_.framesPerSecond = BG_StrToFloat(speed);
    const int most = in_.extended ? kMaxAnimationFrames : kMaxPlainAnimationFrames;
    int found = 0;
    for (std::string_view name = in_.Argument(); !name.empty(); name = in_.Argument(), ++found) {
        if (texture_.frameCount < most) texture_.images[texture_.frameCount++] = FindImage(name.data());
        if (failed_) return;
    }
    if (found > most) in_.Warn("ignoring excess images for 'animMap' (found %d, max is %d)", found, most);
}

void StageParser::VideoMap() {
    const char* name = RequiredArgument("videoMap");
    if (!name) return;
    const int handle = services.CIN_PlayCinematic(name, 0, 0, kVideoSide, kVideoSide,
                                                  kCinematicLoop | kCinematicSilent | kCinematicOnShader);
    Image* image = R_CinematicImage(handle);
    // Only a warning: the stage goes on without an image from this keyword and is not marked as a
    // video.
    if (!image) return in_.Warn("could not load '%s' for 'videoMap' keyword", name);
    texture_.images[0] = image;
    texture_.isVideo = true;
    texture_.videoHandle = handle;
}

void StageParser::AlphaFunc() {
    const char* name = RequiredArgument("alphaFunc");
    if (!name) return;
    const uint32_t* test = R_FindNamed(kAlphaTests, name);
    if (!test) in_.Warn("invalid alphaFunc name '%s'", name);
    // An unknown name removes an alpha test set earlier, whereas an unknown depth function leaves
    // the earlier one in place.
    SetBits(GLS_ATEST_BITS, test ? *test : 0);
}

void StageParser::DepthFunc() {
    const char* name = RequiredArgument("depthfunc");
    if (!name) return;
    const uint32_t* function = R_FindNamed(kDepthFunctions, name);
    if (!function) return in_.Warn("unknown depthfunc '%s'", name);
    SetBits(GLS_DEPTHFUNC_EQUAL, *function);
}

template <size_t Count>
uint32_t StageParser::BlendFactor(const Named<uint32_t> (&factors)[Count], std::string_view name, uint32_t one) const {
    if (const uint32_t* factor = R_FindNamed(factors, name)) return *factor;
    R_Warn("WARNING: unknown blend mode '%s' in shader '%s', substituting GL_ONE\n", name.data(), in_.shader.name);
    return one;
}

void StageParser::BlendFunc() {
    const std::string_view first = in_.Argument();
    if (first.empty()) return in_.Warn("missing parm for blendFunc");
    if (const uint32_t* blend = R_FindNamed(kBlendShorthands, first)) {
        SetBits(kBlendBits, *blend);
    } else {
        // The destination is GL_ONE until a second factor is read, so a line that ends here still
        // leaves a complete pair.
        SetBits(kBlendBits, BlendFactor(kSourceFactors, first, GLS_SRCBLEND_ONE) | GLS_DSTBLEND_ONE);
        const std::string_view second = in_.Argument();
        if (second.empty()) return in_.Warn("missing parm for blendFunc");
        SetBits(GLS_DSTBLEND_BITS, BlendFactor(kDestinationFactors, second, GLS_DSTBLEND_ONE));
    }
    // What is blended should not hide what is drawn behind it later, unless the script asked for
    // the depth write itself.
    if (!explicitDepthWrite_) SetBits(GLS_DEPTHMASK_TRUE, 0);
}

void StageParser::DepthWrite() {
    stage_.stateBits |= GLS_DEPTHMASK_TRUE;
    explicitDepthWrite_ = true;
}

void StageParser::RgbGen() {
    const std::string_view name = in_.Argument();
    if (name.empty()) return in_.Warn("missing parameters for rgbGen");
    const ColourSource* source = R_FindNamed(kColorSources, name);
    if (!source) return in_.Warn("unknown rgbGen parameter '%s'", name.data());
    color_.colorSource = *source;

    if (*source == ColourSource::kWave) {
        R_ParseWaveParams(in_, color_.colorWave);
    } else if (*source == ColourSource::kConstant) {
        Vec3 rgb{};
        R_ParseParenVector(in_, rgb);
        // Script colours run from 0 to 1, so ( 1 0.5 0 ) is passed on as 255, 127.5 and 0. The
        // vector starts at zero because a faulty one may be left unwritten.
        for (size_t i = 0; i < 3; ++i) color_.constant[i] = B_FloatToByte(rgb[i] * UINT8_MAX);
    } else if (*source == ColourSource::kVertex && color_.alphaSource == AlphaSource::kIdentity) {
        color_.alphaSource = AlphaSource::kVertex;
    }
}

// The range belongs to the whole shader, so the last stage to give one decides. A missing number
// leaves the default in place: 256, with a reciprocal of 1/256. A range of 0 gets the reciprocal
// 0.
void StageParser::ParsePortalRange() {
    float range = kDefaultPortalRange;
    if (!in_.Numbers({&range})) {
        R_Warn("WARNING: missing range parameter for alphaGen portal in shader '%s', defaulting to 256\n",
               in_.shader.name);
    }
    in_.shader.portalRange = range;
    in_.shader.portalRangeReciprocal = range < kLeastPortalRange ? 0 : 1 / range;
}

void StageParser::AlphaGen() {
    const std::string_view name = in_.Argument();
    if (name.empty()) return in_.Warn("missing parameters for alphaGen");
    const AlphaSource* source = R_FindNamed(kAlphaSources, name);
    if (!source) return in_.Warn("unknown alphaGen parameter '%s'", name.data());
    color_.alphaSource = *source;

    if (*source == AlphaSource::kWave) {
        R_ParseWaveParams(in_, color_.alphaWave);
    } else if (*source == AlphaSource::kConstant) {
        color_.constant.a = B_FloatToByte(B_TextToFloat(in_.Argument()) * UINT8_MAX);
    } else if (*source == AlphaSource::kPortal) {
        ParsePortalRange();
    }
}

void StageParser::TcGen() {
    const std::string_view name = in_.Argument();
    if (name.empty()) return in_.Warn("missing texgen parm");
    const CoordSource* source = R_FindNamed(kCoordSources, name);
    if (!source) return in_.Warn("unknown texgen parm");
    texture_.coordSource = *source;

    if (*source == CoordSource::kVector) {
        for (Vec3& axis : texture_.coordVectors) R_ParseParenVector(in_, axis);
    } else if (*source == CoordSource::kEnvironment) {
        // "firstPerson" is optional. Another word on the line is not part of this keyword, so the
        // cursor goes back and Parse reads that word next.
        const TextCursor before = in_.cursor;
        if (B_SameTextNoCase(in_.Argument(), "firstPerson")) {
            texture_.coordSource = CoordSource::kFirstPersonEnvironment;
        } else {
            in_.cursor = before;
        }
    }
}

/// Scripts give "depthwrite" to decals only to have them drawn early. They get the place without hiding what is behind.
void StageParser::SortBlendedDepthWriter() {
    // An alpha-blended pass with an alpha test, or with its alpha left to the colour source, keeps
    // its depth write; others lose it. The shader gets its early place in either case.
    if (Blend() == kBlendAlpha) {
        const bool cutOut = color_.alphaSource == AlphaSource::kSkip || (stage_.stateBits & GLS_ATEST_BITS);
        if (!cutOut) SetBits(GLS_DEPTHMASK_TRUE, 0);
        in_.shader.sort = in_.shader.polygonOffset ? kSortDecal : kSortBlendedWithDepth;
    } else if (Blend() == kBlendDarken && color_.colorSource == ColourSource::kExactVertex) {
        SetBits(GLS_DEPTHMASK_TRUE, 0);
        in_.shader.sort = kSortSeeThrough;
    }
}

// The steps build on each other: the colour source decides whether alpha can be skipped, and both
// enter into the sorting of a blended pass.
void StageParser::FillDefaults() {
    using enum ColourSource;
    if (color_.colorSource == kNone) {
        const uint32_t source = stage_.stateBits & GLS_SRCBLEND_BITS;
        // No blend, GL_ONE and GL_SRC_ALPHA use the lighting-scaled identity. Other sources, such
        // as GL_DST_COLOR, multiply by what is on the screen and take the full identity.
        const bool addsLight = source == 0 || source == GLS_SRCBLEND_ONE || source == GLS_SRCBLEND_SRC_ALPHA;
        color_.colorSource = addsLight ? kIdentityLighting : kIdentity;
    }
    // GL_ONE with GL_ZERO simply replaces the picture, so it becomes no blend at all, and the
    // depth write that BlendFunc took away returns.
    if (Blend() == (GLS_SRCBLEND_ONE | GLS_DSTBLEND_ZERO)) SetBits(kBlendBits, GLS_DEPTHMASK_TRUE);
    const bool colorSetsAlpha = color_.colorSource == kIdentity || color_.colorSource == kLightingDiffuse;
    if (color_.alphaSource == AlphaSource::kIdentity && colorSetsAlpha) color_.alphaSource = AlphaSource::kSkip;
    // Must follow the choice of kSkip, which SortBlendedDepthWriter looks at. A sort that is
    // already set, by an earlier stage for instance, stands.
    if (explicitDepthWrite_ && in_.shader.sort == kSortBad) SortBlendedDepthWriter();
    if (texture_.coordSource == CoordSource::kUnset) {
        texture_.coordSource = texture_.lightmap != kNotALightmap ? CoordSource::kLightmap : CoordSource::kTexture;
    }
    stage_.active = true;
}

}  // namespace

bool R_ParseShaderPass(ScriptReader& in, ShaderPass& stage) { return StageParser(in, stage).Parse(); }
