// The firmware's command set: everything after an ESC.
#pragma once
#include <cstdint>

// Executes the command whose group letter (already folded to upper case)
// has just been read. A letter that starts no group goes to the terminal.
void KitCommand(uint8_t group);

// Grey pictures (ESC U G, ESC U T). Their bytes are always read; only with
// grey mode on are they drawn, straight into the display bitmap. Whatever
// lies outside the display is clipped; a layered picture whose planes do not
// fit the layer buffers is read and not drawn.
void WinBildGrey();
void BLGbildGrey();
// Reads count bytes of the input into buffer, or past them when it is null.
void readlayer(uint8_t* buffer, long count);

// The planes of a layered grey picture: fixed blocks for the life of the
// program.
struct GreyLayers {
    static constexpr long Size = 8192;   // a 256 x 256 plane at one bit per pixel
    uint8_t mask[Size], layer1[Size], layer2[Size];
};

extern GreyLayers greyLayers;
