#pragma once
// A Catmull-Rom curve through world points, sampled into a polyline so that motion along it can run
// at constant speed (the raw curve parameter speeds up on long segments and slows on short ones).
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class CatmullRomPath {
public:
    // The curve passes through every point in order. Points closer than a micrometre to the one before
    // are dropped (a path that repeats its start would otherwise get a flattened first tangent). The
    // ends are continued by reflection, so the curve leaves the first point towards the second and
    // arrives at the last along the direction of the last segment. resolution: samples per segment.
    CatmullRomPath(const std::vector<Vec3>& points, int resolution);

    float Length() const { return lengths_.back(); }
    const std::vector<Vec3>& Samples() const { return samples_; }
    // The point at a distance along the path. Below 0 it is the start; past the end the path goes on
    // straight along its final direction (so a look-ahead near the end still has somewhere to look).
    Vec3 PointAt(float distance) const;

private:
    std::vector<Vec3> samples_;
    std::vector<float> lengths_;  // distance along the polyline at each sample; starts at 0
    Vec3 endDirection_{0.f};      // unit direction of the last segment, or zero for a single point
};

}  // namespace engine
