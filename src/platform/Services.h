#pragma once

#include "platform/AdService.h"
#include "platform/Device.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/RandomSource.h"
#include "platform/Routine.h"
#include "platform/Sound.h"
#include "platform/SpriteLibrary.h"

namespace deepdeck::platform {

/// The services the composition root builds and hands to every controller. Nothing in the game is
/// global but the controllers' own `instance` pointers; everything else comes through here.
struct Services {
    PreferenceStore& store;
    const FrameClock& clock;
    RoutineScheduler& routines;
    RandomSource& random;
    const SpriteLibrary& sprites;
    EffectSource& effects;
    MusicSource& music;
    AdService& ads;
    const LocalDateTime& dateTime;
    Log& log;
    Language language;
};

}  // namespace deepdeck::platform
