#pragma once

#include <QColor>

class QLabel;
class QPalette;

namespace kandorex {

// The colour the link line is drawn in on a window of `palette`: the designed blue where the
// background is light; where it is dark, the palette's own link colour, or its text colour should
// that link colour be too dark to read there.
QColor linkColour(const QPalette &palette);

// Draws `label` in linkColour() of its window's palette, now and whenever that palette changes.
void keepLinkColour(QLabel *label);

} // namespace kandorex
