// Data images (Lumetta.bin) from a readable source, and back: the library
// behind lumetta-image. docs/data-image.md describes the source format.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection, no
// final XOR.
uint16_t Crc16Xmodem(const uint8_t* p, size_t n);

// Builds the image described by the source file at `path`: its used bytes
// followed by their checksum. On an error returns false and sets `error` to
// "FILE:LINE: message".
bool BuildDataImage(const std::string& path, std::vector<uint8_t>& image, std::string& error);

// Lists an image's fonts and pictures, whether its checksum holds, and its
// macros as source statements. Bytes beyond the file read as erased (0xFF),
// bytes beyond 64 KB as 0, as the simulator reads them.
std::string DumpDataImage(const std::vector<uint8_t>& file);

// Whether a file is a data image: at most 64 KB, and its used length and
// checksum hold. Otherwise false, with the reason in `why`.
bool CheckDataImage(const std::vector<uint8_t>& file, std::string& why);

// The whole file; false when it cannot be read (a folder, say).
bool ReadWholeFile(const std::string& path, std::string& out);
