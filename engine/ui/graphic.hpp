#pragma once
// Drawable interface widgets. Each sits on a node with a UIRect; a graphic that is a raycast target
// catches taps inside its rectangle, so nothing below it in the stacking order gets them.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Graphic : public Component {
public:
    Vec4 color{1.f};
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string sprite) : sprite(std::move(sprite)) {}

    std::string sprite;  // the picture's name; empty draws a plain rectangle

    float FillAmount() const { return fillAmount_; }
    // Kept within [0, 1]: a tween that overshoots does not leave the bar over-full.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.f;
};

enum class TextAlign { Left, Center, Right };

// Labels are decoration by default: a tap on a label goes to whatever lies below it (usually its
// button), unless the label is made a raycast target.
//
// A label with a UIRect is set inside its rectangle (aligned as told, centred vertically); one
// without is centred on its node. Sizes are in screen pixels, times the node's scale.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string text) : Text() { this->text = std::move(text); }
    Text(std::string text, float fontSize) : Text(std::move(text)) { this->fontSize = fontSize; }

    std::string text;
    float fontSize = 40.f;  // the line height in pixels, from the tallest ascender to the lowest descender
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    Vec4 outlineColor{0.f, 0.f, 0.f, 0.f};  // none while transparent
    float outlineWidth = 0.f;               // pixels
    // A text wider than its rectangle, outline included, is set smaller until it fits (a figure that
    // grows, such as money, stays in its panel); never larger than fontSize.
    bool shrinkToFit = false;
};

}  // namespace engine
