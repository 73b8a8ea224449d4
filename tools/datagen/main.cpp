/*
 * The command-line entry of the generator: reads the source folder, runs the generators, then
 * writes the loose files, the install's files and the pak, or the pak's members as plain files
 * with --unpacked. The exit code is 0 on success, 1 when an exception ends the run and 2 for wrong
 * arguments.
 */
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/datagen/formats/zip_writer.h"
#include "tools/datagen/pipeline/generators.h"

namespace {

constexpr const char* kPakName = "pak00.pk3";
constexpr const char* kUsage = "usage: datagen SOURCE_FOLDER OUTPUT_FOLDER [--unpacked]\n";

/// The install's folder, which holds the game's folder.
std::string InstallFolder(const std::string& outputFolder) {
    // A trailing slash leaves an empty file name, which must go first: "out/base" and "out/base/"
    // both give "out".
    const std::filesystem::path game = std::filesystem::path(outputFolder).lexically_normal();
    return (game.has_filename() ? game : game.parent_path()).parent_path().string();
}

void Generate(const char* sourceFolder, const std::string& outputFolder, bool unpacked) {
    datagen::Build build = {.sources = datagen::FileSet::FromFolder(sourceFolder)};
    datagen::RunGenerators(build);
    build.loose.WriteTo(outputFolder);
    build.install.WriteTo(InstallFolder(outputFolder));
    if (unpacked) return build.pak.WriteTo(outputFolder);

    // The pak comes last, because the build takes its time for that of the whole run.
    datagen::FileSet archive;
    archive.Add(kPakName, datagen::WriteZip(build.pak));
    archive.WriteTo(outputFolder);
}

}  // namespace

int main(int count, char** arguments) {
    // The count includes the program's name, so the option must be the third argument.
    const bool unpacked = count == 4 && std::string_view(arguments[3]) == "--unpacked";
    if (count != 3 && !unpacked) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        Generate(arguments[1], arguments[2], unpacked);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
