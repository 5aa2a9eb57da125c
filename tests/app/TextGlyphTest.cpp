#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "backends/sdl/FontMetrics.h"
#include "game/battle/Monster.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "platform/TextNode.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

using platform::Language;

// Every text of the text table, in its declared order.
constexpr std::array<std::string LanguageManager::*, 74> kTextFields{
    &LanguageManager::firstPageStr1,   &LanguageManager::dataCenterStr1,  &LanguageManager::dataCenterStr2,
    &LanguageManager::dataCenterStr3,  &LanguageManager::dataCenterStr4,  &LanguageManager::dataCenterStr5,
    &LanguageManager::dataCenterStr6,  &LanguageManager::dataCenterStr7,  &LanguageManager::dataCenterStr8,
    &LanguageManager::dataCenterStr9,  &LanguageManager::dataCenterStr10, &LanguageManager::dataCenterStr11,
    &LanguageManager::dataCenterStr12, &LanguageManager::dataCenterStr13, &LanguageManager::dataCenterStr14,
    &LanguageManager::dataCenterStr15, &LanguageManager::dataCenterStr16, &LanguageManager::dataCenterStr17,
    &LanguageManager::skillStr1,       &LanguageManager::skillStr2,       &LanguageManager::skillStr3,
    &LanguageManager::skillStr4,       &LanguageManager::skillStr5,       &LanguageManager::skillStr6,
    &LanguageManager::skillStr7,       &LanguageManager::skillStr8,       &LanguageManager::skillStr9,
    &LanguageManager::skillStr10,      &LanguageManager::skillStr11,      &LanguageManager::skillStr12,
    &LanguageManager::skillStr13,      &LanguageManager::skillStr14,      &LanguageManager::skillStr15,
    &LanguageManager::skillStr16,      &LanguageManager::skillStr17,      &LanguageManager::skillStr18,
    &LanguageManager::skillStr19,      &LanguageManager::skillStr20,      &LanguageManager::itemStr1,
    &LanguageManager::itemStr2,        &LanguageManager::itemStr3,        &LanguageManager::itemStr4,
    &LanguageManager::itemStr5,        &LanguageManager::itemStr6,        &LanguageManager::itemStr7,
    &LanguageManager::itemStr8,        &LanguageManager::itemStr9,        &LanguageManager::itemStr10,
    &LanguageManager::itemStr11,       &LanguageManager::monsterStr1,     &LanguageManager::monsterStr2,
    &LanguageManager::goldChargeStr1,  &LanguageManager::goldChargeStr2,  &LanguageManager::goldChargeStr3,
    &LanguageManager::goldChargeStr4,  &LanguageManager::goldChargeStr5,  &LanguageManager::mobileAdsStr1,
    &LanguageManager::mobileAdsStr2,   &LanguageManager::levelUpCardStr1, &LanguageManager::logStr1,
    &LanguageManager::logStr2,         &LanguageManager::logStr3,         &LanguageManager::logStr4,
    &LanguageManager::logStr5,         &LanguageManager::logStr6,         &LanguageManager::logStr7,
    &LanguageManager::recapStr1,       &LanguageManager::recapStr2,       &LanguageManager::recapStr3,
    &LanguageManager::recapStr4,       &LanguageManager::recapStr5,       &LanguageManager::recapStr6,
    &LanguageManager::recapStr7,       &LanguageManager::recapStr8,
};

// Turns the code points into text for failure messages, each followed by a space: 0xE000 becomes
// "U+E000 ". An empty list gives an empty string, which the ASCII test relies on.
std::string codePoints(const std::vector<char32_t>& missing) {
    std::string out;
    for (char32_t c : missing) {
        char buf[16];
        // The longest result is "U+", eight hex digits, a space and the terminator, 12 bytes in
        // all, so 16 are enough.
        std::snprintf(buf, sizeof buf, "U+%04X ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// The font the game ships: the build's cut of NanumGothic, so a character the cut left out fails here.
std::unique_ptr<sdl::FontMetrics> openFont(std::string& error) {
    const std::string file = test::assetFile(platform::assetfile::font);
    if (!std::filesystem::exists(file)) {
        error = file + " is missing; the build makes it (tools/subset-font.py)";
        return nullptr;
    }
    return sdl::FontMetrics::open(file, error);
}

// One text the player can see, and where it comes from.
struct ShownText {
    // Used only in failure messages, to say which entry a faulty text came from.
    std::string source;
    std::string text;
};

// Everything the scene can show that does not depend on play: the text table, the catalog names,
// the descriptions the catalogs build, and the fixed texts of the scene file.
std::vector<ShownText> textsOf(GameScene& scene) {
    std::vector<ShownText> out;
    const LanguageManager& lm = *LanguageManager::instance;
    for (std::size_t i = 0; i < kTextFields.size(); ++i) {
        // Each entry is a pointer to member, applied to the one table instance. The number counts
        // from 1, so "text table #1" is firstPageStr1.
        out.push_back({"text table #" + std::to_string(i + 1), lm.*kTextFields[i]});
    }
    const Skill& skills = *Skill::instance;
    for (const Skill& s : skills.skillList) {
        out.push_back({"skill " + std::to_string(s.skillId), s.skillName});
    }
    // The last enumerator is the inclusive upper bound here and in the property loop below. One
    // added after it would go unchecked until the bound is moved.
    for (int special = 0; special <= static_cast<int>(Skill::SkillSpecial::natureBurf); ++special) {
        out.push_back({"special " + std::to_string(special),
                       skills.SkillSpecialDes(static_cast<Skill::SkillSpecial>(special))});
    }
    for (int property = 0; property <= static_cast<int>(Skill::SkillProperty::nature); ++property) {
        out.push_back({"property " + std::to_string(property),
                       skills.SkillPropertyExpert(static_cast<Skill::SkillProperty>(property))});
    }
    const Item& items = *Item::instance;
    for (const Item& it : items.itemList) {
        out.push_back({"item " + std::to_string(it.itemId), it.itemName});
        // Joined from the type's text and the value, so an item with value 2 ends in " + 2".
        out.push_back({"item " + std::to_string(it.itemId) + " description",
                       items.ItemTypeExpert(it.itemType) + " + " + std::to_string(it.itemValue)});
    }
    // Called before the list is read; the test expects exactly 24 monsters afterwards.
    Monster::instance->CreateMonster();
    for (const Monster& m : Monster::instance->monsterList) {
        out.push_back({"monster " + std::to_string(m.monsterId), m.monsterText});
    }
    scene.scene().walk([&](const std::string& path, const platform::Node& node) {
        // Labels with no text are left out, because the test counts every empty text it is given
        // as a failure.
        if (const auto* label = dynamic_cast<const platform::TextNode*>(&node);
            label && !label->text().empty()) {
            out.push_back({"scene " + path, label->text()});
        }
    });
    return out;
}

class TextGlyphTest : public ::testing::TestWithParam<Language> {};

TEST_P(TextGlyphTest, EveryTextTheGameCanShowHasAGlyphForEachCharacter) {
    std::string error;
    auto font = openFont(error);
    if (!font) {
        DEEPDECK_MISSING_BUILT_ASSET(error);
    }
    test::TestServices ts(GetParam());
    GameScene scene(ts.services, test::sceneFile());
    scene.start();

    const std::vector<ShownText> texts = textsOf(scene);
    // The catalogs and the table are all there, so a broken catalog cannot pass by checking less.
    EXPECT_EQ(Skill::instance->skillList.size(), 15u);
    EXPECT_EQ(Item::instance->itemList.size(), 13u);
    EXPECT_EQ(Monster::instance->monsterList.size(), 24u);
    std::size_t hangul = 0;
    for (const ShownText& t : texts) {
        EXPECT_FALSE(t.text.empty()) << t.source << " is empty";
        const std::vector<char32_t> missing = font->missingGlyphs(t.text);
        EXPECT_TRUE(missing.empty()) << t.source << " \"" << t.text << "\" has no glyph for "
                                     << codePoints(missing);
        for (const unsigned char byte : t.text) {
            hangul += byte >= 0xEA && byte <= 0xED ? 1 : 0;  // UTF-8 lead bytes of the Hangul syllables
        }
    }
    // A Korean scene that fell back to English would pass the glyph check without testing Hangul.
    if (GetParam() == Language::korean) {
        EXPECT_GT(hangul, 100u) << "the Korean texts hold hardly any Hangul";
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextGlyphTest, ::testing::Values(Language::english, Language::korean),
                         [](const auto& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // free of spaces.
                             return info.param == Language::korean ? "Korean" : "English";
                         });

// Numbers, record dates and the driver's texts are made at run time from ASCII.
TEST(TextGlyph, TheShippedFontHasEveryPrintableAsciiCharacter) {
    std::string error;
    auto font = openFont(error);
    if (!font) {
        DEEPDECK_MISSING_BUILT_ASSET(error);
    }
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c) {
        ascii += c;
    }
    EXPECT_EQ(codePoints(font->missingGlyphs(ascii)), "");
}

TEST(TextGlyph, TheCheckFindsCharactersTheFontLacks) {
    std::string error;
    auto font = openFont(error);
    if (!font) {
        DEEPDECK_MISSING_BUILT_ASSET(error);
    }
    EXPECT_TRUE(font->missingGlyphs("용사의 검\n+ 2").empty());
    // A private-use character and a malformed byte: neither is in the font.
    EXPECT_EQ(font->missingGlyphs("a\xEE\x80\x80"
                                  "b"),
              std::vector<char32_t>{0xE000});
    EXPECT_EQ(font->missingGlyphs("\xFF"), std::vector<char32_t>{0xFFFD});
}

}  // namespace
}  // namespace deepdeck
