// korvex-citygen CITY.txt SCENE.json: expands the city description into the "Game" scene, keeping
// the roots of the existing scene file that the city does not make.
#include <cstdio>
#include <exception>
#include <string>

#include "core/CityGenerator.h"
#include "platform/Storage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: korvex-citygen CITY.txt SCENE.json\n", stderr);
        return 2;
    }
    try {
        const std::optional<std::string> city = kx::Storage::ReadFile(argv[1]);
        if (!city) {
            std::fprintf(stderr, "korvex-citygen: cannot read %s\n", argv[1]);
            return 1;
        }
        const std::string kept = kx::Storage::ReadFile(argv[2]).value_or("");
        kx::Storage::WriteFileAtomic(argv[2], kx::CityGenerator::Generate(*city, kept));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvex-citygen: %s\n", error.what());
        return 1;
    }
    return 0;
}
