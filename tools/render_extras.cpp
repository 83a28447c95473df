/*
 * Helpers for the render tool's command line. They print the module catalogue as tab-separated
 * text, list a command stream through ListCommands, and check a file before it is run or taken as
 * a data image, giving the reason when it fails. They also start the command monitor and write
 * what it collected: TraceBegin turns tracing on, and TraceWrite drains the collected entries
 * through TraceTake and writes them out.
 */
#include "tools/render_extras.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "kit/cmdlist.h"
#include "records/catalogue.h"
#include "records/trace.h"
#include "tools/dataimage.h"

std::string ModuleList()
{
    std::string out;
    for (int i = 0; i < ModuleCount; i++) {
        const ModuleEntry& e = moduleCatalogue[i];
        char line[160];
        // The first TextLayouts entries show their menu text and the rest show their name. A line
        // longer than 159 characters is cut short by snprintf.
        std::snprintf(line, sizeof line, "%d\t%s\t%dx%d\t%dx%d\t%d\t%s\t%s\n", i,
                      i < TextLayouts ? e.menuText : e.name, e.width, e.height, e.termCols, e.termRows, e.macro,
                      e.greyCapable ? "grey" : "mono", e.preview);
        out += line;
    }
    return out;
}

std::string DecodeListing(const std::string& bytes)
{
    return ListCommands(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool FileRuns(const std::string& path, std::string& why)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = "is a folder: not run";
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    // An empty or unreadable file makes get() return EOF rather than 0x1B, so such a file passes
    // this check.
    if (f.get() == 0x1B) {
        why = "begins with ESC, and the simulator runs no file that begins with ESC: not run (begin it with CR, "
              "or give its source with --source)";
        return false;
    }
    return true;
}

bool ImageFileOk(const std::string& path, std::string& why)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        why = "it cannot be read";
        return false;
    }
    return CheckDataImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), why);
}

void TraceBegin()
{
    TraceEnable(true);
}

bool TraceWrite(const std::string& path)
{
    std::string text;
    for (const TraceEntry& e : TraceTake())
        text += FormatTraceEntry(e);
    // "-" writes to standard output, which is never closed here.
    FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f != stdout)
        ok = std::fclose(f) == 0 && ok;
    return ok;
}
