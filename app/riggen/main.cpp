// Writes the figure's templates, clips and controllers below a data folder:
//   korvex-riggen data
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "characters/FigureClips.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvex-riggen DATA_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const kx::figure::GeneratedFile& f : kx::figure::AllFiles()) {
        const std::filesystem::path path = folder / f.path;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line ends as generated, the same bytes on every platform.
        std::ofstream out(path, std::ios::binary);
        out << f.text;
        // A failed open leaves the stream failed too, so this one test after the write covers
        // both; files written before the failure stay in place.
        if (!out) {
            std::fprintf(stderr, "korvex-riggen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
