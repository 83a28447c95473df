#include "kit/preview.h"

// Preview files are not watched on this build yet.

void MarkPreviewShown() {}

int ShowNewVexFile()
{
    return 0;
}
