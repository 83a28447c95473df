// The readable formats that lumetta-image and lumetta-render take from
// users: command sources, BDF fonts, and the listing of any command stream.
// Nothing may fault; a listing must compile back into its bytes; a compiled
// source, listed and compiled again, must stay the same. Input: a selector
// byte, then the text or the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/cmdlist.h"
#include "tools/cmdsource.h"
#include "tools/fontfile.h"
#include "tools/source_syntax.h"

namespace {

// Compiles the listing of `bytes`; it must give them back.
void roundTrip(const std::vector<uint8_t>& bytes)
{
    std::string listing = ListCommands(bytes.data(), bytes.size());
    std::vector<uint8_t> back;
    std::string err;
    if (!CompileCommandText(listing, "listing", back, err) || back != bytes)
        std::abort();
    ListCommands(bytes.data(), bytes.size(), true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0: {   // a command source (a page names no file that exists)
        std::vector<uint8_t> bytes;
        std::string err;
        if (CompileCommandText(text, "/nonexistent/fuzz.src", bytes, err))
            roundTrip(bytes);
        break;
    }
    case 1:   // a BDF font, whole and in a range
        try {
            GlyphSet f = ReadBdf(text, "fuzz.bdf", data[0] / 3 % 2 ? 0x41 : 0, 255);
            EncodeFh7(f);
            GlyphFileText(f, "fuzz");
        } catch (const SourceError&) {
        }
        break;
    default:   // any command stream
        roundTrip(std::vector<uint8_t>(data + 1, data + size));
    }
    return 0;
}
