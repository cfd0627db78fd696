#include "content/looks/car_look.hpp"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/looks/parts.hpp"
#include "engine/core/node.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace roadsiege::looks {
namespace {

struct CarShape {
    unsigned paint, trim;
    float length, width, height;  // the body
    float wheel, wheelWidth;      // radius
    float lift;                   // body bottom above the wheels' axles
    float cabinLength, cabinHeight, cabinZ;
    bool bed, spoiler, roofLights;
};

// Sky-blue compact, green sports car, orange pickup, red monster truck.
constexpr CarShape kShapes[kCarLookLevels] = {
    {0x3FA9F5, 0xE8F4FF, 1.30f, 0.86f, 0.34f, 0.19f, 0.16f, 0.02f, 0.74f, 0.30f, -0.06f, false, false, false},
    {0x43C463, 0xEFFFF2, 1.48f, 0.90f, 0.28f, 0.19f, 0.17f, 0.00f, 0.70f, 0.25f, -0.14f, false, true, false},
    {0xFF9E1F, 0xFFF3E0, 1.52f, 0.94f, 0.36f, 0.22f, 0.18f, 0.04f, 0.56f, 0.33f, 0.26f, true, false, false},
    {0xEF4444, 0xFFECEC, 1.46f, 0.98f, 0.38f, 0.32f, 0.26f, 0.14f, 0.66f, 0.32f, -0.02f, false, false, true},
};

const CarShape& Shape(int level) { return kShapes[std::clamp(level, 0, kCarLookLevels - 1)]; }

std::string Name(const char* what, int level) { return std::string(what) + std::to_string(level); }

float BodyMiddle(const CarShape& s) { return s.wheel + s.lift + s.height * 0.5f - 0.04f; }

}  // namespace

Vec4 CarPaint(int level) { return Hex(Shape(level).paint); }

const char* CarBodyMesh(int level) {
    static const char* kNames[kCarLookLevels] = {"CarBody0", "CarBody1", "CarBody2", "CarBody3"};
    const int l = std::clamp(level, 0, kCarLookLevels - 1);
    const CarShape& s = kShapes[l];
    // Raised onto its wheels in the mesh itself, so the body node stays where the car stands.
    Mesh(kNames[l], [&] {
        engine::MeshData m;
        m.Append(engine::mesh::RoundedBox({s.width, s.height, s.length}, 0.09f, 2), glm::translate(engine::Mat4(1.f), Vec3(0.f, BodyMiddle(s), 0.f)));
        return m;
    });
    return kNames[l];
}

namespace {

// Everything of the car that never moves apart from the body: cabin, windows, lights, bumpers and the
// level's extras, as one mesh around the body's node.
engine::MeshData Details(const CarShape& s, int l) {
    const float mid = BodyMiddle(s);
    const float top = mid + s.height * 0.5f;
    const float front = s.length * 0.5f;
    const Vec4 glass = Hex(0x24344F), dark = Hex(0x3A3F4A), head = Hex(0xFFF6C8), tail = Hex(0xFF3B3B);
    const Vec4 trim = Hex(s.trim), paint = CarPaint(l);
    MergedMesh m;
    const auto cabin = engine::mesh::RoundedBox({s.width * 0.8f, s.cabinHeight, s.cabinLength}, 0.08f, 2);
    const float cabinY = top + s.cabinHeight * 0.5f - 0.03f;
    m.Add(cabin, glm::mix(paint, Vec4(1.f), 0.18f), {0.f, cabinY, s.cabinZ});
    m.Add(cabin, glass, {0.f, cabinY + 0.01f, s.cabinZ}, {1.04f, 0.62f, 1.03f});
    for (float side : {-1.f, 1.f}) {
        m.Add("Bead", head, {side * s.width * 0.3f, mid + 0.02f, front - 0.02f}, {0.2f, 0.12f, 0.08f});
        m.Add("RoundedCube", tail, {side * s.width * 0.32f, mid + 0.04f, -front + 0.01f}, {0.18f, 0.08f, 0.04f});
    }
    m.Add("RoundedCube", dark, {0.f, mid - s.height * 0.32f, front + 0.01f}, {s.width * 0.94f, 0.09f, 0.08f});
    m.Add("RoundedCube", dark, {0.f, mid - s.height * 0.32f, -front - 0.01f}, {s.width * 0.94f, 0.09f, 0.08f});
    m.Add("Cube", trim, {0.f, top + 0.004f, s.length * 0.25f}, {s.width * 0.22f, 0.01f, s.length * 0.42f});  // a stripe on the bonnet
    if (s.spoiler) {
        m.Add("RoundedCube", dark, {0.f, top + 0.14f, -front + 0.1f}, {s.width * 0.92f, 0.04f, 0.16f});
        for (float side : {-1.f, 1.f}) m.Add("Cube", dark, {side * s.width * 0.3f, top + 0.07f, -front + 0.1f}, {0.04f, 0.12f, 0.05f});
    }
    if (s.bed) {
        // The open load bed behind the cabin: its floor and walls.
        const float bedZ = -s.length * 0.22f, bedLength = s.length * 0.46f;
        m.Add("Cube", dark, {0.f, top + 0.005f, bedZ}, {s.width * 0.78f, 0.01f, bedLength});
        for (float side : {-1.f, 1.f}) m.Add("RoundedCube", paint, {side * s.width * 0.43f, top + 0.07f, bedZ}, {0.07f, 0.14f, bedLength});
        m.Add("RoundedCube", paint, {0.f, top + 0.07f, -front + 0.05f}, {s.width * 0.9f, 0.14f, 0.07f});
    }
    if (s.roofLights) {
        const float roof = cabinY + s.cabinHeight * 0.5f + 0.04f;
        m.Add("RoundedCube", dark, {0.f, roof, s.cabinZ + 0.1f}, {s.width * 0.7f, 0.05f, 0.08f});
        for (int i = -1; i <= 1; ++i) m.Add("Bead", head, {0.22f * static_cast<float>(i), roof + 0.035f, s.cabinZ + 0.14f}, {0.1f, 0.08f, 0.06f});
        // Shock absorbers between the lifted body and the big wheels.
        const float wz = s.length * 0.5f - s.wheel - 0.06f;
        for (int i = 0; i < 4; ++i)
            m.Add("Cylinder", Hex(0xFFD23F), {((i & 1) ? 1.f : -1.f) * s.width * 0.3f, s.wheel + s.lift * 0.5f, ((i & 2) ? 1.f : -1.f) * wz},
                  {0.06f, s.lift + 0.14f, 0.06f});
    }
    return m.Take();
}

// A tyre with its hub, the axle along X, centred on the axle.
engine::MeshData Wheel(const CarShape& s) {
    MergedMesh m;
    m.Add("Cylinder", Hex(0x2B2D33), Vec3(0.f), {s.wheel * 2.f, s.wheelWidth, s.wheel * 2.f}, {0.f, 0.f, 90.f});
    m.Add("Cylinder", Hex(0xD9DEE6), Vec3(0.f), {s.wheel * 1.1f, s.wheelWidth * 1.04f, s.wheel * 1.1f}, {0.f, 0.f, 90.f});
    return m.Take();
}

}  // namespace

void AddCarLook(engine::Node& body, int level) {
    const int l = std::clamp(level, 0, kCarLookLevels - 1);
    const CarShape& s = kShapes[l];
    if (auto* r = body.GetComponent<engine::MeshRenderer>()) r->mesh = CarBodyMesh(l);
    Part(body, "Details", Mesh(Name("CarDetails", l), [&] { return Details(s, l); }), MergedPaint(0.5f), Vec3(0.f));
    // The wheels are nodes of their own, so they can turn.
    const std::string& wheel = Mesh(Name("CarWheel", l), [&] { return Wheel(s); });
    const float wx = s.width * 0.5f - s.wheelWidth * 0.35f;
    const float wz = s.length * 0.5f - s.wheel - 0.06f;
    for (int i = 0; i < 4; ++i)
        Part(body, "Wheel" + std::to_string(i), wheel, MergedPaint(0.3f), {(i & 1) ? wx : -wx, s.wheel, (i & 2) ? wz : -wz});
}

}  // namespace roadsiege::looks
