#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx::test {

// Writes mono float samples as a 16-bit PCM WAV, so a developer can listen to a rendered clip.
inline void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate) {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error(file.string() + ": cannot write");
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.put(char(v & 0xFF));
        out.put(char(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);  // format chunk size
    u16(1);   // PCM
    u16(1);   // mono
    u32(uint32_t(sampleRate));
    u32(uint32_t(sampleRate) * 2);  // bytes per second
    u16(2);                         // bytes per frame
    u16(16);                        // bits per sample
    out.write("data", 4);
    u32(dataBytes);
    for (float s : samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
}

}  // namespace kx::test
