/*
 * Holds the guarded fill setter of Image and describes the widget types to the reflection registry
 * under string names.
 */
#include "engine/ui/graphic.hpp"
#include "engine/reflect/registry.hpp"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN keeps the previous fill; infinities go on to the clamp and become 0 or 1.
    if (std::isnan(amount)) return;
    fillAmount_ = glm::clamp(amount, 0.f, 1.f);
}

namespace {
// Stands before Image and Text, which inherit it: constants in one file are initialised in order
// of definition.
const reflect::ComponentType<Graphic> kGraphic{"Graphic", [](auto& t) { t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget); }};
const reflect::ComponentType<Image> kImage{"Image", [](auto& t) {
    // fillAmount is bound to the setter, so values arriving through reflection are clamped as
    // well.
    t.template Inherit<Graphic>().Field("sprite", &Image::sprite).Names("sprite").Property("fillAmount", &Image::SetFillAmount);
}};
const reflect::EnumType<TextAlign> kTextAlign{"TextAlign", {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}}};
const reflect::ComponentType<Text> kText{"Text", [](auto& t) {
    t.template Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize).Range(0.01, 1024)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("shrinkToFit", &Text::shrinkToFit);
}};
}  // namespace

}  // namespace engine
