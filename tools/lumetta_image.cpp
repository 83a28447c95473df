// lumetta-image: builds a data image (Lumetta.bin) from a readable source,
// or lists what an image holds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/cmdsource.h"
#include "tools/dataimage.h"
#include "tools/fontfile.h"
#include "tools/source_syntax.h"

namespace {

const char usage[] =
    "Usage: lumetta-image SOURCE -o OUT.bin\n"
    "       lumetta-image --commands SOURCE -o OUT\n"
    "       lumetta-image --dump IMAGE [--force]\n"
    "       lumetta-image --glyphs FONT.bdf [-o OUT.txt]\n"
    "Builds a QV Lumetta data image from a source of macros, pictures and fonts\n"
    "(docs/data-image.md), compiles a command source into a command file\n"
    "(docs/command-source.md), or lists the fonts, pictures and macros of an\n"
    "image and checks its CRC.\n"
    "\n"
    "  -o OUT         where to write the result; nothing is written on an error\n"
    "  --commands SOURCE  compile a command source instead of an image source\n"
    "  --dump IMAGE   list IMAGE, macros in the source syntax\n"
    "  --force        list a file that is no data image anyway\n"
    "  --glyphs FONT.bdf  write a BDF font's codes 0..255 as a glyph file\n"
    "  --help, --version\n"
    "Exit status: 0 done, 1 error in the source or a file, 2 wrong usage.\n";

// Exits at once with status 2 for misused arguments, before any file is read or written.
[[noreturn]] void usageError(const std::string& msg)
{
    std::fprintf(stderr, "lumetta-image: %s\n", msg.c_str());
    std::exit(2);
}

// Prints the message and returns 1 for the caller to pass on as exit status, unlike usageError,
// which exits itself.
int error(const std::string& msg)
{
    std::fprintf(stderr, "lumetta-image: %s\n", msg.c_str());
    return 1;
}

int dump(const std::string& path, bool force)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return error("cannot read " + path);
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    // Without --force the image must pass CheckDataImage; why receives its reason and exists only
    // inside this if.
    if (std::string why; !force && !CheckDataImage(image, why))
        return error(path + " is no data image: " + why + " (--force lists it anyway)");
    // Longer images are still listed, and the header then notes that only the first 65536 bytes
    // count.
    std::printf("# %s: %zu bytes%s\n", path.c_str(), image.size(),
                image.size() > 65536 ? ", of which the first 65536 count" : "");
    std::fputs(DumpDataImage(image).c_str(), stdout);
    return 0;
}

int write(const std::vector<uint8_t>& image, const std::string& out)
{
    // trunc replaces any older file, so a shorter result leaves no stale tail behind.
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    f.close();
    // The stream state is tested after close so that a failed final flush is caught too; the
    // partial file is then removed, keeping the promise that nothing is written on an error.
    if (!f) {
        // The error_code overload of remove does not throw; a failed removal is ignored, since the
        // write error is reported anyway.
        std::error_code ignored;
        std::filesystem::remove(out, ignored);
        return error("cannot write " + out);
    }
    return 0;
}

// A BDF font as a glyph file, on standard output without -o.
int glyphs(const std::string& bdf, const std::string& out)
{
    std::string text;
    if (!ReadWholeFile(bdf, text))
        return error("cannot read " + bdf);
    std::string glyphText;
    // ReadBdf and GlyphFileText report problems by throwing SourceError, whose where and what give
    // the location and message printed here.
    try {
        // The second argument is a note naming only the font's file name, e.g. for fonts/x.bdf it
        // reads "From x.bdf by lumetta-image --glyphs".
        glyphText = GlyphFileText(ReadBdf(text, bdf), "From " + std::filesystem::path(bdf).filename().string() +
                                                          " by lumetta-image --glyphs");
    } catch (const SourceError& e) {
        std::fprintf(stderr, "%s: %s\n", e.where.c_str(), e.what.c_str());
        return 1;
    }
    // An empty out means no -o was given, so the glyph text goes to standard output.
    if (out.empty()) {
        std::fputs(glyphText.c_str(), stdout);
        return 0;
    }
    return write(std::vector<uint8_t>(glyphText.begin(), glyphText.end()), out);
}

int build(const std::string& source, const std::string& out, bool commands)
{
    std::vector<uint8_t> bytes;
    std::string err;
    // Both compilers fill bytes on success or a complete message in err on failure; the message is
    // printed as is and nothing is written.
    if (!(commands ? CompileCommandSource(source, bytes, err) : BuildDataImage(source, bytes, err))) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    // Only a warning, and only for command files: the file is still written.
    if (commands && !bytes.empty() && bytes[0] == 0x1B)
        std::fprintf(stderr, "lumetta-image: warning: %s begins with ESC; the simulator does not run a file that "
                             "begins with ESC (opened, dropped or given to lumetta-render). Begin it with CR, "
                             "for example.\n",
                     out.c_str());
    return write(bytes, out);
}

} // namespace

int main(int argc, char** argv)
{
    std::string source, out, dumpPath, bdf;
    bool commands = false, force = false;
    // Options may come in any order; which mode runs and which combinations are allowed is decided
    // after the loop.
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Takes the next argument as this option's value and advances i past it; an option at the
        // end of the line is a usage error.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usageError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("lumetta-image (QV Lumetta) %s\n", LUMETTA_VERSION);
            return 0;
        } else if (a == "-o") {
            out = value();
        } else if (a == "--commands") {
            commands = true;
        } else if (a == "--force") {
            force = true;
        } else if (a == "--glyphs") {
            bdf = value();
        } else if (a == "--dump") {
            dumpPath = value();
        } else if (a.size() > 1 && a[0] == '-') {
            usageError("unknown option " + a + " (see --help)");
        } else if (!source.empty()) {
            usageError("one source at a time (see --help)");
        } else {
            source = a;
        }
    }
    // --glyphs is checked first, then --dump, else a build; each mode rejects the options that
    // belong to the others.
    if (!bdf.empty()) {
        if (!source.empty() || !dumpPath.empty() || commands)
            usageError("--glyphs takes only -o (see --help)");
        return glyphs(bdf, out);
    }
    if (!dumpPath.empty()) {
        if (!source.empty() || !out.empty() || commands)
            usageError("--dump takes no source and no -o (see --help)");
        return dump(dumpPath, force);
    }
    // A build needs both a source and an output; nothing goes to standard output in this mode.
    if (source.empty() || out.empty())
        usageError("needs a SOURCE and -o OUT (see --help)");
    return build(source, out, commands);
}
