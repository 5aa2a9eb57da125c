#include "audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace deepdeck;

namespace {

// Every name the game plays by, written out here so a slot missing from the table, or misspelt in it,
// fails.
const std::vector<std::string> kEffectSlots = {
    "dragon1",        "dragon2",      "goblin1",    "goblin2",       "goblin3",       "inventory1",
    "inventory2",     "zingle1",      "zingle2",    "zingle3",       "menuSelect",    "pickUpGold1",
    "pickUpGold2",    "spell1",       "spell2",     "trap1",         "trap2",         "card1",
    "card2",          "potion1",      "potion2",    "potion11",      "magic1",        "magic2",
    "magic10",        "weapon1",      "weapon2",    "weapon3",       "blackSmith1",   "book1",
    "page1",          "page3",        "page10",     "foodEat1",      "specialClick1", "specialClick5",
    "specialClick34", "foleyArmor1",  "whoosh1",    "whoosh3",       "whoosh10",      "writing4",
    "coins1",         "objectSmall1", "uiTight22",  "comeHere",      "laugh",         "whatWant",
    "comeOver",       "goAway",       "onMyWay",    "lookOverThere", "onIt",          "helpMe",
    "leave",          "manAttack1",   "manAttack2", "manAttack3",    "manAttack4",    "hit1",
};
const std::vector<std::string> kPieces = {"medievalRondo",   "farmTown",  "minuetInD",
                                          "somethingIsNear", "smallEpic", "introOfDragons"};

struct Level {
    int peak = 0;
    double rms = 0;
};

// Every stride-th sample from first up to end: one channel of interleaved stereo with stride 2.
Level measure(const std::vector<std::int16_t>& pcm, std::size_t first = 0, std::size_t end = SIZE_MAX,
              std::size_t stride = 1) {
    Level level;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = first; i < std::min(end, pcm.size()); i += stride, ++count) {
        level.peak = std::max(level.peak, std::abs(static_cast<int>(pcm[i])));
        sum += static_cast<double>(pcm[i]) * pcm[i];
    }
    level.rms = count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
    return level;
}

// Rendering everything once is the slow voice of these tests; every case reads the same renders.
class SoundBankRenders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        effects_ = new std::map<std::string, std::vector<std::int16_t>>();
        pieces_ = new std::map<std::string, std::vector<std::int16_t>>();
        for (const std::string& name : kEffectSlots) {
            (*effects_)[name] = SoundBank::renderEffect(name);
        }
        for (const std::string& name : kPieces) {
            (*pieces_)[name] = SoundBank::renderPiece(name);
        }
    }
    static void TearDownTestSuite() {
        delete effects_;
        delete pieces_;
        effects_ = nullptr;
        pieces_ = nullptr;
    }
    static std::map<std::string, std::vector<std::int16_t>>* effects_;
    static std::map<std::string, std::vector<std::int16_t>>* pieces_;
};

std::map<std::string, std::vector<std::int16_t>>* SoundBankRenders::effects_ = nullptr;
std::map<std::string, std::vector<std::int16_t>>* SoundBankRenders::pieces_ = nullptr;

constexpr double kFullScale = 32767;

}  // namespace

TEST(SoundBank, HoldsExactlyTheSlotsAndPiecesTheGamePlays) {
    std::set<std::string> effects;
    for (const Effect& effect : SoundBank::effects()) {
        EXPECT_TRUE(effects.insert(std::string(effect.name)).second)
            << "two descriptions for " << effect.name;
    }
    EXPECT_EQ(effects, std::set<std::string>(kEffectSlots.begin(), kEffectSlots.end()));

    std::set<std::string> pieces;
    for (const Piece& piece : SoundBank::pieces()) {
        EXPECT_TRUE(pieces.insert(std::string(piece.name)).second) << "two descriptions for " << piece.name;
    }
    EXPECT_EQ(pieces, std::set<std::string>(kPieces.begin(), kPieces.end()));
}

TEST(SoundBank, UnknownNamesGiveNothing) {
    for (const char* name : {"", "dragon3", "Dragon1", "farmtown", "zingle1 "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SoundBank::effect(name), nullptr);
        EXPECT_EQ(SoundBank::piece(name), nullptr);
        EXPECT_TRUE(SoundBank::renderEffect(name).empty());
        EXPECT_TRUE(SoundBank::renderPiece(name).empty());
    }
}

// A bad token plays as a rest and a voice whose length does not divide the piece's drifts against the
// others at every repeat: both are faults in the note lists that nothing else would show.
TEST(SoundBank, EveryNoteListReadsAndEveryPartFitsItsPiece) {
    for (const Piece& piece : SoundBank::pieces()) {
        SCOPED_TRACE(std::string(piece.name));
        int longest = 0;
        for (const Voice& voice : piece.voices) {
            longest = std::max(longest, voice.wave == Wave::none ? 0 : Synth::steps(voice));
        }
        for (const Voice& voice : piece.voices) {
            if (voice.wave == Wave::none) {
                continue;
            }
            for (std::string_view list : voice.notes) {
                EXPECT_EQ(Synth::noteFaults(list), std::vector<std::string>{}) << list;
            }
            const int steps = Synth::steps(voice);
            ASSERT_GT(steps, 0);
            EXPECT_EQ(longest % steps, 0) << "a voice of " << steps << " steps in a piece of " << longest;
        }
    }
}

TEST_F(SoundBankRenders, EveryEffectIsAnAudibleUnclippedOneShot) {
    for (const std::string& name : kEffectSlots) {
        SCOPED_TRACE(name);
        const std::vector<std::int16_t>& pcm = effects_->at(name);
        const double seconds = static_cast<double>(pcm.size()) / Synth::sampleRate;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 2.5);
        const Level level = measure(pcm);
        EXPECT_LT(level.peak, 0.99 * kFullScale);
        EXPECT_GT(level.peak, 0.3 * kFullScale);
        EXPECT_GT(level.rms, 0.02 * kFullScale);
    }
}

TEST_F(SoundBankRenders, EveryPieceIsAnAudibleUnclippedStereoLoop) {
    for (const std::string& name : kPieces) {
        SCOPED_TRACE(name);
        const std::vector<std::int16_t>& pcm = pieces_->at(name);
        ASSERT_EQ(pcm.size() % 2, 0u);
        const double seconds = static_cast<double>(pcm.size() / 2) / Synth::sampleRate;
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);
        EXPECT_NEAR(seconds, Synth::seconds(*SoundBank::piece(name)), 1e-3);
        for (std::size_t side : {0, 1}) {
            SCOPED_TRACE(side == 0 ? "left" : "right");
            const Level level = measure(pcm, side, pcm.size(), 2);
            EXPECT_LT(level.peak, 0.99 * kFullScale);
            EXPECT_GT(level.rms, 0.03 * kFullScale);
            // No second goes silent: a piece that loses its voices for a while sounds broken.
            const std::size_t second = 2 * Synth::sampleRate;
            for (std::size_t from = 0; from + second <= pcm.size(); from += second) {
                EXPECT_GT(measure(pcm, from + side, from + second, 2).rms, 0.005 * kFullScale)
                    << "silent from " << from / second << " s";
            }
        }
    }
}

TEST_F(SoundBankRenders, NoTwoClipsSoundTheSame) {
    std::map<std::vector<std::int16_t>, std::string> seen;
    for (const auto* renders : {effects_, pieces_}) {
        for (const auto& [name, pcm] : *renders) {
            const auto [at, fresh] = seen.emplace(pcm, name);
            EXPECT_TRUE(fresh) << name << " renders the same samples as " << at->second;
        }
    }
}

// The music plays from streams, never from the whole render: a stream read in uneven stretches,
// through the end and round again, and one started part-way (as a chooser does) must give the whole
// render's samples exactly, or the music would not sound as it was written.
TEST_F(SoundBankRenders, AStreamedPieceGivesTheWholeRendersSamples) {
    for (const std::string& name : kPieces) {
        SCOPED_TRACE(name);
        const std::vector<std::int16_t>& whole = pieces_->at(name);
        const std::size_t frames = whole.size() / 2;
        PieceStream stream(*SoundBank::piece(name));
        ASSERT_EQ(stream.frames(), frames);

        // In stretches of uneven length, through the end and three seconds round the loop.
        const std::size_t stretches[] = {1, 1023, 4096, 5000, 777};
        std::vector<std::int16_t> out;
        std::size_t frame = 0;
        for (std::size_t i = 0; frame < frames + 3 * Synth::sampleRate; ++i) {
            const std::size_t count = stretches[i % std::size(stretches)];
            out.assign(count * 2, 0);
            stream.render(frame, count, out.data());
            for (std::size_t f = 0; f < count; ++f) {
                const std::size_t at = (frame + f) % frames;
                if (out[2 * f] != whole[2 * at] || out[2 * f + 1] != whole[2 * at + 1]) {
                    FAIL() << "frame " << at << " differs";
                }
            }
            frame += count;
        }

        // Part-way in, on a fresh stream: what a position set before play gives.
        for (const double seconds : {7.0, 9.0}) {
            PieceStream fresh(*SoundBank::piece(name));
            const auto at = static_cast<std::size_t>(seconds * Synth::sampleRate) % frames;
            out.assign(2 * 2048, 0);
            fresh.render(at, 2048, out.data());
            EXPECT_TRUE(std::equal(out.begin(), out.end(), whole.begin() + static_cast<std::ptrdiff_t>(2 * at)))
                << "from " << seconds << " s";
        }
    }
}
