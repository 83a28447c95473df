// Graphic text: collecting a text command's string and drawing it.
#pragma once

// Reads the text of ESC Z L/C/R from the input into the line table.
void String2Ram();
// Draws the collected lines at the current area's top-left; alignment is
// 'L', 'C' or 'R'.
void StringOut(char alignment);
