#pragma once
// The loss trigger at the player's end of a column: the first enemy fighter to reach it loses the
// column (and so the level); it then switches itself off, so a column is lost once.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class Column;

class EnemyColumsFinishTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;

private:
    engine::Ref<Column> parentRow;  // the nearest column above
};

}  // namespace Quarrix::Roadsiege
