#pragma once
// Measures on generated pictures, shared by the texture tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/Image.h"

namespace kx::test {

inline float Luma(const uint8_t* p) {
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

inline uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// Mean colour difference between column (or row) a and b.
inline double LineDifference(const Image& img, bool columns, int a, int b) {
    const int n = columns ? img.height : img.width;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = columns ? img.at(a, i) : img.at(i, a);
        const uint8_t* q = columns ? img.at(b, i) : img.at(i, b);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
    }
    return sum / n / 3;
}

// How much the wrap-around edge (last line next to the first) differs, against the largest difference
// between neighbouring lines inside the picture: a seamless tile's edge is no worse than any joint
// inside it (a mortar line, a lane marking), so this stays at or below about 1.
inline double EdgeRatio(const Image& img, bool columns) {
    const int n = columns ? img.width : img.height;
    double largest = 0;
    for (int i = 0; i + 1 < n; ++i) largest = std::max(largest, LineDifference(img, columns, i, i + 1));
    return LineDifference(img, columns, n - 1, 0) / std::max(largest, 0.5);
}

// The median brightness of each row, top to bottom.
inline std::vector<float> RowMedians(const Image& img) {
    std::vector<float> out;
    std::vector<float> row(size_t(img.width));
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) row[size_t(x)] = Luma(img.at(x, y));
        std::nth_element(row.begin(), row.begin() + img.width / 2, row.end());
        out.push_back(row[size_t(img.width / 2)]);
    }
    return out;
}

}  // namespace kx::test
