#include "kit/preview.h"

#include <sys/stat.h>

#include <vector>

#include "kit/rbuf.h"
#include "records/catalogue.h"

Preview preview;

namespace {

// The file's modification time in nanoseconds; false when it is not there.
// Looked up by name each time, so a file that an editor replaces by renaming
// a new one over it is seen like any other save.
bool fileTime(const std::string& path, int64_t* time)
{
    struct stat s;
    if (stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
        return false;
    *time = static_cast<int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
    return true;
}

} // namespace

std::string PreviewPath()
{
    return preview.folder.empty() ? std::string() : preview.folder + oled.previewName;
}

void GetAktModuleFileTime()
{
    preview.currentTime = 0;
    preview.shownTime = 0;
    int64_t t;
    if (fileTime(PreviewPath(), &t))
        preview.currentTime = t;
}

void MarkPreviewShown()
{
    preview.shownTime = preview.currentTime.load();
}

int ShowNewVexFile()
{
    std::string path = PreviewPath();
    int64_t t;
    if (path.empty() || !fileTime(path, &t))
        return 0;
    preview.currentTime = t;
    if (t == preview.shownTime)
        return 0;
    preview.shownTime = t;
    std::vector<char> name(path.begin(), path.end());
    name.push_back(0);
    FileOrBild2buffer(name.data(), 0, 0);
    return 1;
}
