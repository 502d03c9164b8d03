// The game logic's worst frame: 1000 balls in flight at the top speed (40 motion sub-steps and
// collision passes a frame) over a board whose first eleven rows are all taken, blocks in a
// checkerboard and items between them, the balls flying among them. Nothing breaks and nothing
// lands, so every frame run from it costs the same.
#pragma once

class CGame;

// Rows 1 to this one of the board are taken.
constexpr int kWorstCaseRows = 11;

// Sets `g` up as that frame (and seeds rand() with 1).
void BuildWorstCase(CGame& g);
