/*
 * Writes whole amounts into text labels and lets the amount decide whether the bonus window is
 * visible. The window passes a positive amount on to the label it refers to.
 */
#include "ui/screens/finish_money_texts.hpp"

#include <string>

#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/graphic.hpp"

namespace Quarrix::Roadsiege {

void UIFinishMoneyText::SetText(int moneyValue) {
    if (engine::Text* text = textMesh.Get()) text->text = std::to_string(moneyValue);
}

void CrashBonusWindow::SetText(int moneyCount) {
    // Zero and negative amounts hide the window and leave its old text untouched.
    if (moneyCount <= 0) {
        GetNode()->SetActive(false);
        return;
    }
    // Needed on every positive amount: after a 0 has hidden the window, a later 250 must bring it
    // back.
    GetNode()->SetActive(true);
    if (UIFinishMoneyText* text = crashBonusText.Get()) text->SetText(moneyCount);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::UIFinishMoneyText> kUIFinishMoneyTextType{"UIFinishMoneyText", [](auto& t) {
    t.Field("textMesh", &Quarrix::Roadsiege::UIFinishMoneyText::textMesh).Required();
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::CrashBonusWindow> kCrashBonusWindowType{"CrashBonusWindow", [](auto& t) {
    t.Field("crashBonusText", &Quarrix::Roadsiege::CrashBonusWindow::crashBonusText).Required();
}};
}  // namespace
