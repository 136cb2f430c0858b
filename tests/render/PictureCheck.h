#pragma once
// Measures on rendered pictures: mean colours of a band and how busy (edged) it is.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Image.h"

namespace kx {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb Mean(const Image& img, int x0, int y0, int x1, int y1) {
    Rgb m;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = img.at(x, y);
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
        }
    const double n = double(x1 - x0) * double(y1 - y0);
    return {m.r / n, m.g / n, m.b / n};
}

// Share of pixels in the rows whose colour differs from the one before by more than a step: edges.
inline double EdgeShare(const Image& img, int y0, int y1) {
    int edges = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 1; x < img.width; ++x) {
            const uint8_t *a = img.at(x - 1, y), *b = img.at(x, y);
            edges += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
            ++total;
        }
    return double(edges) / double(total);
}

// The picture is the city seen from above the streets: sky at the top (bright, blue, smooth), and
// below it something other than sky, full of edges.
inline void ExpectCityPicture(const Image& img) {
    const Rgb sky = Mean(img, 0, 0, img.width, img.height / 18);
    EXPECT_GT(sky.b, sky.r + 20) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_GT(sky.b, 150);
    const Rgb ground = Mean(img, 0, img.height / 2, img.width, img.height);
    EXPECT_LT(ground.b, sky.b - 40);
    EXPECT_GT(EdgeShare(img, img.height / 2, img.height), 0.01);
    EXPECT_LT(EdgeShare(img, 0, img.height / 18), 0.01);
}

}  // namespace kx
