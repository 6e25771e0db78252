/*
 * Writes the player's code into a text and formats it again whenever the code, the language or the
 * text object changes, so SetText and OnEnable may come in either order.
 */
#include "social/player_code_label.h"

#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "social/messenger_manager.h"

void PlayerCodeLabel::SetText(Engine::Text* text) {
    _text = Engine::HandleOf(text);
    Show();
}

void PlayerCodeLabel::OnEnable() {
    Engine::World& world = GetWorld();
    // A code that arrived before this label was enabled has already been announced, so the stored
    // one is read here; the subscription covers later changes.
    if (MessengerManager* messenger = MessengerManager::Instance(world))
        _code = messenger->PlayerCode();
    _codeChanged = MessengerManager::PlayerCodeChanged(world).Subscribe([this](const std::string& code) {
        _code = code;
        Show();
    });
    if (auto* source = world.GetService<Localisation::TextSource>())
        _languageChanged = source->LanguageChanged().Subscribe([this](Localisation::Language) { Show(); });
    Show();
}

void PlayerCodeLabel::OnDisable() {
    _codeChanged.Reset();
    _languageChanged.Reset();
}

void PlayerCodeLabel::Show() {
    if (Engine::Text* text = _text.Get())
        text->text =
            _code.empty() ? std::string() : Localisation::LocalisedFormat(GetWorld(), "Code {0}", _code);
}
