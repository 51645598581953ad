/*
 * Checks text lookup by key and language, including placeholder filling, line break conversion and
 * the events raised by a language change. Every test works on one shared manager instance, which
 * the fixture resets and loads with the project's real text document before each test and resets
 * again afterwards. Some tests then replace that document with a small one, or a malformed one, to
 * reach a particular case.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "managers/LocalizationManager.h"

using tristate::EventCallback;
using tristate::LocalizationManager;
using Json = LocalizationManager::Json;

namespace {

// The path's root is set at build time. A missing file leaves the text empty, which the parser
// rejects by throwing, so the test fails in set-up and not later on a wrong text.
Json sampleDocument() {
    std::ifstream in(std::string(TRISTATE_SOURCE_DIR) + "/assets-src/assets/localization.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogEcho(false);
        // The instance outlives a single test, so the reset comes before loading; otherwise the
        // language, texts or listeners of an earlier test could still be in place.
        LocalizationManager::resetStatics();
        loc().setData(sampleDocument(), LocalizationManager::LANGUAGE_EN);
    }
    void TearDown() override {
        LocalizationManager::resetStatics();
        engine::setLogEcho(true);
    }
    static LocalizationManager& loc() { return LocalizationManager::getInctance(); }
};

}  // namespace

TEST_F(LocalizationTest, KeysArePlainCaseInsensitiveAndMissingOnesFallBackToTheKey) {
    EXPECT_EQ(loc().getText("level_text"), "Level");
    EXPECT_EQ(loc().getText("LEVEL_TEXT"), "Level");
    EXPECT_EQ(loc().getText("Level_Text"), "Level");
    // The fallback is the lower-cased key, not the key as the caller wrote it.
    EXPECT_EQ(loc().getText("No_Such_Key"), "no_such_key");
    // The key holds a backslash and an n as two characters; the fallback passes through the same
    // line break conversion as a found text.
    EXPECT_EQ(loc().getText("Two\\nLines"), "two\nlines");
}

TEST_F(LocalizationTest, PlaceholdersAndLineBreaks) {
    EXPECT_EQ(loc().getText("collect_small_light", 7), "Rescue 7 fireflies");
    EXPECT_EQ(loc().getText("coming_soon"), "COMING \nSOON");
    EXPECT_EQ(loc().getText("version"), "ver. {0}");  // no argument: placeholder stays
    EXPECT_EQ(loc().getText("version", "1.0.0", "ignored"), "ver. 1.0.0");
    EXPECT_EQ(loc().getText("version", 2.5), "ver. 2.5");
    EXPECT_EQ(loc().getText("version", "a\\nb"), "ver. a\nb");  // inserted text is converted too

    Json doc = Json::parse(R"({"twice": {"en": "{0}+{0}={1}"}})");
    loc().setData(doc, "en");
    // The first {0} takes 1 and {1} takes 2, while the second {0} stays as it is.
    EXPECT_EQ(loc().getText("twice", 1, 2), "1+{0}=2");  // one occurrence per placeholder
    EXPECT_EQ(loc().getTextByLanguage("twice", "en", 3), "3+{0}={1}");
    // Unlike getText, this lookup neither lowers the key nor returns it when nothing is found; an
    // absent language gives an empty text as well.
    EXPECT_EQ(loc().getTextByLanguage("TWICE", "en"), "");  // exact key, no fallback
    EXPECT_EQ(loc().getTextByLanguage("twice", "ru"), "");
}

TEST_F(LocalizationTest, EveryKeyHasEnglishAndRussianTexts) {
    const Json doc = sampleDocument();
    // The loop further down only sees keys that exist, so a key removed from the document would go
    // unnoticed without this fixed list.
    for (const char* key : {"level_text", "lose_title", "awesome", "collect_3_atoms", "collect_small_light", "rate_us_title",
                            "version", "about_as_eula", "about_as_p_policy", "about_us_menu_description", "coming_soon",
                            "more_pelzo_games", "notifications_came_back", "no_blocker_window_title"})
        ASSERT_TRUE(doc.contains(key)) << key;
    for (const auto& [key, texts] : doc.items()) {
        EXPECT_TRUE(texts.contains("en") && texts["en"].is_string()) << key;
        EXPECT_TRUE(texts.contains("ru") && texts["ru"].is_string()) << key;
    }
    // Switching needs no new setData call: the loaded document keeps the texts of all its
    // languages.
    loc().setLanguage(LocalizationManager::LANGUAGE_RU);
    EXPECT_EQ(loc().getText("level_text"), "Уровень");
}

TEST_F(LocalizationTest, EventsAndBadDocuments) {
    std::vector<std::string> events;
    loc().addEventListener(LocalizationManager::UPDATE, EventCallback([&] { events.push_back("update"); }));
    loc().addEventListener(LocalizationManager::CHANGE_LANGUAGE, EventCallback([&] { events.push_back("change"); }));
    loc().setLanguage("ru");
    // One language change raises both events, "change" ahead of "update".
    EXPECT_EQ(events, (std::vector<std::string>{"change", "update"}));

    engine::LogCapture log;
    loc().setData(Json::array({1, 2}), "en");
    EXPECT_TRUE(log.contains("not an object"));
    // The refused array also displaces the earlier texts, so a key that was known before now falls
    // back to itself.
    EXPECT_EQ(loc().getText("level_text"), "level_text");
    // A text that is not a string, and an entry that is not an object of languages, are both
    // treated as missing.
    loc().setData(Json::parse(R"({"k": {"en": 5}, "j": "flat"})"), "en");
    EXPECT_EQ(loc().getText("k"), "k");
    EXPECT_EQ(loc().getText("j"), "j");
}
