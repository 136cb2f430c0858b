#pragma once
// Icons as vector shapes, painted into pictures by our own rasteriser: filled or stroked circles,
// rectangles (optionally rounded), polygons, polylines and arcs, each with an antialiased edge one
// pixel wide. Coordinates are pixels from the picture's top left, y down.
#include <vector>

#include "platform/Math.h"
#include "platform/render/Image.h"

namespace kx {

struct IconShape {
    enum class Kind { Circle, Rect, Polygon, Line, Arc };
    Kind kind = Kind::Circle;
    std::vector<float>
        values;        // circle: cx cy r; rect: x y w h; polygon/line: x y pairs; arc: cx cy r from to
    float radius = 0;  // rect corner radius
    float width = 0;   // stroke width (lines and arcs are always stroked)
    bool filled = false;
    bool stroked = false;
    Color fill{1, 1, 1, 1};
    Color stroke{1, 1, 1, 1};
};

struct VectorIcon {
    int width = 0, height = 0;
    std::vector<IconShape> shapes;  // painted in order, each over the ones before
};

// Signed distance in pixels from p to the shape's outline: negative inside (fill), and for strokes
// the distance to the stroke's edge. Exposed for tests.
float ShapeDistance(const IconShape& shape, Vec2 p, bool asStroke);
// The icon as straight-alpha RGBA on a transparent background.
Image PaintIcon(const VectorIcon& icon);

}  // namespace kx
