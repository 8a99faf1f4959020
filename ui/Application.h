#pragma once

class QApplication;

namespace kandorex {

// What the program sets on its application object before the window is made: the desktop entry
// that ties the window to its icon, and the toolkit's translations. The start-up benchmark calls
// it too, so that it measures the start-up the program makes.
void prepareApplication(QApplication &application);

} // namespace kandorex
