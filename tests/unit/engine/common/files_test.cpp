/*
 * Exercises the engine's file layer with real files and paks, and judges it by what can be read,
 * listed or written afterwards and by the text it prints. A test lays out its files through the
 * fixture's core and, where a pak is put there as a plain file or a setting changes, restarts the
 * file layer so that the new layout counts. Lookups mostly go through one helper that turns a
 * failed open into a marker, so several results can be joined and compared as one string.
 */
#include "engine/common/files/files.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "engine/common/cvar/cvar.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/listing.h"
#include "engine/common/files/pak/pak_cache.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/pure.h"
#include "engine/platform/system.h"
#include "tests/support/core/test_core.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The marker keeps a missing file apart from an empty one, which gives "". The bytes are copied
// into the string before the file object goes out of scope.
std::string Read(const char* path) {
    const FileContents file(path);
    return file ? std::string(AsText(file.Bytes())) : "<missing>";
}

// Joins the decimal forms of n times a large odd constant, wrapping at 32 bits, and cuts the
// result to the exact size. It begins "0", "2654435761", "1013904226", so the text is the same on
// each run yet repeats little, and a read from the wrong place shows up.
std::string Numbers(size_t size) {
    std::string text;
    for (unsigned n = 0; text.size() < size; ++n) text += std::to_string(n * 2654435761u);
    return text.substr(0, size);
}

/// One member, "f.txt" holding "hello", as zip writes it when told to use 64-bit sizes (zip -fz).
constexpr std::string_view kZip64Pak(
    "\x50\x4b\x03\x04\x2d\x00\x00\x00\x00\x00\x31\x5c\x9e\x5d\x86\xa6\x10\x36\xff\xff\xff\xff\xff\xff\xff\xff"
    "\x05\x00\x14\x00\x66\x2e\x74\x78\x74\x01\x00\x10\x00\x05\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00"
    "\x00\x00\x00\x68\x65\x6c\x6c\x6f\x50\x4b\x01\x02\x1e\x03\x2d\x00\x00\x00\x00\x00\x31\x5c\x9e\x5d\x86\xa6"
    "\x10\x36\x05\x00\x00\x00\xff\xff\xff\xff\x05\x00\x0c\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x00\x00"
    "\x00\x00\x66\x2e\x74\x78\x74\x01\x00\x08\x00\x05\x00\x00\x00\x00\x00\x00\x00\x50\x4b\x06\x06\x2c\x00\x00"
    "\x00\x00\x00\x00\x00\x1e\x03\x2d\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01"
    "\x00\x00\x00\x00\x00\x00\x00\x3f\x00\x00\x00\x00\x00\x00\x00\x3c\x00\x00\x00\x00\x00\x00\x00\x50\x4b\x06"
    "\x07\x00\x00\x00\x00\x7b\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x50\x4b\x05\x06\x00\x00\x00\x00\x01"
    "\x00\x01\x00\x3f\x00\x00\x00\xff\xff\xff\xff\x00\x00",
    221);

// GoogleTest builds a new fixture object for each test, so each starts with its own core.
class Files : public testing::Test {
protected:
    TestCore core;
};

TEST_F(Files, AModBeatsLooseFilesWhichBeatLaterPaksWhichBeatEarlierOnes) {
    core.AddPak("a.pk3", {{"1", "a"}, {"2", "a"}, {"Dir/3", "a"}, {"4", "a"}});
    // The capital matters: in plain byte order "B" comes before "a", so finding "2" in this pak
    // shows that paks are ordered without regard to case.
    core.AddPak("B.pk3", {{"2", "b"}, {"dir/3", "b"}});
    core.AddFile("DIR/3", "loose");
    core.AddFile("../mod/m.pk3", MakePak({{"4", "mod"}}));
    Cvar_Store("fs_game", "mod");
    EXPECT_TRUE(FS_RestartIfNeeded(0, false));
    // One letter or word per source: "1" is only in a.pk3, "2" is in both paks, "3" also lies
    // loose, and "4" is also in the mod. The odd spelling of the third path shows that case, a
    // leading slash and backslashes make no difference.
    EXPECT_EQ(Read("1") + Read("2") + Read("/dIr\\3") + Read("4"), "abloosemod");

    char mods[64];
    EXPECT_EQ(FS_FillFileListBuffer(kModListDirectory, "", mods), 1);
    // A mod takes two zero-ended strings in the buffer, four bytes each here. The explicit length
    // of 8 is needed because a string built from the pointer alone would stop at the first zero.
    EXPECT_EQ(std::string(mods, 8), std::string("mod\0mod\0", 8));
}

TEST_F(Files, ListingsAreSortedAndMerged) {
    core.AddPak(
        "a.pk3",
        {{"maps/b.bsp", ""}, {"maps/C.BSP", ""}, {"maps/b.aas", ""}, {"maps/old/d.bsp", ""}, {"mapsx/e.bsp", ""}});
    core.AddFile("Maps/a.bsp", "");
    core.AddFile("Maps/B.bsp", "");
    // The loose B.bsp and the pak's b.bsp merge into one entry with the loose spelling. The order
    // ignores case, and neither the subfolder nor the similarly named mapsx leaks in.
    EXPECT_THAT(FS_ListFiles("maps", ".bsp"), ElementsAre("a.bsp", "B.bsp", "C.BSP"));
    // The last argument lets the search go one folder down, which adds old/d.bsp.
    EXPECT_THAT(FS_ListFiles("maps/", ".b?p", 1), ElementsAre("a.bsp", "B.bsp", "C.BSP", "old/d.bsp"));
    EXPECT_THAT(FS_ListFiles("maps", kListDirectories), ElementsAre("old"));
    // Two names with their zeros take 12 bytes and a third would need 18, so the count covers only
    // names that fit whole.
    char room[14];
    EXPECT_EQ(FS_FillFileListBuffer("maps", "bsp", room), 2);
}

TEST_F(Files, SeekingWorksAlikeInEveryKindOfFile) {
    const std::string contents = Numbers(700000);
    core.AddPak("a.pk3", {{"deflated", contents}, {"stored", contents, false}});
    core.AddFile("loose", contents);
    for (const char* name : {"deflated", "stored", "loose"}) {
        FileHandle handle;
        ASSERT_EQ(FS_FOpenFileRead(name, &handle), 700000);
        const ScopedFile file(handle);
        // Each move starts where the ten-byte read after the previous one ended: 400000 + 10 -
        // 300010 = 100000. The order therefore matters, and the last move jumps back from the very
        // end.
        const std::tuple<int, SeekOrigin, int> moves[] = {
            {400000, kSeekStart, 400000}, {-300010, kSeekCurrent, 100000}, {-10, kSeekEnd, 699990}, {0, kSeekStart, 0}};
        for (const auto& [offset, origin, place] : moves) {
            char bytes[10];
            EXPECT_EQ(FS_Seek(handle, offset, origin), 0);
            EXPECT_EQ(FS_TellHandle(handle), place);
            EXPECT_EQ(std::string(bytes, FS_Read(bytes, 10, handle)), contents.substr(place, 10)) << name;
        }
        EXPECT_EQ(FS_Seek(handle, 1, kSeekEnd), -1);
        // Reads the file a second time while the first handle is still open. A plain truth check
        // keeps a failure from printing 700000 characters.
        EXPECT_TRUE(Read(name) == contents);
    }
}

TEST_F(Files, NoPathLeavesTheGameFoldersOrWritesAProgram) {
    // This file really exists next to the game folder, so "<missing>" below means that the path
    // was refused, not that nothing was there.
    core.AddFile("../secret", "x");
    core.AddPak("a.pk3", {{"../evil", "x"}});
    for (const char* path : {"../secret", "a/../../secret", "..\\secret", "../evil", "c:/secret"}) {
        EXPECT_EQ(Read(path), "<missing>") << path;
        EXPECT_EQ(FS_FOpenFileWrite(path), kNoFile) << path;
        EXPECT_FALSE(FS_SV_HomeRemove(path));
    }
    // Windows drops trailing dots and spaces, takes a colon as the start of a stream name and
    // reserves names such as nul and COM1, so comparing the plain extension would not be enough.
    for (const char* path :
         {"a.dll", "a.DLL.", "a.so ", "a.so/", "a.so/.", "a.so.1", "a.pk3", "a.exe:x", "nul.txt", "x/COM1"}) {
        EXPECT_EQ(FS_FOpenFileWrite(path), kNoFile) << path;
    }
    EXPECT_TRUE(FS_ListFiles("..", "").empty());
}

TEST_F(Files, PaksThatAreNotReadAndMembersThatAreLeftOutAreNamed) {
    core.AddFile("z.pk3", kZip64Pak);
    core.AddPak("a.pk3", {{"../evil", "x"}, {"good", "y"}});
    FS_RestartSameFeed();
    const std::string output = core.TakeOutput();
    EXPECT_THAT(output, HasSubstr("z.pk3: it is a zip64 archive, which is not read"));
    EXPECT_THAT(output,
                HasSubstr("a.pk3: the member ../evil is not used, since its name leads out of the game folder"));
    // A bad member costs only itself, while the zip64 pak is left out whole.
    EXPECT_EQ(Read("good"), "y");
    EXPECT_EQ(Read("f.txt"), "<missing>");
}

TEST_F(Files, AWriteClearsWhatAKilledWriterLeftOfTheSameFileAndNothingElse) {
    // Above the largest process number that either system hands out.
    constexpr int kGoneWriter = 4194305;
    // The test rests on both answers, so it stops here if process lookup does not tell a live
    // writer from a gone one.
    ASSERT_TRUE(Sys_ProcessIsRunning(Sys_ProcessId()));
    ASSERT_FALSE(Sys_ProcessIsRunning(kGoneWriter));
    // Must spell the same number as kGoneWriter.
    const std::string gone = ".4194305.tmp";
    // Only the first is a leftover of the file written below; the second belongs to another file
    // and the third has no process number in its name.
    for (const std::string& name : {"bzconfig.cfg" + gone, "other.cfg" + gone, std::string("bzconfig.cfg.x.tmp")})
        core.AddFile(name, "half");
    core.AddFile("bzconfig.cfg", "old");

    ASSERT_TRUE(FS_WriteFile("bzconfig.cfg", "new", 3));
    EXPECT_EQ(Read("bzconfig.cfg"), "new");
    EXPECT_FALSE(std::filesystem::exists(core.PathOf("bzconfig.cfg" + gone)));
    EXPECT_TRUE(std::filesystem::exists(core.PathOf("other.cfg" + gone)));
    EXPECT_TRUE(std::filesystem::exists(core.PathOf("bzconfig.cfg.x.tmp")));
    // The write must not leave a temporary file of its own either.
    EXPECT_FALSE(std::filesystem::exists(core.PathOf("bzconfig.cfg." + std::to_string(Sys_ProcessId()) + ".tmp")));
}

TEST_F(Files, EveryDamagedByteOfAPakIsHarmlessOrReported) {
    // Kept short because the loop below restarts the file layer once for each byte of the pak.
    const std::string contents = Numbers(60);
    const std::string pak = MakePak({{"f", contents}});
    for (size_t at = 0; at < pak.size(); ++at) {
        std::string damaged = pak;
        damaged[at] ^= 0x55;
        core.AddFile("a.pk3", damaged);
        FS_RestartSameFeed();
        // Damage may go unnoticed where it does not touch the contents, but altered contents must
        // never be returned.
        EXPECT_THAT(Read("f"), testing::AnyOf(contents, "<missing>")) << at;
    }
    EXPECT_THAT(core.TakeOutput(), HasSubstr("f is damaged inside its pak"));
    core.AddFile("a.pk3", "PACK and the rest of an old archive");
    FS_RestartSameFeed();
    EXPECT_THAT(core.TakeOutput(), HasSubstr("PACK archives are not supported"));
}

TEST_F(Files, AModuleReachesOnlyItsOwnHandles) {
    core.AddFile("f", "abc");
    FileHandle handle;
    char byte;
    FS_OpenForOwner("f", &handle, kFileRead, kOwnerUi);
    EXPECT_EQ(FS_ReadForOwner(&byte, 1, handle, kOwnerClientGame), 0);
    FS_CloseForOwner(handle, kOwnerClientGame);
    // Still succeeds, which proves that the other module's close was ignored.
    EXPECT_EQ(FS_ReadForOwner(&byte, 1, handle, kOwnerUi), 1);
    FS_CloseOwnerHandles(kOwnerUi);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("leaked"));
    // The handle is dead for the engine's own unowned read too, not just for the module.
    EXPECT_EQ(FS_Read(&byte, 1, handle), 0);
}

TEST_F(Files, APureListChoosesThePaksAndTheReportProvesThem) {
    core.AddPak("a.pk3", {{"skin", "a"}});
    core.AddPak("b.pk3", {{"skin", "b"}, {"extra", "b"}});
    core.AddFile("skin", "loose");
    core.AddFile("mine.cfg", "loose");
    FS_Reinitialize(7);
    // Only a.pk3 is on the list, so b.pk3 drops out and the loose skin no longer wins, while the
    // loose .cfg is still read.
    FS_SetPureList(std::to_string(FS_PakChecksumByName("baseb3/a.pk3")).c_str(), "baseb3/a");
    EXPECT_EQ(Read("skin") + Read("extra") + Read("mine.cfg"), "a<missing>loose");
    EXPECT_STREQ(FS_ListReferencedNames(), "baseb3/a");
    EXPECT_GT(FS_OpenReferencedPak("baseb3/a.pk3", nullptr), 0);
    EXPECT_EQ(FS_OpenReferencedPak("baseb3/b.pk3", nullptr), -1);

    const std::string report = FS_BuildPureReport(100);
    EXPECT_TRUE(FS_CheckPureReport(report));
    // Without its first word the report must fail.
    EXPECT_FALSE(FS_CheckPureReport(report.substr(report.find(' '))));
    // A report holds only for the number given at initialisation: made under 7, it is refused
    // under 8.
    FS_Reinitialize(8);
    EXPECT_FALSE(FS_CheckPureReport(report));
}

TEST_F(Files, MissingPaksAreListedUnderSafeNames) {
    core.AddPak("taken.pk3", {{"f", ""}});
    // Checksums and names pair up by position, so 2 belongs to baseb3/taken.
    FS_SetReferencedList("1 2 3 4", "baseb3/new baseb3/taken ../../evil baseb3/pak00");
    char list[256];
    EXPECT_TRUE(FS_ListMissingPaks(list, true));
    // Each pak gives a remote and a local name. As taken.pk3 already exists, its local name gains
    // the checksum as eight digits; the path that climbs out and pak00 are left out.
    EXPECT_STREQ(list, "@baseb3/new.pk3@baseb3/new.pk3@baseb3/taken.pk3@baseb3/taken.00000002.pk3");
}

TEST_F(Files, ForeignPaksAddDataButNoStartupScript) {
    core.AddFile("d.tmp", MakePak({{"autoexec.cfg", "quit"}, {"map", "downloaded"}}));
    ASSERT_TRUE(FS_SV_Rename("baseb3/d.tmp", "baseb3/d.pk3"));
    core.AddFile("../item/w.pk3", MakePak({{"autoexec.cfg", "quit"}, {"map", "workshop"}, {"model", "workshop"}}));
    const std::string folder = core.Root() + "/item";
    FS_BeginWorkshopMounts();
    EXPECT_EQ(FS_RegisterWorkshopFolder(5, folder.c_str(), true), kWorkshopAdded);
    // A trailing slash does not make it a different folder.
    EXPECT_EQ(FS_RegisterWorkshopFolder(5, (folder + '/').c_str(), true), kWorkshopUnchanged);
    EXPECT_EQ(FS_RegisterWorkshopFolder(6, folder.c_str(), false), kWorkshopRefused);
    EXPECT_EQ(FS_RegisterWorkshopFolder(7, "relative", true), kWorkshopRefused);
    EXPECT_TRUE(FS_CommitWorkshopMounts());
    FS_RestartSameFeed();
    // Neither pak's autoexec.cfg is found, the downloaded pak wins the shared map, and model comes
    // from the workshop pak, which makes item 5 a referenced one.
    EXPECT_EQ(Read("autoexec.cfg") + Read("map") + Read("model"), "<missing>downloadedworkshop");
    EXPECT_STREQ(FS_ListReferencedWorkshopItems(), "5");
}

}  // namespace
