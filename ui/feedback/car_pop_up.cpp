/*
 * Announces a newly reached car level in a window that halts game time. CarPopUpEventHandler
 * compares the merged level with the saved record, waits a short delay and calls Show on
 * OpenNewCarPopUp, which stops the time scale, picks the icon and activates its node. On
 * activation NewCarFiguresPanel looks up the level's figures and fills its labels.
 * CloseCarPopUpButton ends the cycle through Hide. The handler's Awake passes setup down to the
 * window and its icons, and until that has run no icon can open.
 */
#include "ui/feedback/car_pop_up.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "core/ui_base/tutorial_pointer.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/graphic.hpp"
#include "battle/fighter/fighter.hpp"
#include "config/car_config.hpp"
#include "config/core_config.hpp"
#include "config/fighter_config.hpp"
#include "config/fighter_spawner_config.hpp"
#include "config/hp_config.hpp"
#include "config/merge_config.hpp"
#include "field/contents/car_skin.hpp"

namespace Quarrix::Roadsiege {

namespace {
// A figure as the pop-up writes it: to one decimal, without a trailing ".0" ("2.2", "3").
std::string Figure(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
    std::string s = text;
    // The test runs on the rounded text, not the number: 2.96 prints as "3.0" and becomes "3". The
    // size check keeps size() - 2 from wrapping below zero.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}
}  // namespace

// Reads the figures from the prototypes of the car and of its fighter, so nothing is spawned to
// learn them. A single missing link gives nullopt, never a partly filled result.
std::optional<NewCarFigures> FiguresOfCarLevel(engine::World& world, int mergeIndex) {
    GameManager* game = GameManager::Instance();
    const CoreMergeConfig* merge = game && game->coreConfig ? game->CoreConfig().CoreMergeConfig() : nullptr;
    const ::MergeConfig* level = merge ? merge->MergeConfigAt(mergeIndex) : nullptr;
    if (!level || !level->MergeVisualCar() || !level->SpawnerConfig() || !level->SpawnerConfig()->RowFighterPrefab()) return std::nullopt;
    const CarSkin* skin = world.Prototype(*level->MergeVisualCar()).GetComponent<CarSkin>();
    const engine::Node& fighterNode = world.Prototype(*level->SpawnerConfig()->RowFighterPrefab());
    const Fighter* fighter = fighterNode.GetComponent<Fighter>();
    // The config fields are tested here because the lines below call through them without further
    // checks.
    if (!skin || !skin->carConfig || !skin->carConfig->HpConfig() || !fighter || !fighter->config || !fighter->config->hpConfig ||
        !fighter->config->attackConfig)
        return std::nullopt;
    NewCarFigures f;
    // lround takes halves away from zero, so 12.5 hit points show as 13. Damage stays a float and
    // is rounded only when Figure writes it.
    f.carHp = static_cast<int>(std::lround(skin->carConfig->HpConfig()->StartHp()));
    f.fighter = fighterNode.Name();
    f.interval = level->SpawnerConfig()->TimeSpawnInterval();
    f.fighterHp = static_cast<int>(std::lround(fighter->config->HpConfig().StartHp()));
    f.damage = fighter->config->AttackConfig().Damage();
    return f;
}

void NewCarFiguresPanel::OnEnable() {
    const OpenNewCarPopUp* popUp = GetComponent<OpenNewCarPopUp>();
    const std::optional<NewCarFigures> f = popUp ? FiguresOfCarLevel(GetWorld(), popUp->ShownIndex()) : std::nullopt;
    // Without figures each label is emptied, so text from an earlier car cannot remain.
    if (engine::Text* t = carText.Get()) t->text = f ? std::to_string(f->carHp) + " hit points" : std::string();
    if (engine::Text* t = sendsText.Get()) t->text = f ? "a " + f->fighter + " every " + Figure(f->interval) + " s" : std::string();
    if (engine::Text* t = fighterText.Get())
        t->text = f ? std::to_string(f->fighterHp) + " hit points, " + Figure(f->damage) + " a blow" : std::string();
}

void CarPopUpIconsManager::AwakeInit() {
    // Cleared first so that a repeated call does not list the icons twice. An icon's place in this
    // list is the merge level it stands for.
    carPopUpIcons.clear();
    for (CarPopUpIcon* icon : GetNode()->GetComponentsInChildren<CarPopUpIcon>(true)) carPopUpIcons.emplace_back(icon);
}

void CarPopUpIconsManager::OpenIcon(int iconIndex) {
    // The range is checked before anything is hidden. With five icons, 0 to 4 pass; -1 and 5
    // return with the current picture still up.
    if (iconIndex < 0 || iconIndex >= static_cast<int>(carPopUpIcons.size())) return;
    HideAllIcons();
    if (CarPopUpIcon* icon = carPopUpIcons[static_cast<std::size_t>(iconIndex)].Get()) icon->GetNode()->SetActive(true);
}

void CarPopUpIconsManager::HideAllIcons() {
    for (const auto& ref : carPopUpIcons)
        if (CarPopUpIcon* icon = ref.Get()) icon->GetNode()->SetActive(false);
}

void OpenNewCarPopUp::AwakeInit() {
    iconsManager = GetNode()->GetComponentInChildren<CarPopUpIconsManager>(true);
    if (CarPopUpIconsManager* icons = iconsManager.Get()) icons->AwakeInit();
}

void OpenNewCarPopUp::Show(int iconIndex) {
    // Stored before the node is activated, because NewCarFiguresPanel::OnEnable reads it through
    // ShownIndex(). In the other order the panel could write the previous car's figures, or none
    // the first time.
    shownIndex = iconIndex;
    GetWorld().time.timeScale = 0.f;
    if (CarPopUpIconsManager* icons = iconsManager.Get()) icons->OpenIcon(iconIndex);
    GetNode()->SetActive(true);
    VeilTutorialPointers(true);
}

void OpenNewCarPopUp::Hide() {
    GetNode()->SetActive(false);
    GetWorld().time.timeScale = 1.f;
    VeilTutorialPointers(false);
}

void OpenNewCarPopUp::VeilTutorialPointers(bool veiled) {
    engine::World& world = GetWorld();
    // Goes through every root of the world, since a pointer may sit outside this window's tree.
    // Inactive pointers are included, so one switched on later has already been told.
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        for (UITutorialPointer* pointer : world.Root(i)->GetComponentsInChildren<UITutorialPointer>(true)) pointer->SetVeiled(veiled);
}

// False also when a parent is inactive, even if this node itself is switched on.
bool OpenNewCarPopUp::IsShown() const { return GetNode()->ActiveInHierarchy(); }

void CarPopUpEventHandler::Awake() {
    openNewCarPopUp = GetNode()->GetComponentInChildren<OpenNewCarPopUp>(true);
    // The window starts inactive, so its setup is driven from here, and it in turn sets up the
    // icons manager.
    if (OpenNewCarPopUp* popUp = openNewCarPopUp.Get()) popUp->AwakeInit();
}

void CarPopUpEventHandler::Start() {
    GameManager* game = GameManager::Instance();
    mSaveLoad = game ? game->MSaveLoad() : nullptr;
}

// Paired with OnDisable, so a disabled handler no longer hears merges.
void CarPopUpEventHandler::OnEnable() { EventManager::StartListening(MergeEvents::MergeCar, this, &CarPopUpEventHandler::OnMergeCar); }

void CarPopUpEventHandler::OnDisable() { EventManager::StopListening(MergeEvents::MergeCar, this, &CarPopUpEventHandler::OnMergeCar); }

void CarPopUpEventHandler::OnMergeCar(int mergeIndex) {
    // A merge in the handler's first frame comes before its own first frame.
    if (!mSaveLoad)
        if (GameManager* game = GameManager::Instance()) mSaveLoad = game->MSaveLoad();
    SaveLoadController* save = mSaveLoad.Get();
    OpenNewCarPopUp* popUp = openNewCarPopUp.Get();
    // With a record of 3, a merge to level 3 or lower stops here and a merge to 4 goes on.
    if (!save || save->GetLastOpenIndex() >= mergeIndex) return;
    // Recorded at once, not when the window shows, so another merge to the same level during the
    // delay is turned away above.
    save->SetLastOpenIndex(mergeIndex);
    if (!popUp) return;
    // A second new level reached before the first shows is the one shown.
    pendingIndex = std::max(pendingIndex, mergeIndex);
    // One wait at a time: if level 5 follows level 4 within the delay, it only raises
    // pendingIndex, which the waiting routine reads when it resumes.
    if (!showing) StartRoutine(ShowAfterTheMerge());
}

// The pop-up stops the game's time: shown at once, it would freeze the merge's burst and its car's
// punch before anyone saw them. It waits for them, in game time.
engine::Routine CarPopUpEventHandler::ShowAfterTheMerge() {
    showing = true;
    co_await engine::WaitSeconds{kShowDelay};
    showing = false;
    // Takes the level and resets it to -1 in one step, so the next wait starts with no leftover
    // maximum.
    const int index = std::exchange(pendingIndex, -1);
    if (OpenNewCarPopUp* popUp = openNewCarPopUp.Get(); popUp && index >= 0) popUp->Show(index);
}

void CloseCarPopUpButton::AwakeInit() {
    if (isInit) return;
    UIBaseButton::AwakeInit();
    openNewCarPopUp = GetNode()->GetComponentInParent<OpenNewCarPopUp>();
}

void CloseCarPopUpButton::OnClick() {
    // The base class handles the press first, then the window closes and time runs again.
    UIBaseButton::OnClick();
    if (OpenNewCarPopUp* popUp = openNewCarPopUp.Get()) popUp->Hide();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::NewCarFiguresPanel> kNewCarFiguresPanelType{"NewCarFiguresPanel", [](auto& t) {
    t.Field("carText", &Quarrix::Roadsiege::NewCarFiguresPanel::carText)
        .Field("sendsText", &Quarrix::Roadsiege::NewCarFiguresPanel::sendsText)
        .Field("fighterText", &Quarrix::Roadsiege::NewCarFiguresPanel::fighterText);
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarPopUpIcon> kCarPopUpIconType{"CarPopUpIcon"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarPopUpIconsManager> kCarPopUpIconsManagerType{"CarPopUpIconsManager"};
// No fields are listed for this type or the handler: their references are found in the tree during
// setup.
const engine::reflect::ComponentType<Quarrix::Roadsiege::OpenNewCarPopUp> kOpenNewCarPopUpType{"OpenNewCarPopUp"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarPopUpEventHandler> kCarPopUpEventHandlerType{"CarPopUpEventHandler"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::CloseCarPopUpButton> kCloseCarPopUpButtonType{"CloseCarPopUpButton", [](auto& t) {
    t.template Inherit<Quarrix::UIBaseButton>();
    // AwakeInit searches the parents for the window, so the button has to be placed beneath it.
    t.template RequiresAbove<Quarrix::Roadsiege::OpenNewCarPopUp>();
}};
}  // namespace
