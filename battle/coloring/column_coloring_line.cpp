#include "battle/coloring/column_coloring_line.hpp"

#include <algorithm>
#include <cmath>

#include "battle/column/column_fighters.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/coloring_surface.hpp"
#include "field/grid/column_bounds.hpp"

namespace Quarrix::Roadsiege {
namespace {
// A lost column is painted just short of full: a fill of 1 would not paint at all.
constexpr float kLostFill = 0.9999f;
}  // namespace

// Without a ColumnBounds on this node both points stay empty, and then ChoiseColoredFighter picks
// nobody and the line never moves.
void ColumnColoringLine::Awake() {
    if (ColumnBounds* bounds = GetComponent<ColumnBounds>()) {
        columnStartingPoint = bounds->ColumnStartingPoint();
        columnEndingPoint = bounds->ColumnEndinggPoint();
    }
}

void ColumnColoringLine::InitCellColoringComponents(const std::vector<CellColoringComponent*>& components) {
    cellColoringComponents.clear();
    redSurfaces.clear();
    gameEndSurfaces.clear();
    for (CellColoringComponent* c : components) {
        cellColoringComponents.emplace_back(c);
        redSurfaces.emplace_back(c ? c->RedSurface() : nullptr);
        gameEndSurfaces.emplace_back(c ? c->EndColumnSurface() : nullptr);
    }
    LayOutSurfaces();
}

// The painting counts in shares of the column's length: cell i of n holds the i-th n-th of it, from
// the start. Each surface with a span is laid over its cell's share, so that a fill covers the very
// stretch of road it stands for: a red one grows from its share's edge nearer the column's end (red
// is where the enemies have come), an end-of-column one from the edge nearer the start.
void ColumnColoringLine::LayOutSurfaces() {
    const engine::Node* start = columnStartingPoint.Get();
    const engine::Node* end = columnEndingPoint.Get();
    const std::size_t n = cellColoringComponents.size();
    if (!start || !end || n == 0) return;
    const float from = start->Position().z, to = end->Position().z;
    if (!(std::abs(to - from) > 0.f)) return;
    const float share = (to - from) / static_cast<float>(n);
    // Turned about y so the surface's local +x runs towards lower z (angle 90) or higher z (-90).
    auto along = [](float direction) { return engine::QuatFromEuler({0.f, direction < 0.f ? 90.f : -90.f, 0.f}); };
    auto place = [&](ColoringSurface* surface, float edgeZ, float direction) {
        engine::Node* span = surface ? surface->Span() : nullptr;
        if (!span) return;
        const engine::Vec3 p = span->Position();
        span->SetPositionAndRotation({p.x, p.y, edgeZ}, along(direction));
        span->SetLocalScale({std::abs(share), 1.f, 1.f});
    };
    for (std::size_t i = 0; i < n; ++i) {
        const float near = from + share * static_cast<float>(i), far = near + share;
        place(redSurfaces[i].Get(), far, near - far);
        place(gameEndSurfaces[i].Get(), near, far - near);
    }
}

void ColumnColoringLine::InitRowFighter(ColumnFighters* player, ColumnFighters* enemy) {
    playerFighters = player;
    enemyFighters = enemy;
}

// With the start at z 0 and the end at z 20, a fighter at z 15 gives v = 0.75, or 0.25 with the
// flag, the share measured back from the end. Only z counts.
float ColumnColoringLine::FindFillAmout(engine::Vec3 p, bool fromForwardToBackColoring) const {
    const engine::Node* start = columnStartingPoint.Get();
    const engine::Node* end = columnEndingPoint.Get();
    if (!start || !end) return 0.f;
    const float length = std::abs(end->Position().z - start->Position().z);
    // A column of no length has no share to give: the line treats every place as its end.
    if (!(length > 0.f)) return 0.f;
    const float v = (p.z - start->Position().z) / length;
    return fromForwardToBackColoring ? 1.f - v : v;
}

// The comparisons are strict, so a fighter exactly at the front leaves the line alone. On the 0 to
// 20 column with the line at 0.5, an enemy at z 5 stands at 0.75 and pushes it there; with no such
// enemy, a player at z 15 stands at 0.25 and pulls it back.
engine::Vec3 ColumnColoringLine::ChoiseColoredFighter(ColoringObjectType& type) const {
    type = ColoringObjectType::None;
    const engine::Vec3 own = GetNode()->Position();
    const ColumnFighters* enemies = enemyFighters.Get();
    const ColumnFighters* players = playerFighters.Get();
    if (enemies && enemies->FightersCount() > 0 && columnEndingPoint) {
        // The count includes entries whose fighter is gone, so the search can still come back
        // empty.
        if (BaseColumnFighter* enemy = enemies->GetFarthestFighter(columnEndingPoint->Position())) {
            const engine::Vec3 p = enemy->GetNode()->Position();
            if (currentFillAmount < FindFillAmout(p, true)) {
                type = ColoringObjectType::Enemy;
                return p;
            }
        }
    }
    if (players && players->FightersCount() > 0 && columnStartingPoint) {
        if (BaseColumnFighter* leader = players->GetFarthestFighter(columnStartingPoint->Position())) {
            const engine::Vec3 p = leader->GetNode()->Position();
            if (currentFillAmount > FindFillAmout(p, true)) {
                type = ColoringObjectType::Player;
                return p;
            }
        }
    }
    return own;
}

void ColumnColoringLine::UpdateLineLengthByFarthestFighter(engine::Vec3 position, ColoringObjectType type) {
    // With None the position is merely this node's own and must not be painted.
    if (type == ColoringObjectType::None) return;
    UpdateLineLength(FindFillAmout(position, true), redSurfaces, true);
}

void ColumnColoringLine::UpdateLineLength(float fillAmount, const std::vector<engine::Ref<ColoringSurface>>& targetSurfaces,
                                          bool fromForwardToBackColoring) {
    // Stored before the early return below, so the share is kept even when nothing is repainted.
    currentFillAmount = fillAmount;
    const int n = static_cast<int>(cellColoringComponents.size());
    const float x = static_cast<float>(n) * fillAmount;
    const float floorX = std::floor(x);
    // Past the whole column the surfaces keep what they show (and a float that far cannot be counted in cells).
    if (!(floorX < static_cast<float>(n))) return;
    // A negative share gives -1 here, which no i matches, so every surface is cleared.
    const int c = static_cast<int>(std::max(floorX, -1.f));
    const int count = static_cast<int>(targetSurfaces.size());
    for (int i = 0; i < count; ++i) {
        const int index = fromForwardToBackColoring ? n - 1 - i : i;
        if (index < 0 || index >= count) continue;
        ColoringSurface* surface = targetSurfaces[static_cast<std::size_t>(index)].Get();
        if (!surface) continue;
        // Cells before c are full, cell c takes the fraction, the rest are empty. With 8 cells and
        // a share of 0.3, x is 2.4: two full cells, one at 0.4, five at 0.
        const float fill = i < c ? 1.f : i == c ? x - floorX : 0.f;
        surface->UpdatSurface(fill);
    }
}

void ColumnColoringLine::Update() {
    if (!isActiveColoring) return;
    ColoringObjectType type = ColoringObjectType::None;
    const engine::Vec3 position = ChoiseColoredFighter(type);
    UpdateLineLengthByFarthestFighter(position, type);
}

float ColumnColoringLine::RedLineReach() const {
    if (IsFinished()) return finishedWithPlayerWin ? 0.f : 1.f;
    return std::clamp(currentFillAmount, 0.f, 1.f);
}

void ColumnColoringLine::FinishColumn(bool isPlayerWin) {
    // Off before painting, or the next Update could move the line over the final picture.
    isActiveColoring = false;
    finishedWithPlayerWin = isPlayerWin;
    if (!isPlayerWin) {
        UpdateLineLength(kLostFill, redSurfaces, true);
        return;
    }
    UpdateLineLength(0.f, redSurfaces, true);
    if (GetNode()->ActiveInHierarchy()) StartRoutine(DelayFillGameEndSurface());
}

engine::Routine ColumnColoringLine::DelayFillGameEndSurface() {
    float timer = 0.f;
    const float time = 1.f;
    while (timer < time) {
        // Scaled by frame time: at a speed of 0.5 the timer takes two seconds to reach 1.
        timer += finishLineSpeed * GetWorld().time.deltaTime;
        UpdateLineLength(timer / time, gameEndSurfaces, false);
        co_await engine::WaitFrame{};
    }
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ColumnColoringLine> kColumnColoringLineType{"ColumnColoringLine", [](auto& t) {
    t.Field("finishLineSpeed", &Quarrix::Roadsiege::ColumnColoringLine::finishLineSpeed).Range(0.01, 1000);
    t.template Requires<Quarrix::Roadsiege::ColumnBounds>();
}};
}  // namespace
