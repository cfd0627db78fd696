/*
 * Answers the BuyNewCellContent event by making a car from the template and standing it in a free
 * cell of the field on the same node. The event carries the price paid, which becomes the car's
 * worth. The car receives its level and worth before it enters the cell, and its purchase effect
 * comes last. The handler listens only while it is enabled.
 */
#include "field/shop/buy_cell_content_handler.hpp"

#include "config/core_config.hpp"
#include "config/merge_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/merge/i_mergable.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

namespace {
// The level of a bought car: the first merge level, or none when the game has no merge levels.
const ::MergeConfig* FirstMergeLevel() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->coreConfig) return nullptr;
    const CoreMergeConfig* merge = gm->CoreConfig().CoreMergeConfig();
    // An empty list is ruled out first, since front() on it would be undefined.
    if (!merge || merge->MergeConfigs().empty()) return nullptr;
    return merge->MergeConfigs().front();
}
}  // namespace

void BuyCellContentHandler::Awake() { dragCellsManager = GetNode()->GetComponent<Roadsiege::DragCellsManager>(); }

void BuyCellContentHandler::OnEnable() {
    EventManager::StartListening(BuyEvents::BuyNewCellContent, this, &BuyCellContentHandler::OnBuyCellContent);
}

void BuyCellContentHandler::OnDisable() {
    EventManager::StopListening(BuyEvents::BuyNewCellContent, this, &BuyCellContentHandler::OnBuyCellContent);
}

void BuyCellContentHandler::OnBuyCellContent(int cost) {
    if (!dragCellsManager) return;
    // The cell is looked up before anything is instantiated, so a full field leaves no car without
    // a place.
    Cell* cell = dragCellsManager->GetFreeCell();
    if (!cell) return;
    if (!spawnerPrefab) {
        // Each purchase would meet the same missing template, so it is logged once and not per
        // press.
        GetWorld().LogOnce(engine::LogLevel::Error, "BuyCellContentHandler: the field '" + GetNode()->Name() + "' has no car template (spawnerPrefab)");
        return;
    }
    engine::Node* node = GetWorld().Instantiate(*spawnerPrefab);
    BaseCellContent* content = node->GetComponent<BaseCellContent>();
    if (!content) {
        GetWorld().LogOnce(engine::LogLevel::Error, "BuyCellContentHandler: the car template '" + spawnerPrefab->Name() + "' carries no cell content");
        // The node already exists in the world at this point, so leaving without destroying it
        // would strand a car outside the grid.
        GetWorld().Destroy(node);
        return;
    }
    // The merge part is optional: content without one is still given its worth and placed. With
    // one, CreateMergeObject replaces the level authored on the template, and the skin with it,
    // before the cell receives the car.
    if (IMergable* merge = content->MergeComponent()) {
        if (const ::MergeConfig* level = FirstMergeLevel()) merge->CreateMergeObject(level);
        else engine::log::Error("BuyCellContentHandler: the core config lists no merge levels; the bought car keeps its template's level");
    }
    // The worth is the price from the event, not one read from a cost controller, whose price may
    // have grown since: a car bought for 100 is worth 100 even if the next costs 120.
    if (CellContentCostComponent* worth = content->CostComponent()) worth->SetCellContentCost(cost);
    cell->SetCellContent(content);
    content->DoEffectAfterBuy();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::BuyCellContentHandler> kBuyCellContentHandlerType{"BuyCellContentHandler", [](auto& t) {
    // These content rules mirror the checks in OnBuyCellContent: a template must be set, and its
    // root must carry the BaseCellContent that is looked up on the new node.
    t.Field("spawnerPrefab", &Quarrix::Roadsiege::BuyCellContentHandler::spawnerPrefab).Required().MustBeSet().template RootCarries<Quarrix::Roadsiege::BaseCellContent>();
    t.template Requires<Quarrix::Roadsiege::DragCellsManager>();
}};
}  // namespace
