#pragma once

#include <QString>

// Text a user types, pastes or drops never keeps a NUL: it ends a string for
// SQLite and for much else, so every field drops it as it comes in.
namespace TypedText {
// Removes every NUL from the text; a cursor position in it moves back over
// those that stood before it.
void dropNul(QString& text, int* pos = nullptr);

// The most a multi-line (memo) box takes from the user: what a memo took
// through the original program's forms. A line edit takes a text column's
// size. Far more (a paste of megabytes) would stall every key, as a box lays
// its text out again after each.
constexpr int MemoLength = 65535;

// What a message quotes of a typed or pasted text: its first characters, an
// ellipsis for the rest, line breaks as spaces. A paste quoted whole makes a
// box taller than the screen, its advice out of sight.
QString head(const QString& text);
}  // namespace TypedText
