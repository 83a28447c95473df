// The keyboard as the module's terminal sees it.
#pragma once

class QKeyEvent;

// Alt held with a keypad digit, with NumLock on (the digit keys) or off
// (Insert 0, End 1, Down 2, Page Down 3, Left 4, Clear 5, Right 6, Home 7,
// Up 8, Page Up 9): the digit; otherwise -1.
int AltKeypadDigit(const QKeyEvent& e);

// The byte a key press types into the terminal, or -1 when it types
// nothing: its character in the module's character set, and with Ctrl a
// letter or one of [ \ ] ^ _ the control code 1..31 (Ctrl+[ is ESC, which
// the keyboard never sends). Accelerators are matched before this.
int TypedByte(const QKeyEvent& e);
