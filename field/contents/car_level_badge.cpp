/*
 * Each LateUpdate copies the car's merge level into a text and places the badge node over the
 * active skin's body. Awake finds the merge part and the skin controller on the car's node; the
 * skin and its body are looked up again every time, so a changed skin is followed without any
 * event.
 */
#include "field/contents/car_level_badge.hpp"

#include <string>

#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/graphic.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/merge/car_merge_component.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/car_move/car_move_object.hpp"

namespace Quarrix::Roadsiege {

namespace {
// Shown returns a reference, so the empty case needs a string that outlives the call.
const std::string kNone;
}

void CarLevelBadge::Awake() {
    skins = GetComponent<CarSkinController>();
    merge = GetComponent<CarMergeComponent>();
}

const std::string& CarLevelBadge::Shown() const {
    const engine::Text* text = label.Get();
    return text ? text->text : kNone;
}

void CarLevelBadge::LateUpdate() {
    engine::Node* node = badge.Get();
    if (!node) return;
    const CarMergeComponent* m = merge.Get();
    // -1 stands for no level. shownIndex starts at -2, so the first update differs from either
    // case and writes the text once.
    const int index = m ? m->MergeIndex() : -1;
    if (index != shownIndex) {
        shownIndex = index;
        // Merge index 0 reads "1" and index 4 reads "5".
        if (engine::Text* text = label.Get()) text->text = index >= 0 ? std::to_string(index + 1) : std::string();
    }
    // The body carries the car wherever it goes; the badge shows only while the body does.
    CarSkin* skin = skins ? skins->ActiveCarSkin() : nullptr;
    // A destroyed skin counts as no skin, which hides the badge.
    CarMoveComponent* mover = skin && !skin->IsDestroyed() ? skin->CarMoveComponent() : nullptr;
    const CarMoveObject* body = mover ? mover->CarMoveObject() : nullptr;
    const bool show = index >= 0 && body && body->GetNode()->ActiveInHierarchy();
    if (node->ActiveSelf() != show) node->SetActive(show);
    if (show) node->SetPosition(body->GetNode()->Position() + offset);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarLevelBadge> kCarLevelBadgeType{"CarLevelBadge", [](auto& t) {
    t.Field("badge", &Quarrix::Roadsiege::CarLevelBadge::badge).Required()
        .Field("label", &Quarrix::Roadsiege::CarLevelBadge::label).Required()
        .Field("offset", &Quarrix::Roadsiege::CarLevelBadge::offset);
}};
}  // namespace
