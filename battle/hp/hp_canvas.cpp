#include "battle/hp/hp_canvas.hpp"

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void HpCanvas::Awake() {
    if (engine::Node* n = hidingObject.Get()) n->SetActive(false);
}

// The routine stops with the node; the next hit after re-activation must start a fresh one.
void HpCanvas::OnDisable() { crIsRunning = false; }

bool HpCanvas::IsVisibe() const {
    const engine::Node* n = hidingObject.Get();
    return n && n->ActiveSelf();
}

void HpCanvas::UpdateFilled(float currentValue, float maxVlue) {
    if (currentValue > 0.f) {
        showTimer = 0.f;
        if (!crIsRunning) StartRoutine(ShowWindow());
    } else if (engine::Node* n = hidingObject.Get()) {
        // A running routine keeps counting and hides the bar again when it ends.
        n->SetActive(false);
    }
    if (engine::Image* image = filledImage.Get()) image->SetFillAmount(currentValue / maxVlue);
}

engine::Routine HpCanvas::ShowWindow() {
    crIsRunning = true;
    if (engine::Node* n = hidingObject.Get()) n->SetActive(true);
    while (showTimer < showTime) {
        showTimer += GetWorld().time.deltaTime;
        co_await engine::WaitFrame{};
    }
    if (engine::Node* n = hidingObject.Get()) n->SetActive(false);
    crIsRunning = false;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::HpCanvas> kHpCanvasType{"HpCanvas", [](auto& t) {
    t.Field("hidingObject", &Quarrix::Roadsiege::HpCanvas::hidingObject)
        .Field("filledImage", &Quarrix::Roadsiege::HpCanvas::filledImage)
        .Field("showTime", &Quarrix::Roadsiege::HpCanvas::showTime).Range(0, 60);
}};
}  // namespace
