/*
 * Builds themed controls out of engine objects and components. Element is the base of them all: it
 * makes an object that fills its parent, and the other builders then give it a fixed size or
 * insets through RectOf and add images, labels and the control component. A composite control is
 * wired last, when its component is told which child graphics and rectangles it works with.
 * Controls with a fixed size start in the middle of their parent, so the caller places them
 * afterwards. AddShowHideAnimation supplies the two animator states that ShowHidable plays and
 * waits for.
 */
#include "ui/ui_factory.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/world.h"
#include "ui/play_sound_on_button_click.h"
#include "ui/ui_theme.h"

using Engine::Rgba;
using Engine::Vec2;

Engine::GameObject* UiFactory::Element(Engine::World& world, Engine::GameObject* parent,
                                       const std::string& name) {
    Engine::GameObject* object = world.CreateObject(name, parent);
    object->AddComponent<Engine::RectTransform>()->Stretch();
    return object;
}

// The result of the lookup is dereferenced untested, so the object must have a rectangle; those
// made by Element do.
Engine::RectTransform& UiFactory::RectOf(Engine::GameObject& object) {
    return *Engine::RectTransform::Of(object);
}

Engine::Image* UiFactory::Dim(Engine::GameObject& parent, Rgba color) {
    auto* image = Element(parent.GetWorld(), &parent, "Dim")->AddComponent<Engine::Image>();
    image->color = color;
    return image;
}

Engine::Image* UiFactory::Window(Engine::GameObject& parent, const std::string& name, Vec2 size) {
    Engine::GameObject* object = Element(parent.GetWorld(), &parent, name);
    RectOf(*object).Place({0.5f, 0.5f}, {0, 0}, size);
    auto* image = object->AddComponent<Engine::Image>();
    image->gradient = true;
    image->topColor = UiTheme::PANEL_TOP;
    image->bottomColor = UiTheme::PANEL_BOTTOM;
    image->cornerRadius = UiTheme::PANEL_RADIUS;
    image->borderWidth = 3;
    image->borderColor = UiTheme::RIM;
    image->shadowColor = UiTheme::SHADOW;
    image->shadowOffset = {0, 12};
    image->shadowSoftness = 34;
    return image;
}

Engine::Text* UiFactory::Label(Engine::GameObject& parent, const std::string& name, const std::string& text,
                               float size, Rgba color, Engine::TextAlign align, bool bold) {
    auto* label = Element(parent.GetWorld(), &parent, name)->AddComponent<Engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = align;
    label->bold = bold;
    return label;
}

Engine::Button* UiFactory::Button(Engine::GameObject& parent, const std::string& name,
                                  const std::string& label, Vec2 size) {
    Engine::GameObject* object = Element(parent.GetWorld(), &parent, name);
    RectOf(*object).Place({0.5f, 0.5f}, {0, 0}, size);
    auto* face = object->AddComponent<Engine::Image>();
    face->gradient = true;
    face->topColor = UiTheme::BUTTON_TOP;
    face->cornerRadius = UiTheme::BUTTON_RADIUS;
    face->borderWidth = 1.5f;
    face->borderColor = Rgba{1, 0.95f, 0.75f, 0.9f};
    face->shadowColor = Rgba{0, 0, 0, 0.45f};
    face->shadowOffset = {0, 5};
    face->shadowSoftness = 12;
    // The face's own colour is a tint over the gold (white: full gold).
    face->bottomColor = UiTheme::BUTTON_BOTTOM;
    auto* button = object->AddComponent<Engine::Button>();
    button->SetTargetGraphic(face);
    object->AddComponent<PlaySoundOnButtonClick>();
    // The caption grows with the button's height up to 24: a height of 56 gives 23.52, and from
    // about 57.2 upwards the cap applies. With wrapping off, a long caption stays on one line, so
    // the width must suit the text.
    auto* text = Label(*object, "Text", label, std::min(24.0f, size.y * 0.42f), UiTheme::BUTTON_TEXT,
                       Engine::TextAlign::Center, true);
    text->wrap = false;
    return button;
}

Engine::Toggle* UiFactory::Toggle(Engine::GameObject& parent, const std::string& name,
                                  const std::string& label) {
    Engine::GameObject* object = Element(parent.GetWorld(), &parent, name);
    RectOf(*object).Place({0.5f, 0.5f}, {0, 0}, {220, 44});
    auto* hit = object->AddComponent<Engine::Image>();
    hit->color = Rgba{0, 0, 0, 0};  // catches the pointer over the whole row
    Engine::GameObject* box = Element(parent.GetWorld(), object, "Background");
    RectOf(*box).Place({0, 0.5f}, {0, 0}, {40, 40});
    auto* boxImage = box->AddComponent<Engine::Image>();
    boxImage->color = UiTheme::FIELD;
    boxImage->cornerRadius = 10;
    boxImage->borderWidth = 2;
    boxImage->borderColor = UiTheme::RIM;
    Engine::GameObject* check = Element(parent.GetWorld(), box, "Checkmark");
    // Insets of 9 on each side leave a 22 by 22 mark inside the 40 by 40 box.
    RectOf(*check).Stretch(9, 9, 9, 9);
    auto* checkImage = check->AddComponent<Engine::Image>();
    checkImage->gradient = true;
    checkImage->topColor = UiTheme::BUTTON_TOP;
    checkImage->bottomColor = UiTheme::BUTTON_BOTTOM;
    checkImage->cornerRadius = 5;
    auto* text = Label(*object, "Label", label, 22, UiTheme::BODY, Engine::TextAlign::Left);
    // The label starts 54 from the left edge: 40 for the box and a gap of 14. Change it together
    // with the box size.
    RectOf(text->GetGameObject()).Stretch(54, 0, 0, 0);
    auto* toggle = object->AddComponent<Engine::Toggle>();
    toggle->SetTargetGraphic(boxImage);
    toggle->graphic = Engine::HandleOf<Engine::Graphic>(checkImage);
    // Starts hidden so that a new toggle looks unchecked. The image is disabled rather than its
    // object, and the toggle holds this same image as its graphic.
    checkImage->SetEnabled(false);
    return toggle;
}

Engine::Slider* UiFactory::Slider(Engine::GameObject& parent, const std::string& name, Vec2 size) {
    Engine::GameObject* object = Element(parent.GetWorld(), &parent, name);
    RectOf(*object).Place({0.5f, 0.5f}, {0, 0}, size);
    // Invisible, but gives the pointer the slider's full size to hit rather than just the thin
    // track and the knob.
    auto* hit = object->AddComponent<Engine::Image>();
    hit->color = Rgba{0, 0, 0, 0};
    Engine::GameObject* track = Element(parent.GetWorld(), object, "Background");
    // Place sets a point anchor and a width of 0; spreading the anchors from 0 to 1 across then
    // makes the track as wide as the slider. A slider 300 wide gets a track of 300 by 12. Both
    // anchors are needed: with the left one alone moved, the track would span half the width.
    RectOf(*track).Place({0.5f, 0.5f}, {0, 0}, {0, 12}).anchorMin = {0, 0.5f};
    RectOf(*track).anchorMax = {1, 0.5f};
    auto* trackImage = track->AddComponent<Engine::Image>();
    trackImage->color = UiTheme::FIELD;
    trackImage->cornerRadius = 6;
    trackImage->borderWidth = 1;
    trackImage->borderColor = Rgba{1, 1, 1, 0.15f};
    Engine::GameObject* fill = Element(parent.GetWorld(), track, "Fill");
    auto* fillImage = fill->AddComponent<Engine::Image>();
    fillImage->gradient = true;
    fillImage->topColor = UiTheme::BUTTON_TOP;
    fillImage->bottomColor = UiTheme::BUTTON_BOTTOM;
    fillImage->cornerRadius = 6;
    Engine::GameObject* handleArea = Element(parent.GetWorld(), object, "Handle Slide Area");
    Engine::GameObject* handle = Element(parent.GetWorld(), handleArea, "Handle");
    // The pivot is the knob's centre, so at the left end it reaches from 15 before the slider's
    // edge to 15 after it. The corner radius below is half the size of 30, which makes the knob
    // round; change the two together.
    RectOf(*handle).Place({0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30});
    auto* knob = handle->AddComponent<Engine::Image>();
    knob->gradient = true;
    knob->topColor = Rgba{1, 0.98f, 0.92f, 1};
    knob->bottomColor = Rgba{0.86f, 0.80f, 0.66f, 1};
    knob->cornerRadius = 15;
    knob->borderWidth = 2;
    knob->borderColor = UiTheme::RIM;
    knob->shadowColor = Rgba{0, 0, 0, 0.5f};
    knob->shadowOffset = {0, 3};
    knob->shadowSoftness = 8;
    auto* slider = object->AddComponent<Engine::Slider>();
    slider->SetTargetGraphic(knob);
    slider->fillRect = Engine::HandleOf(&RectOf(*fill));
    slider->handleRect = Engine::HandleOf(&RectOf(*handle));
    return slider;
}

Engine::InputField* UiFactory::InputField(Engine::GameObject& parent, const std::string& name,
                                          const std::string& placeholder, Vec2 size, bool password) {
    Engine::GameObject* object = Element(parent.GetWorld(), &parent, name);
    RectOf(*object).Place({0.5f, 0.5f}, {0, 0}, size);
    auto* background = object->AddComponent<Engine::Image>();
    background->color = UiTheme::FIELD;
    background->cornerRadius = 12;
    background->borderWidth = 1.5f;
    background->borderColor = Rgba{0.831f, 0.686f, 0.216f, 0.7f};
    auto* hint = Label(*object, "Placeholder", placeholder, 21, UiTheme::BODY.WithAlpha(0.45f),
                       Engine::TextAlign::Left);
    // The hint and the typed text have the same insets, so the text appears exactly where the hint
    // stood. A field 300 wide leaves 268 for either.
    RectOf(hint->GetGameObject()).Stretch(16, 0, 16, 0);
    hint->wrap = false;
    auto* text = Label(*object, "Text", "", 21, UiTheme::BODY, Engine::TextAlign::Left);
    RectOf(text->GetGameObject()).Stretch(16, 0, 16, 0);
    auto* field = object->AddComponent<Engine::InputField>();
    field->SetTargetGraphic(background);
    field->textComponent = Engine::HandleOf(text);
    field->placeholder = Engine::HandleOf(hint);
    field->caretColor = UiTheme::TITLE;
    field->selectionColor = UiTheme::RIM.WithAlpha(0.5f);
    field->contentType =
        password ? Engine::InputField::ContentType::Password : Engine::InputField::ContentType::Standard;
    return field;
}

namespace {
// Expects t from 0 to 1 and starts at 0 and ends at 1, but overshoots on the way: the peak is
// about 1.1 near t = 0.58. That overshoot gives the window its pop.
float EaseOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}
}  // namespace

// A canvas group already on the panel is reused, but an animator is added on each call, so call
// this once per panel. The states capture handles instead of pointers and skip a group or window
// that no longer exists.
Engine::Animator* UiFactory::AddShowHideAnimation(Engine::GameObject& panel, Engine::RectTransform* window) {
    auto* group = panel.GetComponent<Engine::CanvasGroup>();
    if (!group)
        group = panel.AddComponent<Engine::CanvasGroup>();
    auto* animator = panel.AddComponent<Engine::Animator>();
    auto groupHandle = Engine::HandleOf(group);
    auto windowHandle = Engine::HandleOf(window);
    // The state names must match the strings ShowHidable hashes, or its wait would not see the
    // state it looks for and the show or hide would not complete.
    animator->AddState("Show", 0.24f, [groupHandle, windowHandle](Engine::GameObject&, float t) {
        if (auto* g = groupHandle.Get()) {
            // Full opacity comes at t = 0.625, which is 0.15 of the 0.24 seconds, so the end of
            // the pop is seen on an opaque window.
            g->alpha = std::min(1.0f, t * 1.6f);
            // Undoes what the hide animation set; without it a panel shown again would go on
            // ignoring clicks.
            g->interactable = true;
        }
        if (auto* w = windowHandle.Get()) {
            // Goes from 0.86 to 1; at the peak of the easing the scale is about 0.86 + 0.14 * 1.1
            // = 1.014.
            const float s = 0.86f + 0.14f * EaseOutBack(t);
            w->localScale = {s, s};
        }
    });
    // Starts from full opacity and full size whatever the panel looked like before. Halfway
    // through, the opacity is 0.5 and the scale 0.96; at the end they are 0 and 0.92, and the next
    // show animation sets both anew.
    animator->AddState("Hide", 0.16f, [groupHandle, windowHandle](Engine::GameObject&, float t) {
        if (auto* g = groupHandle.Get()) {
            g->alpha = 1 - t;
            g->interactable = false;
        }
        if (auto* w = windowHandle.Get()) {
            const float s = 1 - 0.08f * t;
            w->localScale = {s, s};
        }
    });
    animator->defaultState = "Show";
    return animator;
}
