/*
 * Each frame this finds the field whose fight can still be started, rebuilds the list of
 * undefended lanes and places signs and plates over them. LateUpdate advances the shared pulse,
 * asks FieldBeforeTheFight for the field and hands it to Show, which draws nodes from two pools
 * through Take. The one-time hint is decided last, because it depends on the list Show has just
 * filled.
 */
#include "ui/feedback/undefended_lane_warnings.hpp"

#include <cmath>

#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"
#include "field/shop/button_start_fight.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace Quarrix::Roadsiege {
namespace {

constexpr float kSignHeight = 1.3f;  // over the cell's ground, world units
constexpr float kBob = 0.12f;        // how far the sign bobs, and how fast it and the plates pulse
constexpr float kPulsePerSecond = 2.2f;

// The current level's field while its fight can still be started: not fighting yet, the fight button
// shown (the first level's tutorial keeps it hidden until the player has a car in each lane).
const GameField* FieldBeforeTheFight() {
    GameManager* game = GameManager::Instance();
    const LevelManager* levels = game ? game->LevelManager() : nullptr;
    const LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    // Null here means "warn of nothing". The destroyed check covers a level whose node is already
    // gone while the manager still returns it.
    if (!level || level->LevelState() != LevelState::Start || level->GetNode()->IsDestroyed()) return nullptr;
    const UIManager* ui = game->UiManager();
    const GamePlayScreen* screen = ui ? ui->GamePlayScreen() : nullptr;
    const ButtonStartFight* fight = screen ? screen->ButtonStartFight() : nullptr;
    if (!screen || !screen->IsShown() || !fight || !fight->GetNode()->ActiveInHierarchy()) return nullptr;
    return level->GameField();
}

}  // namespace

bool UndefendedLaneWarnings::HintShown() const {
    // Asks for the whole hierarchy, so a hint under a hidden parent counts as not shown.
    const engine::Node* n = hint.Get();
    return n && n->ActiveInHierarchy();
}

// Hands out slot i of a pool, growing the pool as needed and switching the node back on if an
// earlier frame hid it. Callers count i up from zero each frame. Returns null only without a
// template.
engine::Node* UndefendedLaneWarnings::Take(std::vector<engine::Ref<engine::Node>>& pool, std::size_t i, const engine::Template* tmpl) {
    if (!tmpl) return nullptr;
    while (pool.size() <= i) pool.emplace_back(GetWorld().Instantiate(*tmpl, GetNode()));
    // A slot whose node has since been destroyed reads as empty, so it is filled anew instead of
    // being dereferenced.
    if (!pool[i]) pool[i] = GetWorld().Instantiate(*tmpl, GetNode());
    engine::Node* n = pool[i].Get();
    if (!n->ActiveSelf()) n->SetActive(true);
    return n;
}

// A null field skips the loop, leaving both counts at zero, so the clean-up at the end hides every
// sign and plate.
void UndefendedLaneWarnings::Show(const GameField* field) {
    warned.clear();
    std::size_t signCount = 0, plateCount = 0;
    // Maps the pulse to 0..1: 0.25 gives 1, 0.75 gives 0.
    const float wave = 0.5f + 0.5f * std::sin(pulse * 6.2831853f);
    for (std::size_t c = 0; field && c < field->columns.size(); ++c) {
        const Column* column = field->columns[c].Get();
        if (!column || column->HasDefender()) continue;
        warned.push_back(static_cast<int>(c));
        const engine::Node* signAt = nullptr;
        for (int k = 0; k < column->Length(); ++k) {
            const Cell* cell = column->GetCell(k);
            const CellDragComponent* drag = cell ? cell->DragableComponent() : nullptr;
            // Only empty cells that currently accept dragging get a plate; the first of them also
            // carries the lane's sign.
            if (!cell || cell->CellContent() || !drag || !drag->IsActiveDrag()) continue;
            if (!signAt) signAt = cell->GetNode();
            if (engine::Node* plate = Take(plates, plateCount++, plateTemplate)) {
                plate->SetPosition(cell->GetNode()->Position());
                // The alpha swings between 0.2 and 0.65 with the wave.
                for (engine::MeshRenderer* r : plate->GetComponentsInChildren<engine::MeshRenderer>())
                    if (engine::Material* m = r->material()) m->color.w = 0.2f + 0.45f * wave;
            }
        }
        // A lane with no open cell left to fill still gets its sign, over its first cell.
        if (!signAt && column->GetCell(0)) signAt = column->GetCell(0)->GetNode();
        if (engine::Node* sign = signAt ? Take(signs, signCount++, signTemplate) : nullptr)
            sign->SetPosition(signAt->Position() + engine::Vec3(0.f, kSignHeight + kBob * wave, 0.f));
    }
    // Hides what this frame did not use: if three signs were up and one lane is left, slots 1 and
    // 2 go dark but stay in the pool.
    for (std::size_t i = signCount; i < signs.size(); ++i)
        if (engine::Node* n = signs[i].Get(); n && n->ActiveSelf()) n->SetActive(false);
    for (std::size_t i = plateCount; i < plates.size(); ++i)
        if (engine::Node* n = plates[i].Get(); n && n->ActiveSelf()) n->SetActive(false);
}

void UndefendedLaneWarnings::LateUpdate() {
    const float dt = GetWorld().time.deltaTime;
    // Runs at 1.1 cycles a second (2.2 times 0.5), so a full swing takes about 0.9 s. The wrap at
    // 1 keeps the phase small and does not show, as the sine repeats there.
    pulse = std::fmod(pulse + dt * kPulsePerSecond * 0.5f, 1.f);
    const GameField* field = FieldBeforeTheFight();
    Show(field);

    // The first time a lane is warned of, the words with it, for a few seconds or until it is not.
    engine::Node* text = hint.Get();
    if (!text) return;
    if (!warned.empty() && hintLeft <= 0.f && !text->ActiveSelf()) {
        GameManager* game = GameManager::Instance();
        SaveLoadController* save = game ? game->MSaveLoad() : nullptr;
        if (save && !save->IsHintShown(kHintName)) {
            // Recorded as soon as the text appears, so it counts as shown even if the player fills
            // the lane a moment later.
            save->SetHintShown(kHintName);
            hintLeft = hintSeconds;
            text->SetActive(true);
        }
    }
    // Also switches off a text that was authored active, since hintLeft starts at zero.
    if (text->ActiveSelf()) {
        hintLeft -= dt;
        if (warned.empty() || hintLeft <= 0.f) {
            hintLeft = 0.f;
            text->SetActive(false);
        }
    }
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::UndefendedLaneWarnings> kUndefendedLaneWarningsType{"UndefendedLaneWarnings", [](auto& t) {
    t.Field("signTemplate", &Quarrix::Roadsiege::UndefendedLaneWarnings::signTemplate).Required()
        .Field("plateTemplate", &Quarrix::Roadsiege::UndefendedLaneWarnings::plateTemplate).Required()
        .Field("hint", &Quarrix::Roadsiege::UndefendedLaneWarnings::hint)
        .Field("hintSeconds", &Quarrix::Roadsiege::UndefendedLaneWarnings::hintSeconds).AtLeast(0);
}};
}  // namespace
