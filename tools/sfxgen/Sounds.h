#pragma once
// The game's sounds, each made by one function from a fixed seed.
#include <string>
#include <vector>

#include "Dsp.h"

namespace sfx {

struct SoundDef {
    std::string name;  // file name without ".wav", as the game's clips are named
    int rate;
    double peakDb;     // loudest sample after normalising; always below -1 dBFS
    bool loop;         // seamless: no fades, the end runs into the start
    Buffer (*make)(double rate, int variant);
    int variant = 0;
};

std::vector<SoundDef> AllSounds();

// Effects (Effects.cpp)
Buffer ButtonClick(double rate, int);
Buffer BabyDunk(double rate, int);
Buffer BabyThrow(double rate, int);
Buffer PotSwitch(double rate, int variant);
Buffer IcelandUp(double rate, int);
Buffer IcelandDown(double rate, int);
Buffer PillarGrind(double rate, int down);
Buffer Bouy(double rate, int);
Buffer GemCollect(double rate, int);
Buffer CanonFire(double rate, int);
Buffer Shark(double rate, int);
Buffer BirdHit(double rate, int);
Buffer WaterMove(double rate, int);
Buffer SlingShootFire(double rate, int);
Buffer SlingShootStretch(double rate, int);
// Jingles (Jingles.cpp)
Buffer GameOver(double rate, int);
Buffer LevelComplete(double rate, int);
// Loops (Music.cpp, Ambience.cpp)
Buffer Music(double rate, int);
Buffer Ambience(double rate, int);

}  // namespace sfx
