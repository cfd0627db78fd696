#include "engine/tween/path.hpp"

#include <algorithm>

#include <glm/gtx/spline.hpp>

namespace engine {
namespace {
constexpr float kSamePoint = 1e-6f;
}

CatmullRomPath::CatmullRomPath(const std::vector<Vec3>& points, int resolution) {
    resolution = std::max(resolution, 1);
    std::vector<Vec3> p;
    p.reserve(points.size());
    for (const Vec3& q : points)
        if (p.empty() || glm::distance(p.back(), q) > kSamePoint) p.push_back(q);

    if (p.empty()) p.push_back(Vec3(0.f));
    samples_.push_back(p.front());
    const std::size_t n = p.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec3 before = i > 0 ? p[i - 1] : 2.f * p[0] - p[1];
        const Vec3 after = i + 2 < n ? p[i + 2] : 2.f * p[n - 1] - p[n - 2];
        for (int j = 1; j < resolution; ++j) {
            const float s = static_cast<float>(j) / static_cast<float>(resolution);
            samples_.push_back(glm::catmullRom(before, p[i], p[i + 1], after, s));
        }
        samples_.push_back(p[i + 1]);  // exactly through the point, not a rounding of it
    }
    // The reflected end makes the curve arrive along its last segment; going on past the end follows
    // that exact direction rather than the last polyline piece (a few degrees off on a tight bend).
    if (n >= 2) endDirection_ = glm::normalize(p[n - 1] - p[n - 2]);

    lengths_.reserve(samples_.size());
    lengths_.push_back(0.f);
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        lengths_.push_back(lengths_.back() + glm::distance(samples_[i - 1], samples_[i]));
    }
}

Vec3 CatmullRomPath::PointAt(float distance) const {
    if (distance <= 0.f) return samples_.front();
    const float length = Length();
    if (distance >= length) return samples_.back() + endDirection_ * (distance - length);
    // The first sample whose distance is beyond the one asked for ends the piece that holds it.
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    const std::size_t i = static_cast<std::size_t>(it - lengths_.begin());
    const float piece = lengths_[i] - lengths_[i - 1];
    const float f = piece > 0.f ? (distance - lengths_[i - 1]) / piece : 0.f;
    return glm::mix(samples_[i - 1], samples_[i], f);
}

}  // namespace engine
