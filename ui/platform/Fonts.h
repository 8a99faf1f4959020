#pragma once

class QWidget;

namespace kandorex {

// The window's layout asks for the fonts of the desktop it was drawn on: MS Sans Serif, and
// 楷体_GB2312 for the result box. Where the system names a sans face of its own for MS Sans Serif
// (Windows), the window's fonts take it; where those faces are missing, substitutes keep every
// Chinese character in a CJK font: a Kai face for the result box, a sans face elsewhere. Safe to
// call more than once.
void adaptLayoutFonts(QWidget *window);

} // namespace kandorex
