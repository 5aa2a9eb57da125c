#include "game/catalog/LanguageManager.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace deepdeck {

LanguageManager* LanguageManager::instance = nullptr;

namespace {

struct Text {
    std::string LanguageManager::*field;
    std::string_view korean;
    std::string_view english;
};

// One row per field, in field order. A text starting with "\n" is appended to another text and
// opens a new line below it.
constexpr std::array<Text, 74> kTexts{{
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
    {&LanguageManager::logStr1, "로그 복사", "Copy Log"},
    {&LanguageManager::logStr2, "복사했습니다", "Copied"},
    {&LanguageManager::logStr3, "복사, battle-log.txt 저장", "Copied, saved battle-log.txt"},
    {&LanguageManager::logStr4, "battle-log.txt 저장 (복사 실패)", "Saved battle-log.txt (not copied)"},
    {&LanguageManager::logStr5, "복사하지 못했습니다", "Could not copy"},
    {&LanguageManager::logStr6, "용사", "Hero"},
    {&LanguageManager::logStr7, "몬스터", "Monster"},
    {&LanguageManager::recapStr1, "처치 수", "Kills"},
    {&LanguageManager::recapStr2, "몬스터 레벨", "Monster level"},
    {&LanguageManager::recapStr3, "용사 레벨", "Hero level"},
    {&LanguageManager::recapStr4, "전투 턴", "Turns"},
    {&LanguageManager::recapStr5, "쓰러뜨린 적", "Slain by"},
    {&LanguageManager::recapStr6, "최고 기록", "Best record"},
    {&LanguageManager::recapStr7, "지난 도전", "Last run"},
    {&LanguageManager::recapStr8, "마지막 일격", "Last blow"},
}};

// A field listed twice, or a row left out, would leave a field empty on every device.
consteval bool everyFieldOnce() {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (kTexts[i].field == nullptr) {
            return false;
        }
        for (std::size_t j = i + 1; j < kTexts.size(); ++j) {
            if (kTexts[i].field == kTexts[j].field) {
                return false;
            }
        }
    }
    return true;
}
static_assert(everyFieldOnce(), "every text field must appear exactly once in the text table");
static_assert(sizeof(LanguageManager) == kTexts.size() * sizeof(std::string) + sizeof(HelpTexts),
              "a text field was added to LanguageManager without a row in the text table");

struct HelpText {
    std::string HelpTexts::*field;
    std::string_view korean;
    std::string_view english;
};

constexpr std::array<HelpText, 41> kHelpTexts{{
    {&HelpTexts::hintTapToOpen, "탭하여 카드 열기", "Tap to open"},
    {&HelpTexts::hintSwipeToGoOn, "옆으로 밀어서 계속", "Swipe to go on"},
    {&HelpTexts::hintSwipeToFight, "옆으로 밀어서 전투", "Swipe to fight"},
    {&HelpTexts::legendTitle, "도움말", "Legend"},
    {&HelpTexts::legendBadges,
     "몬스터 카드\n파란 보석: 몬스터 레벨\n빨간 배지: 한 번 공격의 피해\n초록 배지: 몬스터 HP",
     "Monster card\nBlue gem: the monster's level\nRed badge: damage of one hit\nGreen badge: the monster's HP"},
    {&HelpTexts::legendLog,
     "전투 로그\n파란 줄: 용사의 행동, 빨간 줄: 몬스터의 행동\n왼쪽 \"6 ( 1 )\": 용사 HP 6, 방어 1\n오른쪽: 몬스터 HP "
     "( 방어 )\n이름과 숫자: 행동과 그 피해나 회복\nCombo 표시: 이어서 한 번 더 행동",
     "Battle log\nBlue row: the hero acts; red row: the monster\nLeft \"6 ( 1 )\": the hero's HP 6, armor 1\n"
     "Right: the monster's HP ( armor )\nName and number: the act and its damage or healing\nCombo: "
     "a free action right after"},
    {&HelpTexts::closeButton, "닫기", "Close"},
    {&HelpTexts::heroTitle, "용사", "Hero"},
    {&HelpTexts::heroLevel, "레벨", "Level"},
    {&HelpTexts::heroDamage, "공격력", "Damage"},
    {&HelpTexts::heroHitRatio, "명중률", "Hit ratio"},
    {&HelpTexts::heroArmor, "방어", "Armor"},
    {&HelpTexts::heroBonuses, "속성 보너스", "Element bonuses"},
    {&HelpTexts::optionBattleSpeed, "전투 속도", "Battle speed"},
    {&HelpTexts::optionTextSize, "글자 크기", "Text size"},
    {&HelpTexts::optionReducedMotion, "움직임 줄이기", "Reduced motion"},
    {&HelpTexts::optionOn, "켬", "On"},
    {&HelpTexts::optionOff, "끔", "Off"},
    {&HelpTexts::exitQuestion, "이번 도전을 그만둘까요? 다시 이어갈 수 없습니다.", "Leave this run? It cannot be continued."},
    {&HelpTexts::exitLeave, "그만두기", "Leave"},
    {&HelpTexts::exitStay, "계속하기", "Stay"},
    {&HelpTexts::newGame, "새 게임", "New Game"},
    {&HelpTexts::continueGame, "이어하기", "Continue"},
    {&HelpTexts::sound, "사운드", "Sound"},
    {&HelpTexts::music, "배경음악", "Music"},
    {&HelpTexts::effects, "효과음", "Effects"},
    {&HelpTexts::battleLog, "전투 기록", "Battle Log"},
    {&HelpTexts::items, "아이템", "Items"},
    {&HelpTexts::skills, "스킬", "Skills"},
    {&HelpTexts::records, "기록", "Records"},
    {&HelpTexts::settings, "설정", "Settings"},
    {&HelpTexts::killsHeading, "처치", "Kills"},
    {&HelpTexts::dateHeading, "날짜", "Date"},
    {&HelpTexts::watchReplay, "다시 보기", "Watch"},
    {&HelpTexts::exitButton, "나가기", "Exit"},
    {&HelpTexts::watchAd, "광고 보기", "Watch Ad"},
    {&HelpTexts::adTitle, "보상형 광고", "Rewarded video"},
    {&HelpTexts::adHint, "끝까지 보면 보상을 받습니다", "Watch to the end to earn the reward"},
    {&HelpTexts::noRecords, "아직 기록이 없습니다. 도전이 끝나면 처치 수가 여기에 남습니다.",
     "No records yet: a run's kills are kept here when it ends."},
    {&HelpTexts::replayOutdated, "이전 버전에서 만든 기록", "made by an older version"},
    {&HelpTexts::replayOpen, "리플레이 열기", "Open replay"},
}};
static_assert(sizeof(HelpTexts) == kHelpTexts.size() * sizeof(std::string),
              "a help text was added without a row in the help table");

}  // namespace

LanguageManager::LanguageManager(const platform::Services& services) {
    // The language is read once: a change while the game runs shows only in the next scene.
    const bool korean = services.language == platform::Language::korean;
    for (const Text& text : kTexts) {
        this->*text.field = korean ? text.korean : text.english;
    }
    for (const HelpText& text : kHelpTexts) {
        help.*text.field = korean ? text.korean : text.english;
    }
}

}  // namespace deepdeck
