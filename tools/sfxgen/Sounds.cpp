/*
 * Holds the table that drives the generator: each row ties a clip name to its sample rate, peak
 * level, loop flag, recipe function and variant. The program in main.cpp walks the rows in order,
 * and the name serves both as the WAV file name and as the word matched by --only.
 */
#include "Sounds.h"

namespace sfx {

std::vector<SoundDef> AllSounds() {
    // The lower rate halves the file: music, about 37 s long, needs 44100 bytes per second instead
    // of 88200.
    const int sfx = 44100, loops = 22050;
    return {
        {"buttonClick", sfx, -4, false, ButtonClick},
        {"babyDunk", sfx, -2, false, BabyDunk},
        {"babyThrow", sfx, -3, false, BabyThrow},
        {"potSwitch1", sfx, -3, false, PotSwitch, 0},
        {"potSwitch2", sfx, -3, false, PotSwitch, 1},
        {"potSwitch3", sfx, -3, false, PotSwitch, 2},
        {"icelandUp", sfx, -2, false, IcelandUp},
        {"icelandDown", sfx, -2, false, IcelandDown},
        {"pillarUP", sfx, -3, true, PillarGrind, 0},
        {"pillarDown", sfx, -3, true, PillarGrind, 1},
        {"bouy", sfx, -3, false, Bouy},
        {"gemCollect", sfx, -3, false, GemCollect},
        // Dense jingles and hits peak lower, so that all cues sound about as loud.
        {"gameOver", sfx, -5, false, GameOver},
        {"levelComplete", sfx, -2, false, LevelComplete},
        {"canonFire", sfx, -1.5, false, CanonFire},
        {"shark", sfx, -2, false, Shark},
        {"birdHit", sfx, -5, false, BirdHit},
        {"waterMove", sfx, -5, true, WaterMove},
        {"slingShootFire", sfx, -2, false, SlingShootFire},
        {"slingShootStretch", sfx, -6, false, SlingShootStretch},
        {"music", loops, -2, true, Music},
        {"ambient", loops, -5, true, Ambience},
    };
}

}  // namespace sfx
