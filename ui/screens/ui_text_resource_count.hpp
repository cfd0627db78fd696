#pragma once
// A label showing a resource total (the money), re-read from the money counter at every change.
#include "core/save/resource_types.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Text;
}

namespace Quarrix {

class ResourceManager;

class UITextResourceCount : public engine::Component {
public:
    ResourceType type = ResourceType::Money;
    engine::Ref<engine::Text> textMesh;
    engine::Ref<Quarrix::ResourceManager> resourceManager;

    // A negative total leaves the text as it was.
    void UpdateText();
    // The amount the event carries is not trusted: the total is read again.
    void OnResourcePartValueChanged(ResourceType changedType, MoneySource source, int count);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

}  // namespace Quarrix
