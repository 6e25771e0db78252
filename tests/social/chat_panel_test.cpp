// The table's chat panel on its own: the suggested lines in order, a tap sends one line and closes
// the panel, a second tap during the close sends nothing more, and opening again empties the field.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "social/chat_panel.h"
#include "social/chat_suggestion_tile_ui.h"

namespace {

TEST(ChatPanelTest, SuggestionsInOrderAndATapSendsOnceAndCloses) {
    Engine::World world;
    world.GetLog().KeepHistory(50);
    world.GetLog().SetQuiet(true);
    Engine::World::Scope scope(world);
    ChatPanel* panel = BuildChatPanel(world);
    const StringGroup lines = StringGroup::ChatSuggestions();
    ASSERT_EQ(panel->Tiles().size(), lines._strings.size());
    for (std::size_t i = 0; i < lines._strings.size(); ++i)
        EXPECT_EQ(panel->Tiles()[i]->Message(), lines._strings[i]);

    auto* field = panel->GetGameObject().GetComponentInChildren<Engine::InputField>(true);
    field->SetText("left over");
    panel->Show(false, nullptr);
    EXPECT_EQ(field->GetText(), "");
    panel->Tiles()[1]->OnPointerClick();
    panel->Tiles()[2]->OnPointerClick();
    EXPECT_NE(panel->CurrentShowState(), ShowState::Show);
    const auto& history = world.GetLog().History();
    EXPECT_EQ(std::count(history.begin(), history.end(), "Chat not sent: no seat at the table"), 1);
}

}  // namespace
