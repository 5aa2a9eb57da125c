#include "audio/BgAudioController.h"

namespace deepdeck {

BgAudioController* BgAudioController::instance = nullptr;

BgAudioController::BgAudioController(const platform::Services& services) : services_(services) {}

void BgAudioController::Start() {
    audioSource = &services_.music;
    // A volume never set keeps the one the scene gave its source.
    if (services_.store.hasKey("BgmVolume")) {
        BgmVolume(services_.store.getFloat("BgmVolume"));
    }
}

void BgAudioController::BgmLoop(bool _onOff) {
    if (audioSource) {
        audioSource->setLoop(_onOff);
    }
}

void BgAudioController::BgmVolume(float _volume) {
    if (audioSource) {
        audioSource->setVolume(_volume);
    }
}

// The music source keeps a position set before a change of piece, so the choosers that set one
// start their piece part-way in: "farmTown" at 9 seconds, "smallEpic" at 7.
void BgAudioController::playPiece(const std::string& piece) {
    audioSource->setClip(piece);
    audioSource->play();
}

void BgAudioController::RandomBgm() {
    if (!audioSource) {
        return;
    }
    audioSource->stop();
    switch (services_.random.range(0, 3)) {
        case 2:
            playPiece(minuetInD);
            break;
        case 1:
            audioSource->setPosition(9);
            playPiece(farmTown);
            break;
        default:
            playPiece(medievalRondo);
            break;
    }
}

void BgAudioController::RandomBattleBgm() {
    if (!audioSource) {
        return;
    }
    audioSource->stop();
    if (services_.random.range(0, 2) == 1) {
        audioSource->setPosition(7);
        playPiece(smallEpic);
    } else {
        playPiece(somethingIsNear);
    }
}

void BgAudioController::RandomEndingBgm() {
    if (!audioSource) {
        return;
    }
    audioSource->stop();
    playPiece(introOfDragons);
}

}  // namespace deepdeck
