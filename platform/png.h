// A small PNG writer: 8-bit RGB, no interlace, every row unfiltered. The
// same pixels always give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// pixels: 0x00RRGGBB, width x height, rows from the top. Empty for an empty
// picture, which PNG cannot hold.
std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels);
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels);
