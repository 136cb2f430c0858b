/*
 * Moves RGBA8 pictures between memory and files through the stb libraries, throwing errors that
 * name the file.
 */
#include "platform/render/Image.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
// The decoder's code comes from the stb library itself.
#include <stb_image.h>

namespace kx {

void WritePng(const std::filesystem::path& file, const Image& image) {
    // stb cannot check the buffer's length, so a 2 by 3 picture must hold exactly 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        throw std::runtime_error(file.string() + ": not a complete picture");
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4))
        throw std::runtime_error(file.string() + ": cannot write the picture");
}

Image ReadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb convert grey or RGB files to RGBA; channels receives the file's own count
    // and does not affect the copied size.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data)
        throw std::runtime_error(file.string() + ": cannot read the picture (" + stbi_failure_reason() + ")");
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace kx
