#pragma once
// An interface button: press listeners run in the order they were added.
//
// The listeners of a press are fixed when the press begins: one added during the press first runs
// on the next press; one removed during the press still runs in this one (and not after). A press
// started from inside a listener is a press of its own, with the listeners of that moment.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

class Button : public Component {
public:
    using Listener = std::function<void()>;

    // Only taps are gated by this (and by the canvas groups above); Press() always runs.
    bool interactable = true;

    // An id for RemoveListener, never 0; an empty function is refused with 0.
    int AddListener(Listener listener);
    // False if no listener has that id (already removed, or never added here).
    bool RemoveListener(int id);
    void RemoveAllListeners();
    std::size_t ListenerCount() const { return listeners_.size(); }

    // Runs the listeners as a tap would, whether or not the button is interactable.
    void Press();

    // Whether a tap can press it now: interactable, every canvas group above allows it, and the
    // component is enabled on a node active in the live scene.
    bool IsInteractableInHierarchy() const;

private:
    struct Entry {
        int id;
        std::shared_ptr<const Listener> fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
