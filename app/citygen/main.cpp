// korvex-citygen CITY.txt SCENE.json [SHARED.txt]: expands the city description into the "Game"
// scene, keeping the roots of the existing scene file that the city does not make. The shared data
// (by default SharedData.txt of the data folder holding CITY.txt's folder) gives the missions' enemy
// kinds.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "core/CityGenerator.h"
#include "platform/Storage.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: korvex-citygen CITY.txt SCENE.json [SHARED.txt]\n", stderr);
        return 2;
    }
    try {
        const std::optional<std::string> city = kx::Storage::ReadFile(argv[1]);
        if (!city) {
            std::fprintf(stderr, "korvex-citygen: cannot read %s\n", argv[1]);
            return 1;
        }
        const std::filesystem::path sharedPath =
            argc == 4 ? std::filesystem::path(argv[3])
                      : std::filesystem::absolute(argv[1]).parent_path().parent_path() /
                            std::string(kx::CityGenerator::kSharedFile);
        const std::optional<std::string> shared = kx::Storage::ReadFile(sharedPath.string());
        if (!shared) {
            std::fprintf(stderr, "korvex-citygen: cannot read %s\n", sharedPath.string().c_str());
            return 1;
        }
        const std::string kept = kx::Storage::ReadFile(argv[2]).value_or("");
        kx::Storage::WriteFileAtomic(argv[2], kx::CityGenerator::Generate(*city, kept, *shared));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvex-citygen: %s\n", error.what());
        return 1;
    }
    return 0;
}
