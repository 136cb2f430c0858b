#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kx {

// An RGBA8 picture, rows from the top, four bytes per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Writes the picture as a PNG (for looking at generated textures); throws std::runtime_error naming
// the file when it cannot be written.
void WritePng(const std::filesystem::path& file, const Image& image);
// Reads a PNG as RGBA8 (screenshots in tests); throws std::runtime_error naming the file.
Image ReadPng(const std::filesystem::path& file);

}  // namespace kx
