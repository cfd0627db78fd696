/*
 * Keeps press listeners in the order they were added, runs them on a press, and tells whether a
 * tap may press the button. Press does not consult that test, so the caller handling taps has to.
 */
#include "engine/ui/button.hpp"
#include "engine/reflect/registry.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/canvas_group.hpp"

namespace engine {

int Button::AddListener(Listener listener) {
    if (!listener) return 0;
    // Ids count upwards and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = nextId_++;
    listeners_.push_back({id, std::make_shared<const Listener>(std::move(listener))});
    return id;
}

bool Button::RemoveListener(int id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Press() {
    // The snapshot shares the functions, so a listener removed meanwhile stays alive until it has run.
    std::vector<std::shared_ptr<const Listener>> snapshot;
    // Looping over listeners_ itself would break when a listener adds or removes one.
    snapshot.reserve(listeners_.size());
    for (const Entry& e : listeners_) snapshot.push_back(e.fn);
    for (const auto& fn : snapshot) (*fn)();
}

bool Button::IsInteractableInHierarchy() const {
    return interactable && IsActiveAndEnabled() && GroupsInteractable(*GetNode());
}

namespace {
const reflect::ComponentType<Button> kButton{"Button", [](auto& t) { t.Field("interactable", &Button::interactable); }};
}  // namespace

}  // namespace engine
