#pragma once

// What the window asks of the system it runs on, where the toolkit has no call for it or the
// system needs something more. One implementation per platform, chosen by the build:
// platform/windows/ for Windows, platform/unix/ for Linux and other Unix desktops. (Web pages
// open through the toolkit on every platform: on Windows it calls the shell's default verb,
// "open" for a web address, on a thread of its own, as ShellExecute may run a message loop that
// would deliver the window's events inside the call.)

#include <QString>
#include <thread>

class QWidget;

namespace kandorex::platform {

// The warning sound for a keystroke a count box refuses.
void messageBeep();

// Tells the screen reader `message` at once, from `window`, while the focus stays where it is.
// Only called while assistive technology is active.
void announce(QWidget *window, const QString &message);

// Keeps a fixed-size top-level window (minimum size equal to maximum size) at its size when the
// window system is asked to maximise it or show it full screen.
void keepWindowFixed(QWidget *window);

// The face that stands for the layout's "MS Sans Serif" on this system, or an empty string where
// that name goes to the font substitutes (Fonts.cpp) like any other missing family.
QString systemSansFace();

// Where the toolkit's own translations are found: a catalogue per language, named
// <name>_<language>.qm in the folder.
struct ToolkitCatalogue {
    QString folder;
    QString name;
};
ToolkitCatalogue toolkitTranslations();

// Reads the system's font configuration on a thread of its own from construction to wait(), while
// the program's own thread makes the application object and connects to the display; otherwise
// the window's first font would read it afterwards, on the program's thread. Made before the
// application object; wait() (or the end of its scope) before the first widget. Does nothing
// where the toolkit reads no such configuration (Windows).
class FontConfigurationReader {
  public:
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader &) = delete;
    FontConfigurationReader &operator=(const FontConfigurationReader &) = delete;

    void wait();

  private:
    std::thread thread_;
};

// Ends a program whose event loop has ended with STATUS: returns STATUS for main() to return, or,
// where the toolkit's own teardown can hang (its Wayland client), ends the process at once.
int endAfterEventLoop(int status);

} // namespace kandorex::platform
