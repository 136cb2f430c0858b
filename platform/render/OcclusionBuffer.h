#pragma once
// A coarse depth picture of a view's big boxes, so what stands wholly behind them is not sent to the
// GPU: a software rasteriser pays for every vertex and triangle on one thread, seen or not.
// It only ever errs towards drawing: a cell counts as covered when the whole cell lies inside one
// box's outline, and it keeps that box's farthest depth.
#include <vector>

#include "platform/Math.h"
#include "platform/render/Mesh.h"

namespace kx {

class OcclusionBuffer {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 144;

    // Empties the picture for a view of this view-projection.
    void Begin(const Mat4& viewProjection);
    // The unit box through model, as it would be drawn by the renderer's box primitive. A box that
    // reaches behind the near plane is left out.
    void AddBox(const Mat4& model);
    // Whether every point of the world box lies behind the covered cells. false for a box off the
    // view or reaching behind the near plane: that is the frustum's business.
    bool Hidden(const Bounds& world) const;
    int boxes() const { return boxes_; }

private:
    // Cell coordinates and depth (normalised device z) of a world point; false when it lies in
    // front of the near plane.
    bool Project(const Vec3& p, Vec3& out) const;

    Mat4 viewProjection_{1.0f};
    std::vector<float> depth_ = std::vector<float>(size_t(kWidth) * kHeight, 2.0f);
    int boxes_ = 0;
    bool empty_ = true;
};

}  // namespace kx
