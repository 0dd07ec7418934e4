// The program's outermost control: start, the title, loading the maze, and
// games one after another, each with its frame loop.
#pragma once

#include <cstdint>

#include "board/game_state.h"

namespace vortel {

class Machine;

// The whole program over one machine; returns the exit status (0 for a
// normal end, 255 after the error report).
int runVortel(Machine& machine);

// The program from its start to its end; ends only through endProgram or
// an error.
void runProgram(GameState& game, Machine& machine);

// One frame of play; true while the game goes on (the end test).
bool playFrame(GameState& game, Machine& machine);
// The end test made at the end of every frame: it stops the game at the
// cancel, when power or score is down to LOSING_LIMIT, when no gremlin is
// left, or when prizesTaken (1 at the start) reaches PRIZES_TO_WIN.
bool gameGoesOn(const GameState& game);
constexpr std::int16_t LOSING_LIMIT = -2000;
constexpr std::int16_t PRIZES_TO_WIN = 16;

// Returns once more than `seconds` have passed on the clock, or at once when
// the clock has passed midnight.
void waitSeconds(Machine& machine, float seconds);

}  // namespace vortel
