#include "game/flow/ThirdPage.h"

#include <optional>

#include <iterator>
#include <utility>

#include "game/battle/Monster.h"
#include "game/flow/SceneRun.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

ThirdPage* ThirdPage::instance = nullptr;

using platform::instanceOf;

namespace {

void setSprite(platform::ImageNode* image, platform::Sprite sprite) {
    if (image != nullptr) {
        image->setSprite(sprite);
    }
}

}  // namespace

ThirdPage::ThirdPage(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

void ThirdPage::Reward() {
    SceneRun run(services_);
    rules::Reward(run);
}

void ThirdPage::setCardStyle(std::string_view bg, std::string_view frame) {
    setSprite(CardBg, services_.sprites.sprite(bg));
    setSprite(CardFrame, services_.sprites.sprite(frame));
}

void ThirdPage::RewardItem() {
    SceneRun run(services_);
    rules::RewardItem(run);
}

void ThirdPage::RewardSkill() {
    SceneRun run(services_);
    rules::RewardSkill(run);
}

void ThirdPage::fillGreyCard(std::string_view sprite, const char* title, std::string des) {
    setSprite(GreyCardImg, services_.sprites.sprite(sprite));
    setText(GreyCardTitle, title);
    setText(GreyCardDes, std::move(des));
}

void ThirdPage::RewardArmor() {
    SceneRun run(services_);
    rules::greyReward(run, rules::RewardKind::armor);
}

void ThirdPage::RewardGold() {
    SceneRun run(services_);
    rules::greyReward(run, rules::RewardKind::gold);
}

void ThirdPage::RewardHeal() {
    SceneRun run(services_);
    rules::greyReward(run, rules::RewardKind::heal);
}

void ThirdPage::RewardMp() {
    SceneRun run(services_);
    rules::greyReward(run, rules::RewardKind::mana);
}

}  // namespace deepdeck
