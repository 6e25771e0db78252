/*
 * Checks the string tables and the text sources that look them up, from the JSON files to the
 * labels on screen. One test compares every packaged table with the English one; the next ones
 * feed small or broken tables to a source and read its log to see how it falls back to English.
 * The later tests install a source in a World, where Text components keep their English source
 * text and look up what to show, and run LanguageManager through two worlds that share one
 * preference file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/fixed_text_source.h"
#include "platform/localisation/packaged_text_source.h"
#include "ui/language_manager.h"

namespace {

using Localisation::Language;

// The macro has to be defined by the build. The tables are read from that folder, so a changed
// table is tested without being packaged first.
const std::filesystem::path STRINGS = std::filesystem::path(TAVRIN_SOURCE_ASSETS) / "strings";

// Parses with exceptions off: a file that is absent or malformed gives a discarded value, for
// which is_object() is false. Callers must check that before they use the table.
nlohmann::json ReadTable(Language language) {
    std::ifstream in(STRINGS / (Localisation::TableStem(language) + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

// Counts the slot {0} and no other: "Day {0}" gives 1, and "{0} is Invited to {1} Table" gives 1
// as well. Each search starts one past the last match, so it cannot find the same one again.
int Placeholders(const std::string& text) {
    int count = 0;
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + 1))
        ++count;
    return count;
}

// Every packaged table holds exactly the English sources, each with a text that keeps its
// number slot; the English table maps each source to itself.
TEST(StringTables, EveryLanguageHasEveryEnglishTextAndKeepsItsSlots) {
    const nlohmann::json english = ReadTable(Language::English);
    // An empty or unreadable English table would leave the loops below with nothing to compare,
    // and the test would pass without checking anything.
    ASSERT_TRUE(english.is_object() && !english.empty());
    for (const auto& [source, text] : english.items())
        EXPECT_EQ(text, source) << "the English table's texts are its keys";
    for (Language language : Localisation::ALL_LANGUAGES) {
        SCOPED_TRACE(Localisation::LanguageName(language));
        const nlohmann::json table = ReadTable(language);
        ASSERT_TRUE(table.is_object());
        for (const auto& [source, unused] : english.items()) {
            // Has to stop the test rather than just record a failure: reading an absent key from a
            // const JSON object is undefined.
            ASSERT_TRUE(table.contains(source)) << "missing: " << source;
            const auto& text = table[source];
            // The type is checked before get, and before the call below converts the value to a
            // string, because either would throw on a value that is not a string.
            ASSERT_TRUE(text.is_string() && !text.get<std::string>().empty()) << source;
            EXPECT_EQ(Placeholders(text), Placeholders(source)) << source;
        }
        // The reverse direction. Together with the loop above it makes the two sets of keys equal,
        // so a text dropped from the English table has to go from the others too.
        for (const auto& [source, unused] : table.items())
            EXPECT_TRUE(english.contains(source)) << "no English source for: " << source;
    }
}

TEST(TableTextSource, AMissingTextShowsInEnglishWithOneLogLine) {
    // Italian lacks "Play" on purpose. Asking for it twice must log once, and a text that the
    // English table does not hold either must not be logged at all, so one line is expected in
    // total.
    Localisation::FixedTextSource source({{Language::English, R"({"Close": "Close", "Play": "Play"})"},
                                          {Language::Italian, R"({"Close": "Chiudi"})"}});
    EXPECT_EQ(source.Text("Close"), "Close");
    source.SetCurrentLanguage(Language::Italian);
    EXPECT_EQ(source.Text("Close"), "Chiudi");
    EXPECT_EQ(source.Text("Play"), "Play");
    EXPECT_EQ(source.Text("Play"), "Play");
    // Names and servers' messages are not the game's texts: shown as they are, nothing logged.
    EXPECT_EQ(source.Text("Sam Tourist"), "Sam Tourist");
    ASSERT_EQ(source.LogLines().size(), 1u);
    EXPECT_EQ(source.LogLines()[0], "no Italian text for \"Play\"; showing the English one");
}

TEST(TableTextSource, AMissingOrBrokenTableShowsEnglish) {
    // Two kinds of failure in one source: Japanese has no table at all, and the Chinese one is not
    // valid JSON. Neither may stop the source from being built or from showing English.
    Localisation::FixedTextSource source(
        {{Language::English, R"({"Close": "Close"})"}, {Language::Chinese, "{ not json"}});
    source.SetCurrentLanguage(Language::Japanese);
    EXPECT_EQ(source.Text("Close"), "Close");
    source.SetCurrentLanguage(Language::Chinese);
    EXPECT_EQ(source.Text("Close"), "Close");
    ASSERT_GE(source.LogLines().size(), 2u);
    EXPECT_EQ(source.LogLines()[0], "no Japanese string table; its texts show in English");
    EXPECT_EQ(source.LogLines()[2],
              "the Chinese string table is not a JSON object; its texts show in English");
}

TEST(PackagedTextSource, AFolderWithoutTheLanguagesFileFallsBackToEnglishWithALogLine) {
    // The random number keeps test runs that happen at the same time out of each other's folders.
    const auto folder =
        std::filesystem::temp_directory_path() / ("tavrin-strings-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    // Only the English file is copied, so the switch to Italian finds a folder that exists but has
    // no table for that language.
    std::filesystem::copy_file(STRINGS / "en.json", folder / "en.json");
    Engine::World world;
    // The log has to keep its lines for Contains to find the message below; quiet mode does not
    // stop them from being kept.
    world.GetLog().KeepHistory(10);
    world.GetLog().SetQuiet(true);
    auto source = Localisation::PackagedTextSource::Make(world, folder);
    source->SetCurrentLanguage(Language::Italian);
    EXPECT_EQ(source->Text("Close"), "Close");
    EXPECT_TRUE(world.GetLog().Contains("no Italian string table; its texts show in English"));
    // The checks above are EXPECTs, which do not end the test, so the folder is removed even when
    // one of them fails.
    std::filesystem::remove_all(folder);
}

TEST(TextSource, ChangingTheLanguageRaisesTheEventOnceAndRelabelsTexts) {
    Engine::World world;
    Engine::World::Scope scope(world);
    auto source = std::make_shared<Localisation::FixedTextSource>(std::map<Language, std::string>{
        {Language::English, R"({"Close": "Close"})"}, {Language::Japanese, R"({"Close": "閉じる"})"}});
    Localisation::TextSource::Install(world, source);
    int changes = 0;
    auto subscription = source->LanguageChanged().Subscribe([&](Language) { ++changes; });
    auto* label = world.CreateObject("Label")->AddComponent<Engine::Text>();
    label->text = "Close";
    auto* typed = world.CreateObject("Typed")->AddComponent<Engine::Text>();
    typed->text = "Close";
    // For text that a player typed: it is shown as it stands, even when it happens to equal a key
    // of the table.
    typed->localise = false;
    source->SetCurrentLanguage(Language::Japanese);
    // The language is already Japanese, so this second call must not raise the event again.
    source->SetCurrentLanguage(Language::Japanese);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(label->Shown(), "閉じる");
    EXPECT_EQ(typed->Shown(), "Close");
    // This pattern is in neither table, so it is shown as it is, but its slot is still filled.
    EXPECT_EQ(Localisation::LocalisedFormat(world, "You won {0}", "300"), "You won 300");
    // The label can return to English because its text still holds the source "Close"; the
    // translation was only looked up for showing.
    source->SetCurrentLanguage(Language::English);
    EXPECT_EQ(label->Shown(), "Close");
}

// A text with values shows its pattern in the language of the moment, without being set again.
TEST(TextSource, AFormattedTextFollowsALanguageChangeAtOnce) {
    Engine::World world;
    Engine::World::Scope scope(world);
    auto source = std::make_shared<Localisation::FixedTextSource>(std::map<Language, std::string>{
        {Language::English,
         R"({"Day {0}": "Day {0}", "{0} is Invited to {1} Table": "{0} is Invited to {1} Table",
                                "Total {0}": "Total {0}"})"},
        {Language::Chinese,
         R"({"Day {0}": "第{0}天", "{0} is Invited to {1} Table": "{0} 邀请你加入 {1} 牌桌"})"}});
    Localisation::TextSource::Install(world, source);
    auto* day = world.CreateObject("Day")->AddComponent<Engine::Text>();
    // The label gets the pattern and its values together, not a finished sentence, which is what
    // allows the pattern to be translated again later.
    day->text = Localisation::FormattedSource("Day {0}", "3");
    auto* invitation = world.CreateObject("Invitation")->AddComponent<Engine::Text>();
    // The first value contains something that looks like a slot. Filling the slots one after
    // another over the whole text would turn "Ann {1}" into "Ann Gold".
    invitation->text = Localisation::FormattedSource("{0} is Invited to {1} Table",
                                                     std::vector<std::string>{"Ann {1}", "Gold"});
    auto* missing = world.CreateObject("Missing")->AddComponent<Engine::Text>();
    // The Chinese table has no such pattern, so after the switch the English one is used, with its
    // value still filled in.
    missing->text = Localisation::FormattedSource("Total {0}", "15");
    EXPECT_EQ(day->Shown(), "Day 3");
    EXPECT_EQ(invitation->Shown(), "Ann {1} is Invited to Gold Table") << "a value is not a pattern";

    // No frame is ticked and no text is set again before the checks, so Shown has to use the
    // current language at each call.
    source->SetCurrentLanguage(Language::Chinese);
    EXPECT_EQ(day->Shown(), "第3天");
    EXPECT_EQ(invitation->Shown(), "Ann {1} 邀请你加入 Gold 牌桌");
    EXPECT_EQ(missing->Shown(), "Total 15");
}

// Each block stands for one run of the program. The first world is destroyed before the second
// opens the same preference file, so the choice can reach the second run through the file alone.
TEST(LanguageManager, TheChosenLanguageIsKeptForTheNextRun) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tavrin-lang-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    {
        Engine::World world;
        world.GetLog().SetQuiet(true);
        // Set before Restore, which looks in the preferences for the saved choice.
        world.SetPrefs(std::make_unique<Engine::PreferenceStore>(dir / "prefs.json", world.GetLog()));
        // Nothing is saved yet, so English is chosen. Restore also provides the world's
        // TextSource: the next line fetches it and nothing else here has installed one.
        LanguageManager::Restore(world);
        EXPECT_EQ(world.GetService<Localisation::TextSource>()->CurrentLanguage(), Language::English);
        // Switches the language at once and saves it as well: the next line reads the new text,
        // and the second block finds the choice.
        world.CreateObject("Settings")->AddComponent<LanguageManager>()->SetJapanese();
        EXPECT_EQ(Localisation::Localised(world, "Close"), "閉じる");
    }
    {
        Engine::World world;
        world.GetLog().SetQuiet(true);
        world.SetPrefs(std::make_unique<Engine::PreferenceStore>(dir / "prefs.json", world.GetLog()));
        // The choice is stored as the language's name and is read here before Restore, so it can
        // only come from the first run.
        EXPECT_EQ(world.Prefs().GetString(LanguageManager::LANGUAGE), "Japanese");
        LanguageManager::Restore(world);
        EXPECT_EQ(world.GetService<Localisation::TextSource>()->CurrentLanguage(), Language::Japanese);
        // A name from the command line wins, and is kept in its turn.
        LanguageManager::Restore(world, "Italian");
        EXPECT_EQ(Localisation::Localised(world, "Close"), "Chiudi");
        EXPECT_EQ(world.Prefs().GetString(LanguageManager::LANGUAGE), "Italian");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
