// The USB link to the starter board.
#pragma once

struct Ftdi {
    void* handle = nullptr;   // open board, or none
    int boardOpen = 0;
};

extern Ftdi ftdi;

// Looks for the board and opens it when it appeared (idle work, every tick).
void CheckVexStarterBoard();
