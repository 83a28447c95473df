/*
 * Holds the fixed table of the 17 simulated modules, where indexes 0 to 4 are the layouts of the
 * one text module, plus the global record of the current module. ModuleIndexFromName turns a
 * command-line word into a table index by number, by layout menu text or by module name, comparing
 * without case. ModuleMenuText builds an entry's menu label.
 */
#include "records/catalogue.h"

#include <cctype>
#include <cstring>

// The photographs and the round mask, built by tools/photogen.cpp.
extern const EmbeddedBlob photoT1, photoG1, photoG2, photoG3, photoG4, photoG5, photoG6, photoG7, photoG8, photoG9,
    photoG10, photoG11, photoG12, roundMask128;

// clang-format off
const ModuleEntry moduleCatalogue[ModuleCount] = {
    {"PNL-T1",  "4x20",               'F', 240, 96, 20, 4, 2, 3, 1,  false, 1, 120, false, "PNL-T1_4.txt", "PNL-T1-L%cA", &photoT1, nullptr},
    {"PNL-T1",  "3x20 Top",           'G', 240, 96, 20, 3, 2, 3, 3,  false, 1, 120, false, "PNL-T1_3.txt", "PNL-T1-L%cA", &photoT1, nullptr},
    {"PNL-T1",  "3x20 Middle",        'H', 240, 96, 20, 3, 2, 3, 3,  false, 1, 120, false, "PNL-T1_3.txt", "PNL-T1-L%cA", &photoT1, nullptr},
    {"PNL-T1",  "3x20 Bottom",        'J', 240, 96, 20, 3, 2, 3, 3,  false, 1, 120, false, "PNL-T1_3.txt", "PNL-T1-L%cA", &photoT1, nullptr},
    {"PNL-T1",  "2x20",               'K', 240, 96, 20, 2, 2, 3, 2,  false, 1, 120, false, "PNL-T1_2.txt", "PNL-T1-L%cA", &photoT1, nullptr},
    {"PNL-G1",  "PNL-G1  102x64",     '5', 102, 64, 17, 8, 1, 1, 4,  false, 2, 120, false, "PNL-G1.bmp",  "PNL-G1-6L%cA", &photoG1, nullptr},
    {"PNL-G2",  "PNL-G2  128x64",     '6', 128, 64, 21, 8, 1, 1, 5,  false, 2, 120, false, "PNL-G2.bmp",  "PNL-G2-6L%cA", &photoG2, nullptr},
    {"PNL-G3",  "PNL-G3  128x64",     '7', 128, 64, 21, 8, 1, 1, 6,  false, 3, 120, false, "PNL-G3.bmp",  "PNL-G3-6L%cA", &photoG3, nullptr},
    {"PNL-G4",  "PNL-G4  96x16",      'C', 96,  16, 16, 2, 1, 1, 13, false, 2, 120, true,  "PNL-G4.bmp",  "PNL-G4L%c", &photoG4, nullptr},
    {"PNL-G5",  "PNL-G5  96x16",      'D', 96,  16, 16, 2, 1, 1, 14, false, 2, 120, false, "PNL-G5.bmp",  "PNL-G5L%c", &photoG5, nullptr},
    {"PNL-G6",  "PNL-G6  64x48",      '4', 64,  48, 10, 6, 1, 1, 15, false, 2, 120, false, "PNL-G6.bmp",  "PNL-G6L%c", &photoG6, nullptr},
    {"PNL-G7",  "PNL-G7  128x32",     '1', 128, 32, 21, 4, 1, 1, 7,  false, 2, 120, false, "PNL-G7.bmp",  "PNL-G7L%c", &photoG7, nullptr},
    {"PNL-G8",  "PNL-G8  128x64",     '2', 128, 64, 21, 8, 1, 1, 8,  false, 2, 120, false, "PNL-G8.bmp",  "PNL-G8L%c", &photoG8, nullptr},
    {"PNL-G9",  "PNL-G9  128x128",    '3', 128, 128, 21, 16, 1, 1, 9,  true, 1, 120, false, "PNL-G9.bmp",  "PNL-G9L%c", &photoG9, nullptr},
    {"PNL-G10", "PNL-G10  128 round", '0', 128, 128, 21, 16, 1, 1, 10, true, 1, 120, false, "PNL-G10.bmp", "PNL-G10L%c", &photoG10, &roundMask128},
    {"PNL-G11", "PNL-G11  256x64",    '8', 256, 64, 42, 8, 1, 1, 11,  true, 1, 140, false, "PNL-G11.bmp", "PNL-G11L%c", &photoG11, nullptr},
    {"PNL-G12", "PNL-G12  256x64",    '9', 256, 64, 42, 8, 1, 1, 12,  true, 2, 140, false, "PNL-G12.bmp", "PNL-G12L%c", &photoG12, nullptr},
};
// clang-format on

Oled oled;

namespace {

bool sameIgnoringCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    // Unequal lengths fail at once, so the loop never reads past either string.
    if (a.size() != n)
        return false;
    // Both characters pass through unsigned char before tolower, which is undefined for negative
    // values other than EOF.
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

int ModuleIndexFromName(const std::string& s)
{
    // Only one or two digits count as a number: "16" gives 16, "17" to "99" give -1, and "007" is
    // too long, so it is looked up as a name and matches nothing.
    if (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() <= 2) {
        int i = std::stoi(s);
        // An empty string skips this branch and, matching no menu text or name, also ends at -1.
        return i < ModuleCount ? i : -1;
    }
    // The layouts by their menu text; a module by its name, the text module
    // as its first layout.
    for (int i = 0; i < TextLayouts; i++)
        if (sameIgnoringCase(s, moduleCatalogue[i].menuText))
            return i;
    // Layouts are searched first, and graphic modules are found here by name, not by menu text;
    // "PNL-T1", shared by indexes 0 to 4, resolves to its first entry, the 4x20 layout at index 0.
    for (int i = 0; i < ModuleCount; i++)
        if (sameIgnoringCase(s, moduleCatalogue[i].name))
            return i;
    return -1;
}

std::string ModuleMenuText(int index)
{
    // The index must lie in 0..16, as the table is read directly.
    const ModuleEntry& e = moduleCatalogue[index];
    // For example, index 6 gives "PNL-G2  128x64\tALT+&6", where the ampersand marks the
    // accelerator digit.
    return std::string(e.menuText) + "\tALT+&" + e.accel;
}
