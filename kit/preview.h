// The module's preview file beside the program, shown again whenever an
// editor saves it.
#pragma once

// Takes the preview file's current time stamp as already shown.
void MarkPreviewShown();
// Loads the preview file when it changed since it was last shown; 1 if so.
int ShowNewVexFile();
