/*
 * Turns a view model into a filled pop-up. SetMViewModel writes the texts, matches the model's
 * buttons to the scene's slots by position and lets ArrangeButtons centre those in use.
 * ShowAsConfirm builds a two-button model, applies it and then shows the panel. The slots are
 * reused from one model to the next, so each is reset before it is bound.
 */
#include "ui/pop_up_panel.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

// White is the neutral tint: the button keeps its own gold.
const Engine::Rgba PopUpPanel::ViewModel::Button::POSITIVE_COLOR{1, 1, 1, 1};
// A copper tint over the gold: the other choice stands apart yet looks as pressable, never greyed
// out like a disabled button.
const Engine::Rgba PopUpPanel::ViewModel::Button::NEGATIVE_COLOR{1, 0.74f, 0.6f, 1};
const Engine::Rgba PopUpPanel::ViewModel::Button::NORMAL_COLOR{1, 1, 1, 1};

void PopUpPanel::SetParts(Engine::Text* titleTxt, Engine::Text* messageTxt,
                          std::vector<Engine::Button*> buttons) {
    _titleTxt = Engine::HandleOf(titleTxt);
    _messageTxt = Engine::HandleOf(messageTxt);
    // A second call replaces the slots rather than adding to them.
    _buttons.clear();
    for (auto* b : buttons)
        _buttons.push_back(Engine::HandleOf(b));
}

void PopUpPanel::SetMViewModel(ViewModel viewModel) {
    if (auto* t = _titleTxt.Get())
        t->text = viewModel.Title;
    if (auto* t = _messageTxt.Get())
        t->text = viewModel.Message;
    // Goes by slot, not by model button: with two slots and three buttons in the model, the third
    // is not shown.
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        Engine::Button* button = _buttons[i].Get();
        if (!button)
            continue;
        const bool used = i < viewModel.Buttons.size();
        button->GetGameObject().SetActive(used);
        // Done before the test for use, so that a slot now hidden does not keep the last model's
        // action either.
        button->onClick.RemoveAllListeners();
        if (!used)
            continue;
        const auto& model = viewModel.Buttons[i];
        if (auto* background = button->GetGameObject().GetComponent<Engine::Image>())
            background->color = model.Color;
        if (auto* label = button->GetGameObject().GetComponentInChildren<Engine::Text>(true))
            label->text = model.Title;
        // The action is copied into the listener, which therefore does not depend on the model. A
        // button with no action just closes the pop-up.
        button->onClick.AddListener([this, action = model.Action] {
            if (action)
                action();
            Hide(true, nullptr);
        });
    }
    // Moved only now, because the loop above still reads the model.
    _mViewModel = std::move(viewModel);
    // Has to follow the loop, since it picks the buttons by their active state.
    ArrangeButtons();
}

void PopUpPanel::ArrangeButtons() {
    // The buttons in use share the row, centred, in display order.
    std::vector<Engine::RectTransform*> used;
    for (auto& b : _buttons)
        if (b && b->GetGameObject().ActiveSelf())
            if (auto* rect = Engine::RectTransform::Of(b->GetGameObject()))
                used.push_back(rect);
    const float gap = 24;
    // Starting at minus one gap makes up for the gap added after the last button. Two buttons 200
    // wide give -24 + 224 + 224 = 424, so the row starts at -212 and the centres fall at -112 and
    // 112.
    float total = -gap;
    for (auto* r : used)
        total += r->sizeDelta.x + gap;
    float x = -total / 2;
    for (auto* r : used) {
        // Anchors and pivot go to the middle so that x counts from the parent's centre to the
        // button's own. The y position is left as the scene set it.
        r->anchorMin = r->anchorMax = {0.5f, 0.5f};
        r->pivot = {0.5f, 0.5f};
        r->anchoredPosition.x = x + r->sizeDelta.x / 2;
        x += r->sizeDelta.x + gap;
    }
}

void PopUpPanel::ShowAsConfirm(const std::string& title, const std::string& message,
                               std::function<void(bool)> complete, bool invertPositive) {
    using B = ViewModel::Button;
    ViewModel model;
    model.Title = title;
    model.Message = message;
    // invertPositive swaps the two colours only; the order and the answers stay. It suits a
    // question where No is the choice to favour.
    model.Buttons.push_back(B{"No",
                              [complete] {
                                  if (complete)
                                      complete(false);
                              },
                              invertPositive ? B::POSITIVE_COLOR : B::NEGATIVE_COLOR});
    model.Buttons.push_back(B{"Yes",
                              [complete] {
                                  if (complete)
                                      complete(true);
                              },
                              invertPositive ? B::NEGATIVE_COLOR : B::POSITIVE_COLOR});
    // The content goes in first, so the panel never opens with the last question's text.
    SetMViewModel(std::move(model));
    Show(true, nullptr);
}
