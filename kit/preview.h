// The module's preview file beside the program, shown again whenever an
// editor saves it: the interpreter looks at its modification time every
// tick and loads it when the time differs from the one last shown.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

struct Preview {
    std::string folder;   // the program folder, with its separator; empty: no preview files
    // Modification times in nanoseconds; 0 when the file was not there.
    // Start-up reads them on the user-interface thread while the
    // interpreter may check.
    std::atomic<int64_t> currentTime{0};
    std::atomic<int64_t> shownTime{0};
};

extern Preview preview;

// The current module's preview file: the program folder and its name.
std::string PreviewPath();
// Both times to 0, then the current time from the file when it is there.
void GetAktModuleFileTime();
// Takes the preview file's current time as already shown.
void MarkPreviewShown();
// Loads the preview file when its time differs from the one last shown
// (an older copy restored counts too); 1 if it did.
int ShowNewVexFile();
