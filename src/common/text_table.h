// Tables as text for a terminal and as CSV: the columns a character takes on a terminal, cells padded
// to a width, and CSV fields quoted where they need it.
#pragma once

#include <QString>

// Columns a terminal gives the text: two for each CJK and full-width character, one otherwise.
int displayWidth(const QString &text);
// The text filled with spaces to width columns, on its left when right-aligned.
QString padded(const QString &text, int width, bool right);
// The text as one CSV field: quoted with "" (a " inside doubled) when it holds a comma, quote or line break.
QString csvField(const QString &text);
