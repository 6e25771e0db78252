#pragma once
// One suggested chat line on the chat panel: a button showing the line that raises Clicked
// when tapped. Made and owned by the chat panel.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace Engine {
class Text;
}

class ChatSuggestionTileUI : public Engine::Component {
  public:
    Engine::Event<ChatSuggestionTileUI&> Clicked;

    void SetText(Engine::Text* text) { _text = Engine::HandleOf(text); }
    std::string Message() const;
    void SetMessage(const std::string& message);
    void OnPointerClick() { Clicked.Invoke(*this); }

  private:
    Engine::Handle<Engine::Text> _text;
};
