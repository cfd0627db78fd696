#include "ui/screens/ui_text_resource_count.hpp"

#include <string>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/graphic.hpp"

namespace Quarrix {
namespace {
Quarrix::ResourceManager* GameMoney() {
    GameManager* game = GameManager::Instance();
    return game ? game->ResourceManager() : nullptr;
}
}  // namespace

void UITextResourceCount::OnEnable() {
    // Without a game manager yet, the label still listens and catches up at the next money change.
    if (GameManager::Instance()) {
        resourceManager = GameMoney();
        UpdateText();
    }
    EventManager::StartListening(ResourceEvents::ResourcePartValueChanged, this, &UITextResourceCount::OnResourcePartValueChanged);
}

void UITextResourceCount::OnDisable() {
    EventManager::StopListening(ResourceEvents::ResourcePartValueChanged, this, &UITextResourceCount::OnResourcePartValueChanged);
}

void UITextResourceCount::Start() {
    resourceManager = GameMoney();
    UpdateText();
}

void UITextResourceCount::UpdateText() {
    if (!resourceManager) resourceManager = GameMoney();
    const Quarrix::ResourceManager* money = resourceManager.Get();
    if (!money) return;
    const int count = money->GetResourceCount(type);
    if (count < 0) return;
    if (engine::Text* text = textMesh.Get()) text->text = std::to_string(count);
}

void UITextResourceCount::OnResourcePartValueChanged(ResourceType changedType, MoneySource /*source*/, int /*count*/) {
    if (changedType == type) UpdateText();
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::UITextResourceCount> kUITextResourceCountType{"UITextResourceCount", [](auto& t) {
    // "type" names the component in content files, so the resource is written under another key.
    t.Field("resourceType", &Quarrix::UITextResourceCount::type)
        .Field("textMesh", &Quarrix::UITextResourceCount::textMesh).Required();
}};
}  // namespace
