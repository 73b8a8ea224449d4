/*
 * Builds resource packs in memory with the data generator's writer, damages some of them, and
 * checks how they are parsed, indexed, addressed by URL and mounted. Resource 0 of a pack is the
 * manifest, which maps names to the identifiers of the other resources, so a lookup goes from path
 * to identifier to table entry. Parsing and loading tests work on bytes alone. The mount tests
 * write files below the test core's root first and mount afterwards, then read through the
 * overlay, the retail pack and loose files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/bytes/byte_writer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/webui/pack/web_pak.h"
#include "tests/support/core/test_core.h"
#include "tools/datagen/formats/web_pak_writer.h"

namespace {

using datagen::Bytes;
using datagen::WebPakAlias;
using datagen::WebPakName;
using datagen::WebPakResource;

Bytes TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

/// A pack of files, each named in the manifest by `names` in that order; resource i + 1 holds `contents[i]`.
Bytes PackOf(const std::vector<std::string>& names, uint32_t version = 5) {
    std::vector<WebPakName> manifest;
    // Identifier 0 is reserved for the manifest. Its bytes are filled in after the loop, when the
    // names are known, and it stays first because identifiers must ascend.
    std::vector<WebPakResource> resources{{0, {}}};
    for (size_t i = 0; i < names.size(); ++i) {
        const auto id = static_cast<uint16_t>(i + 1);
        manifest.push_back({names[i], id});
        resources.push_back({id, TextBytes("contents of " + names[i])});
    }
    resources.front().bytes = datagen::WriteWebPakManifest(manifest);
    return datagen::WriteWebPakResources(version, resources);
}

WebPakError ParseError(const Bytes& bytes) {
    WebPakHeader header;
    // Starts as kNone, so a pack that parses without trouble reports exactly that.
    WebPakError error = WebPakError::kNone;
    WebPak_Parse(bytes, header, error);
    return error;
}

bool Loads(Bytes bytes, WebPakRecord& record) { return WebPak_LoadBytes(std::move(bytes), "test.pak", record); }

std::string ReadText(const WebPakRecord& record, std::string_view path) {
    WebPakFile file;
    if (!WebPak_ReadByPath(record, path, file)) return "<none>";
    // A zero byte follows the contents and is not part of the size, so the text can also be used
    // as a C string.
    EXPECT_EQ(file.bytes.get()[file.size], 0);
    return std::string(file.Text());
}

Bytes Patched(Bytes bytes, size_t offset, uint32_t value, int width = 4) {
    // Writes the value lowest byte first: 999 is 0x3E7 and becomes E7 03 00 00. The bytes are a
    // copy, so the pack passed in stays intact for the next case.
    for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

// A version-5 pack of two resources: header 12, table 3 × 6 = 18, so resources begin at 30.
constexpr size_t kV5Header = 12;
// An entry is a 2-byte identifier followed by a 4-byte offset, so the patches below write at + 0
// with width 2 and at + 2 with width 4.
constexpr size_t kEntryBytes = 6;

TEST(WebPakParse, RefusesEachMalformedPartWithItsCode) {
    const Bytes good = datagen::WriteWebPakResources(5, {{1, TextBytes("a")}, {2, TextBytes("b")}});
    const Bytes goodAliases =
        datagen::WriteWebPakResources(5, {{1, TextBytes("a")}, {2, TextBytes("b")}}, {{7, 0}, {9, 1}});
    // The aliases follow the resource table, at 12 + 18 = 30. Each takes 4 bytes, an identifier
    // and then an index into the table: + 4 is the second alias's identifier, + 2 the first one's
    // target.
    const size_t aliasTable = kV5Header + 3 * kEntryBytes;
    struct Case {
        const char* what;
        Bytes bytes;
        WebPakError error;
    };
    // The good pack has its resources at 30 and 31 and ends at 32. An offset of 12 points into the
    // tables, 29 for the second resource lies before the first, and 999 is past the end. With two
    // resources the valid alias targets are 0 and 1, so 2 is refused. Repeating an identifier
    // counts as unsorted, for resources and aliases alike.
    const Case cases[] = {
        {"empty", {}, WebPakError::kMissingInput},
        {"three bytes", {5, 0, 0}, WebPakError::kTruncatedHeader},
        {"short version 4", Bytes{4, 0, 0, 0, 1, 0, 0, 0}, WebPakError::kTruncatedHeader},
        {"short version 5", Bytes(good.begin(), good.begin() + 11), WebPakError::kTruncatedHeader},
        {"version 6", Patched(good, 0, 6), WebPakError::kUnsupportedVersion},
        {"no resources", Patched(good, 8, 0, 2), WebPakError::kBadResourceCount},
        {"version 4 with too many", Patched(Bytes{4, 0, 0, 0, 0, 0, 1, 0, 1}, 4, 0x10000),
         WebPakError::kBadResourceCount},
        {"cut tables", Bytes(good.begin(), good.begin() + 20), WebPakError::kTruncatedTables},
        {"repeated identifier", Patched(good, kV5Header + kEntryBytes, 1, 2), WebPakError::kUnsortedResources},
        {"end beyond the file", Patched(good, kV5Header + 2 * kEntryBytes + 2, 999), WebPakError::kBadResourceOffset},
        {"first inside the tables", Patched(good, kV5Header + 2, 12), WebPakError::kBadResourceOffset},
        {"offsets going back", Patched(good, kV5Header + kEntryBytes + 2, 29), WebPakError::kBadResourceOffset},
        {"unsorted aliases", Patched(goodAliases, aliasTable + 4, 7, 2), WebPakError::kUnsortedAliases},
        {"alias past the table", Patched(goodAliases, aliasTable + 2, 2, 2), WebPakError::kBadAliasTarget},
    };
    EXPECT_EQ(ParseError(good), WebPakError::kNone);
    EXPECT_EQ(ParseError(goodAliases), WebPakError::kNone);
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.bytes), c.error) << c.what;
    EXPECT_STREQ(WebPak_ErrorText(WebPakError::kBadResourceOffset), "invalid DataPack resource offset");
    // A value outside the enumeration still gets a text, so a caller can print an error without
    // checking it.
    EXPECT_STREQ(WebPak_ErrorText(static_cast<WebPakError>(42)), "unknown DataPack error");
}

TEST(WebPakLoad, IndexesTheManifestsNamesInLowerCaseWithSlashes) {
    TestCore core;
    for (const uint32_t version : {4u, 5u}) {
        WebPakRecord record;
        ASSERT_TRUE(Loads(PackOf({"index.html", "CSS\\Main.css", "js/app.js"}, version), record)) << version;
        EXPECT_EQ(record.header.version, version);
        // Three files and the manifest.
        EXPECT_EQ(record.header.resourceCount, 4u);
        // The stored name is folded to lower case with forward slashes, while the contents keep
        // the spelling they were made from.
        EXPECT_EQ(ReadText(record, "css/main.css"), "contents of CSS\\Main.css");
        EXPECT_EQ(ReadText(record, "index.html"), "contents of index.html");
        EXPECT_EQ(ReadText(record, "js/app.js"), "contents of js/app.js");
        // The path passed in is not folded, so callers must hand over the lower-case form, as
        // WebPak_UrlToPath produces it.
        EXPECT_EQ(ReadText(record, "CSS/Main.css"), "<none>");
        EXPECT_STREQ(record.sourcePath, "test.pak");
    }
}

TEST(WebPakLoad, ResolvesANameThroughAnAlias) {
    TestCore core;
    // The manifest gives the name identifier 40, which no resource has. The alias sends 40 to
    // table index 1, and that entry is resource 5.
    std::vector<WebPakResource> resources{{0, datagen::WriteWebPakManifest({{"shared.txt", 40}})},
                                          {5, TextBytes("shared")}};
    WebPakRecord record;
    ASSERT_TRUE(Loads(datagen::WriteWebPakResources(5, resources, {{40, 1}}), record));
    // The result is an index into the table and not an identifier, with -1 when neither a resource
    // nor an alias matches.
    EXPECT_EQ(WebPak_FindResource(record, 40), 1);
    EXPECT_EQ(WebPak_FindResource(record, 41), -1);
    EXPECT_EQ(ReadText(record, "shared.txt"), "shared");
}

TEST(WebPakLoad, RefusesPacksWhoseManifestCannotBeTrusted) {
    TestCore core;
    Cvar_Store("developer", "1");
    const Bytes manifestOnly = datagen::WriteWebPakResources(5, {{0, datagen::WriteWebPakManifest({{"a", 0}})}});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"only a manifest", manifestOnly},
        {"a parent folder", PackOf({"index.html", "../secret"})},
        {"a drive colon", PackOf({"c:/index.html"})},
        {"a leading slash", PackOf({"/index.html"})},
        {"two names that fold together", PackOf({"Index.html", "index.HTML"})},
        {"a name of a missing resource",
         datagen::WriteWebPakResources(5, {{0, datagen::WriteWebPakManifest({{"a", 9}})}, {1, TextBytes("x")}})},
        {"a control character", PackOf({"in\tdex.html"})},
    };
    for (const Case& c : cases) {
        WebPakRecord record;
        // A mark in the caller's record, which shows that loading writes to it only after the pack
        // has been accepted.
        record.sourcePath[0] = 'k';
        EXPECT_FALSE(Loads(c.bytes, record)) << c.what;
        EXPECT_FALSE(record.loaded) << c.what;
        EXPECT_EQ(record.sourcePath[0], 'k') << "a refused pack leaves the record as it was";
    }
    // The output has gathered the messages of the whole loop; this one belongs to the first case.
    EXPECT_NE(core.TakeOutput().find("web.pak rejected at test.pak: launcher manifest has no resource payload"),
              std::string::npos);
}

TEST(WebPakLoad, ReportsAParseFailureWithItsPath) {
    TestCore core;
    Cvar_Store("developer", "1");
    WebPakRecord record;
    // Nine bytes beginning with version 7, so the version is what gets reported.
    EXPECT_FALSE(Loads(Bytes{7, 0, 0, 0, 1, 0, 0, 0, 0}, record));
    EXPECT_NE(core.TakeOutput().find("web.pak rejected at test.pak: unsupported DataPack version"), std::string::npos);
}

TEST(WebPakUrl, MapsMenuAddressesAndBarePathsToPackPaths) {
    struct Case {
        const char* url;
        const char* path;  ///< Null when refused.
    };
    // The query and the fragment are cut off, case and backslashes are folded, and a bare path is
    // taken as it is. Another host or scheme, a parent folder, an empty segment, a colon and an
    // empty path are refused.
    const Case cases[] = {
        {"asset://bl/index.html?x=1#top", "index.html"},
        {"ASSET://BL/Css\\Main.CSS", "css/main.css"},
        {"Images/Logo.PNG", "images/logo.png"},
        {"asset://other/index.html", nullptr},
        {"steam://avatar/123", nullptr},
        {"https://example.com/x", nullptr},
        {"asset://bl/../secret", nullptr},
        {"asset://bl//index.html", nullptr},
        {"a:b", nullptr},
        {"asset://bl/", nullptr},
        {"asset://bl/?query", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        char path[kWebPakPathBytes];
        EXPECT_EQ(WebPak_UrlToPath(c.url, path, sizeof(path)), c.path != nullptr) << c.url;
        if (c.path) {
            EXPECT_STREQ(path, c.path) << c.url;
        }
    }
    char small[8];
    // Eight letters and the terminator need 9 bytes and are refused instead of being cut; seven
    // letters fill the 8 bytes exactly.
    EXPECT_FALSE(WebPak_UrlToPath("asset://bl/abcdefgh", small, sizeof(small)));
    EXPECT_TRUE(WebPak_UrlToPath("asset://bl/abcdefg", small, sizeof(small)));
}

class WebPakMount : public ::testing::Test {
protected:
    void Write(const std::string& relative, const Bytes& bytes) {
        const std::filesystem::path path = std::filesystem::path(core.Root()) / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test mounts it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    std::string Read(std::string_view url, bool packedOrLooseOnly = false) {
        WebPakFile file;
        // The narrower function leaves out the game's own file system, which WebPak_ReadResource
        // also searches.
        const bool found = packedOrLooseOnly ? WebPak_ReadPackedOrLoose(url, file) : WebPak_ReadResource(url, file);
        return found ? std::string(file.Text()) : "<none>";
    }

    TestCore core;
};

TEST_F(WebPakMount, TheOverlayWinsOverTheRetailPackAndLooseFilesFillIn) {
    // Both packs have an index, but the overlay has no app.js, so a read of that name has to fall
    // through to the retail pack.
    datagen::FileSet retail, overlay;
    retail.AddText("index.html", "retail index");
    retail.AddText("app.js", "retail app");
    overlay.AddText("index.html", "overlay index");
    Write("web.pak", datagen::WriteWebPak(retail));
    Write("zarn-web.pak", datagen::WriteWebPak(overlay));
    Write("web/loose.txt", TextBytes("loose"));
    Write("baseb3/game.txt", TextBytes("from the game"));

    CL_WebHost_MountWebPak();
    EXPECT_TRUE(WebPak_RetailLoaded());
    EXPECT_STREQ(Cvar_TextOf("cl_webPakLoaded"), "1");
    EXPECT_STREQ(Cvar_TextOf("cl_webPakVersion"), "5");
    // Counts the retail pack's manifest along with its two files.
    EXPECT_STREQ(Cvar_TextOf("cl_webPakResourceCount"), "3");
    EXPECT_STREQ(Cvar_TextOf("cl_zarnWebPakLoaded"), "1");
    EXPECT_STREQ(Cvar_TextOf("ui_resourceBridgeProvider"), "Zarn overlay + retail web.pak");
    EXPECT_NE(core.TakeOutput().find("zarn-web.pak sparse overlay mounted from "), std::string::npos);

    EXPECT_EQ(Read("asset://bl/index.html"), "overlay index");
    EXPECT_EQ(Read("asset://bl/app.js"), "retail app");
    EXPECT_EQ(Read("asset://bl/loose.txt"), "loose");
    EXPECT_EQ(Read("game.txt"), "from the game");
    EXPECT_EQ(Read("game.txt", true), "<none>") << "only the install's own files, never the game's paks";

    CL_WebHost_UnmountWebPak();
    EXPECT_FALSE(WebPak_RetailLoaded());
    EXPECT_STREQ(Cvar_TextOf("cl_webPakSource"), "");
    EXPECT_STREQ(Cvar_TextOf("ui_resourceBridgePolicy"), "webpak-unavailable");
    EXPECT_EQ(Read("asset://bl/app.js"), "<none>");
}

TEST_F(WebPakMount, AnEmptyLooseFileIsAZeroByteBlockOfSizeZero) {
    Write("web/empty.css", {});
    CL_WebHost_MountWebPak();
    EXPECT_STREQ(Cvar_TextOf("ui_resourceBridgeProvider"), "Loose filesystem fallback");
    WebPakFile file;
    ASSERT_TRUE(WebPak_ReadLooseFile("empty.css", file));
    EXPECT_EQ(file.size, 0u);
    // Even an empty file gets a block with a terminating zero, so the pointer can be read without
    // looking at the size.
    EXPECT_EQ(file.bytes.get()[0], 0);
}

TEST_F(WebPakMount, NeverCutsALooseNameIntoAnotherFilesName) {
    // With the folder web/ in front the name is 66 characters long. Cut to 63 it would be web/ and
    // 59 letters, which is exactly the other file, so a shortened name would return the wrong
    // contents.
    const std::string path(62, 'n');
    Write("web/" + path.substr(0, 59), TextBytes("another file"));
    WebPakFile file;
    EXPECT_FALSE(WebPak_ReadLooseFile(path, file));
    // The same name without the folder in front is found, so the lookup goes on to the root when
    // the longer name cannot be used.
    Write(path, TextBytes("the file"));
    ASSERT_TRUE(WebPak_ReadLooseFile(path, file));
    EXPECT_EQ(file.Text(), "the file");
}

TEST_F(WebPakMount, SkipsARetailPackThatIsRefused) {
    Write("web.pak", TextBytes("not a pack"));
    // Mounting carries on after a refused pack and records in the cvar that none is loaded.
    CL_WebHost_MountWebPak();
    EXPECT_FALSE(WebPak_RetailLoaded());
    EXPECT_STREQ(Cvar_TextOf("cl_webPakLoaded"), "0");
}

}  // namespace
