// Picture import: blh files, layered grey files and BMP files become one
// picture command in the command buffer.
#pragma once

// Converts the file in the file buffer (length bytes) into a picture command
// placed at (x, y). Returns the command's length, 0 when the file was handled
// and nothing is to run (first byte ESC, or an error already shown), or -1
// when the file is no picture.
int loadbild(int length, int x, int y);
