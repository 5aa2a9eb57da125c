#include "app/HapticFeedback.h"

#include "app/GameScene.h"
#include "game/battle/DataCenter.h"
#include "game/options/GameOptions.h"
#include "game/records/RecordCon.h"
#include "game/state/Player.h"
#include "ui/options/OptionsPanel.h"

namespace deepdeck {

void connectHaptics(Runtime& runtime, GameScene& scene) {
    platform::Haptics& haptics = runtime.haptics();
    if (OptionsPanel* options = scene.options()) {
        options->setHapticsAvailable(haptics.available());
    }
    if (!haptics.available()) {
        return;
    }
    // The runtime outlives the scene whose events hold these.
    const auto pulse = [&runtime, &haptics](std::span<const int> pattern) {
        if (GameOptions(runtime.store(), runtime.log()).haptics()) {
            haptics.vibrate(pattern);
        }
    };
    if (DataCenter::instance) {
        DataCenter::instance->damageDealt.add([pulse](DataCenter::Damage damage) {
            if (!damage.toMonster && damage.amount > 0) {
                pulse(kHitPulse);
            }
        });
    }
    if (Player::instance) {
        Player::instance->leveledUp.add([pulse] { pulse(kLevelUpPulse); });
    }
    if (RecordCon::instance) {
        RecordCon::instance->recordFiled.add([pulse](const Record&) { pulse(kRecordPulse); });
    }
}

}  // namespace deepdeck
