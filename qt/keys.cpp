/*
 * Turns Qt key events into what the terminal expects: digits typed with Alt on the keypad, and
 * single bytes from typed text or Ctrl chords. Mapping characters is left to TypedCharacter, and
 * anything not handled gives -1.
 */
#include "qt/keys.h"

#include <QKeyEvent>

#include "app/winproc.h"

int AltKeypadDigit(const QKeyEvent& e)
{
    if (!(e.modifiers() & Qt::AltModifier) || !(e.modifiers() & Qt::KeypadModifier))
        return -1;
    if (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9)
        return e.key() - Qt::Key_0;
    // With NumLock off the keypad reports navigation keys, so a key's position in this table is
    // its digit; Key_PageDown, at index 3, gives 3.
    static const int withoutNumLock[10] = {Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down,  Qt::Key_PageDown,
                                           Qt::Key_Left,   Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home,
                                           Qt::Key_Up,     Qt::Key_PageUp};
    for (int d = 0; d < 10; d++)
        if (e.key() == withoutNumLock[d])
            return d;
    return -1;
}

namespace {

int controlCode(int key)
{
    // Ctrl+A gives 1 and Ctrl+Z gives 26.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    switch (key) {
    case Qt::Key_BracketLeft: return 0x1B;
    case Qt::Key_Backslash: return 0x1C;
    case Qt::Key_BracketRight: return 0x1D;
    case Qt::Key_AsciiCircum: return 0x1E;
    case Qt::Key_Underscore: return 0x1F;
    default: return -1;
    }
}

} // namespace

int TypedByte(const QKeyEvent& e)
{
    Qt::KeyboardModifiers m = e.modifiers();
    // Alt and Meta chords never type a byte, which leaves them to accelerators.
    if (m & (Qt::AltModifier | Qt::MetaModifier))
        return -1;
    // The key, not its text: some keyboards give no text with Ctrl.
    if (m & Qt::ControlModifier) {
        int c = controlCode(e.key());
        // Ctrl+[ would give ESC, which is refused here.
        return c == 0x1B ? -1 : c;
    }
    QString t = e.text();
    // Keys that give no text, or more than one character, type nothing.
    if (t.size() != 1)
        return -1;
    return TypedCharacter(t.at(0).unicode());
}
