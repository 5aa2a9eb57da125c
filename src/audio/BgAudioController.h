#pragma once

#include <string>

#include "platform/Services.h"

namespace deepdeck {

/// The music player: one music source, six pieces and the three choosers (calm, battle, defeat).
class BgAudioController {
public:
    static BgAudioController* instance;

    explicit BgAudioController(const platform::Services& services);
    BgAudioController(const BgAudioController&) = delete;
    BgAudioController& operator=(const BgAudioController&) = delete;

    /// Scene start: finds the music source.
    void Start();

    void BgmLoop(bool _onOff);
    void BgmVolume(float _volume);
    /// Calm music: "minuetInD", "farmTown" from 9 seconds in, or "medievalRondo".
    void RandomBgm();
    /// Battle music: "smallEpic" from 7 seconds in, or "somethingIsNear".
    void RandomBattleBgm();
    /// Defeat music: always "introOfDragons".
    void RandomEndingBgm();

    platform::MusicSource* audioSource = nullptr;

    std::string introOfDragons{"introOfDragons"};
    std::string medievalRondo{"medievalRondo"};
    std::string farmTown{"farmTown"};
    std::string minuetInD{"minuetInD"};
    std::string somethingIsNear{"somethingIsNear"};
    std::string smallEpic{"smallEpic"};

private:
    void playPiece(const std::string& piece);

    const platform::Services& services_;
};

}  // namespace deepdeck
