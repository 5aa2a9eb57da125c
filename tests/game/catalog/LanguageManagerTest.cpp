#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/catalog/LanguageManager.h"
#include "support/TestScene.h"

namespace deepdeck {
namespace {

using Lang = platform::Language;
using Field = std::string LanguageManager::*;

// The texts the game ships, read as the game reads them.
TextTable shippedTexts(platform::Log& log) { return TextTable::readFile(test::assetFile("texts.json"), log); }

// Lists the text fields as pointers to members, so that a loop can reach each one with ->* or .*
// on any LanguageManager. The order matters: EveryTextAsQuoted expects its case i to name entry i
// here. A new text therefore goes into both lists at the same place. If it is added to neither,
// these tests do not look at it.
const std::vector<Field>& allFields() {
    // Built once, on the first call, and shared by later calls, which makes returning a reference
    // valid and calling this inside loop conditions cheap.
    static const std::vector<Field> fields{
        &LanguageManager::firstPageStr1,   &LanguageManager::dataCenterStr1,
        &LanguageManager::dataCenterStr2,  &LanguageManager::dataCenterStr3,
        &LanguageManager::dataCenterStr4,  &LanguageManager::dataCenterStr5,
        &LanguageManager::dataCenterStr6,  &LanguageManager::dataCenterStr7,
        &LanguageManager::dataCenterStr8,  &LanguageManager::dataCenterStr9,
        &LanguageManager::dataCenterStr10, &LanguageManager::dataCenterStr11,
        &LanguageManager::dataCenterStr12, &LanguageManager::dataCenterStr13,
        &LanguageManager::dataCenterStr14, &LanguageManager::dataCenterStr15,
        &LanguageManager::dataCenterStr16, &LanguageManager::dataCenterStr17,
        &LanguageManager::skillStr1,       &LanguageManager::skillStr2,
        &LanguageManager::skillStr3,       &LanguageManager::skillStr4,
        &LanguageManager::skillStr5,       &LanguageManager::skillStr6,
        &LanguageManager::skillStr7,       &LanguageManager::skillStr8,
        &LanguageManager::skillStr9,       &LanguageManager::skillStr10,
        &LanguageManager::skillStr11,      &LanguageManager::skillStr12,
        &LanguageManager::skillStr13,      &LanguageManager::skillStr14,
        &LanguageManager::skillStr15,      &LanguageManager::skillStr16,
        &LanguageManager::skillStr17,      &LanguageManager::skillStr18,
        &LanguageManager::skillStr19,      &LanguageManager::skillStr20,
        &LanguageManager::itemStr1,        &LanguageManager::itemStr2,
        &LanguageManager::itemStr3,        &LanguageManager::itemStr4,
        &LanguageManager::itemStr5,        &LanguageManager::itemStr6,
        &LanguageManager::itemStr7,        &LanguageManager::itemStr8,
        &LanguageManager::itemStr9,        &LanguageManager::itemStr10,
        &LanguageManager::itemStr11,       &LanguageManager::monsterStr1,
        &LanguageManager::monsterStr2,     &LanguageManager::goldChargeStr1,
        &LanguageManager::goldChargeStr2,  &LanguageManager::goldChargeStr3,
        &LanguageManager::goldChargeStr4,  &LanguageManager::goldChargeStr5,
        &LanguageManager::mobileAdsStr1,   &LanguageManager::mobileAdsStr2,
        &LanguageManager::levelUpCardStr1,
    };
    return fields;
}

// Hangul syllables are U+AC00..U+D7A3, three bytes in UTF-8 starting with 0xEA..0xED.
bool hasHangul(const std::string& text) {
    // The bytes are read as unsigned char because plain char may be signed, and a byte such as
    // 0xEC would then be negative and never fall in the range.
    for (unsigned char c : text) {
        // For example 전 is U+C804, stored as EC A0 84, and its first byte matches. Continuation
        // bytes lie in 0x80..0xBF and cannot match by accident. One hit is enough, so a mixed text
        // such as "HP 충전" counts as Korean. The same lead bytes also begin some characters outside
        // the Hangul syllables, so this is a check for these texts, not a general script detector.
        if (c >= 0xEA && c <= 0xED) {
            return true;
        }
    }
    // An empty text ends up here too, so hasHangul also rejects a field that was never filled.
    return false;
}

bool isAscii(const std::string& text) {
    for (unsigned char c : text) {
        // In UTF-8 each byte of a non-ASCII character is 0x80 or above, so looking at single bytes
        // is enough and nothing has to be decoded.
        if (c >= 0x80) {
            return false;
        }
    }
    // An empty text passes as ASCII, which is why the English loop checks for emptiness
    // separately.
    return true;
}

TEST(LanguageManager, OneLanguageForTheWholeTable) {
    {
        // The inner block ends the English scene before the Korean one is created, so the two
        // never exist together and instance refers to the scene in use.
        test::TestScene english(Lang::english);
        for (std::size_t i = 0; i < allFields().size(); ++i) {
            const std::string& text = LanguageManager::instance->*allFields()[i];
            // The index in the message is the position in allFields(), as a member pointer has no
            // readable name to print.
            EXPECT_FALSE(text.empty()) << "field " << i;
            EXPECT_TRUE(isAscii(text)) << "field " << i << ": " << text;
        }
    }
    test::TestScene korean(Lang::korean);
    for (std::size_t i = 0; i < allFields().size(); ++i) {
        // No separate check for emptiness is needed here, because a text without any bytes has no
        // Hangul either.
        EXPECT_TRUE(hasHangul(LanguageManager::instance->*allFields()[i])) << "field " << i;
    }
}

// Every field, in field order, with its Korean and its English text: a text moved to another field,
// or one language's text swapped between two fields, fails here.
TEST(LanguageManager, EveryTextAsQuoted) {
    struct Case {
        Field field;
        const char* korean;
        const char* english;
    };
    const std::vector<Case> cases{
        {&LanguageManager::firstPageStr1, "무작위 스킬을 레벨업시킵니다", "Level up random skill"},
        {&LanguageManager::dataCenterStr1, "전투 중", "Battle"},
        {&LanguageManager::dataCenterStr2, "아이템발동 마나회복", "Mana"},
        {&LanguageManager::dataCenterStr3, "패배", "Lose"},
        {&LanguageManager::dataCenterStr4, "용사여. 다시 도전하라!", "Warrior, try again!"},
        {&LanguageManager::dataCenterStr5, "[ 패배하였습니다 ]", "[ Lose ]"},
        {&LanguageManager::dataCenterStr6, "승리", "win"},
        {&LanguageManager::dataCenterStr7, "엘리트 킬 - 최대충전, 추가보상", "Elite - Fully Charge"},
        {&LanguageManager::dataCenterStr8, "빙결 (공격불가)", "Freezing"},
        {&LanguageManager::dataCenterStr9, "파이어 추가피해", "Fire"},
        {&LanguageManager::dataCenterStr10, "추가힐", "Heal"},
        {&LanguageManager::dataCenterStr11, "마나재생", "Mana"},
        {&LanguageManager::dataCenterStr12, "MP부족", "not enough MP"},
        {&LanguageManager::dataCenterStr13, "공격실패", "Miss"},
        {&LanguageManager::dataCenterStr14, "공격", "Attack"},
        {&LanguageManager::dataCenterStr15, "추가 공격", "Additional Attack"},
        {&LanguageManager::dataCenterStr16, "몬스터 공격", "Monster Attack"},
        {&LanguageManager::dataCenterStr17, "몬스터 공격실패", "Monster Miss"},
        {&LanguageManager::skillStr1, "[ Lv5 강화 스킬 ]", "[ Lv5 Enhanced skill ]"},
        {&LanguageManager::skillStr2, "\n다음 턴 몬스터에게 빙결 (공격불가)", "\nNext Turn Freezing"},
        {&LanguageManager::skillStr3, "\n다음 턴 몬스터에게 +1 화염피해", "\nNext Turn +1 Fire Damage"},
        {&LanguageManager::skillStr4, "\n다음 턴 +1 HP", "\nNext Turn +1 HP"},
        {&LanguageManager::skillStr5, "\n다음 턴 +1 MP", "\nNext Turn +1 MP"},
        {&LanguageManager::skillStr6, "\n몬스터에게 -2 MP", "\nMonster -2 MP"},
        {&LanguageManager::skillStr7, "\n모든 화염스킬 +1", "\nFire Skill +1"},
        {&LanguageManager::skillStr8, "\n모든 냉기스킬 +1", "\nIce Skill +1"},
        {&LanguageManager::skillStr9, "\n모든 번개스킬 +1", "\nLightning Skill +1"},
        {&LanguageManager::skillStr10, "\n모든 신성스킬 +1", "\nHoly Skill +1"},
        {&LanguageManager::skillStr11, "\n모든 물리스킬 +1", "\nPhysical Skill +1"},
        {&LanguageManager::skillStr12, "\n모든 비전스킬 +1", "\nArcane Skill +1"},
        {&LanguageManager::skillStr13, "\n모든 자연스킬 +1", "\nNature Skill +1"},
        {&LanguageManager::skillStr14, "냉기", "Ice"},
        {&LanguageManager::skillStr15, "화염", "Fire"},
        {&LanguageManager::skillStr16, "번개", "Lighting"},
        {&LanguageManager::skillStr17, "신성", "Holy"},
        {&LanguageManager::skillStr18, "물리", "Physical"},
        {&LanguageManager::skillStr19, "비전", "Arcane"},
        {&LanguageManager::skillStr20, "자연", "Nature"},
        {&LanguageManager::itemStr1, "방어", "Armor"},
        {&LanguageManager::itemStr2, "기본공격력", "Attack Damage"},
        {&LanguageManager::itemStr3, "모든 화염스킬", "Fire Skill"},
        {&LanguageManager::itemStr4, "모든 냉기스킬", "Ice Skill"},
        {&LanguageManager::itemStr5, "모든 번개스킬", "Lightning Skill"},
        {&LanguageManager::itemStr6, "모든 신성스킬", "Holy Skill"},
        {&LanguageManager::itemStr7, "모든 물리스킬", "Physical Skill"},
        {&LanguageManager::itemStr8, "모든 비전스킬", "Arcane"},
        {&LanguageManager::itemStr9, "모든 자연스킬", "Nature"},
        {&LanguageManager::itemStr10, "전투 전 마나", "First Turn MP"},
        {&LanguageManager::itemStr11, "기본공격 추가발동 확률", "Additonal Attack Rate"},
        {&LanguageManager::monsterStr1, "엘리트 - 강화된 스킬 사용", "Elite - Enhanced Skills"},
        {&LanguageManager::monsterStr2, "[ 몬스터 레벨업 ]", "[ Monster Level Up ]"},
        {&LanguageManager::goldChargeStr1, "[ 골드 충전 완료 ]", "[ Fully Charged Gold ]"},
        {&LanguageManager::goldChargeStr2, "공격적중률이 올라갑니다", "Increase Hit Rate"},
        {&LanguageManager::goldChargeStr3, "HP 충전", "Charge HP"},
        {&LanguageManager::goldChargeStr4, "MP 충전", "Charge MP"},
        {&LanguageManager::goldChargeStr5, "Armor 충전", "Charge Armor"},
        {&LanguageManager::mobileAdsStr1, "[ 용사의 검 획득 ]", "[ Get Warrior's Sword ]"},
        {&LanguageManager::mobileAdsStr2, "[ 고블린의 보석 획득 ]", "[ Get Goblin's Jewel ]"},
        {&LanguageManager::levelUpCardStr1, "[ 스킬 강화 완료 ]", "[ Enhanced ]"},
    };
    ASSERT_EQ(cases.size(), allFields().size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(cases[i].field == allFields()[i])
            << "case " << i << " (" << cases[i].english << ") is not the field in that place";
    }
    test::TestServices ts;
    for (Lang language : {Lang::korean, Lang::english}) {
        const LanguageManager texts(ts.servicesIn(language), shippedTexts(ts.log));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            // Some English texts belong to two fields ("Mana", "Fire"): the place names the field.
            SCOPED_TRACE("field " + std::to_string(i) + " (English \"" + c.english + "\")");
            EXPECT_EQ(texts.*c.field, language == Lang::korean ? c.korean : c.english);
        }
    }
}

// The device's locale decides; every language but Korean reads English.
TEST(LanguageManager, DevicesInOtherLanguagesGetEnglish) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        unsetenv(name);
    }
    struct Case {
        const char* locale;
        const char* expected;
    };
    for (const Case& c : {Case{"ja_JP.UTF-8", "Battle"}, Case{"zh_CN.UTF-8", "Battle"},
                          Case{"de_DE.UTF-8", "Battle"}, Case{"ko_KR.UTF-8", "전투 중"}}) {
        SCOPED_TRACE(c.locale);
        setenv("LANG", c.locale, 1);
        test::TestServices ts(platform::detectLanguage(std::nullopt));
        const LanguageManager texts(ts.services, shippedTexts(ts.log));
        EXPECT_EQ(texts.dataCenterStr1, c.expected);
    }
    for (const Saved& s : saved) {
        if (s.value) {
            setenv(s.name, s.value->c_str(), 1);
        } else {
            unsetenv(s.name);
        }
    }
}

}  // namespace
}  // namespace deepdeck
