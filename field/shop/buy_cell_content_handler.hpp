#pragma once
// Places a bought car: a level-0 car worth the price paid, in the first free open cell.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Template;
}

namespace Quarrix::Roadsiege {

class DragCellsManager;

class BuyCellContentHandler : public engine::Component {
public:
    // The car template; its root carries the BaseCellContent.
    const engine::Template* spawnerPrefab = nullptr;
    engine::Ref<Roadsiege::DragCellsManager> dragCellsManager;

    void OnBuyCellContent(int cost);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quarrix::Roadsiege
