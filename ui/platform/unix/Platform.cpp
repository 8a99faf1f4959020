// Linux and other Unix desktops: the toolkit's own services stand for the system's.
#include "platform/Platform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <cstdio>
#include <cstdlib>

namespace kandorex::platform {

void messageBeep()
{
    // The display server's bell (X11), or the platform plugin's nearest equivalent.
    QApplication::beep();
}

QString systemSansFace()
{
    // The desktop's own sans face is often Latin only: the CJK substitutes serve better.
    return {};
}

ToolkitCatalogue toolkitTranslations()
{
    // The toolkit's own, from the distribution's folder (qt6-translations-l10n on Debian).
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("qtbase")};
}

int endAfterEventLoop(int status)
{
    // Qt's Wayland client can hang for good while it takes its connection down (Qt 6.8 on weston,
    // now and then: the window gone, the process left running). Its last dispatch on the main
    // thread prepares a read for its event thread; when that thread is stopped before it gets
    // to it, the read is neither done nor cancelled, and the frame thread's next read waits on it
    // while the main thread waits on the frame thread. Once the event loop is over the program
    // has nothing left to save or show, so on Wayland it ends here without that teardown; the
    // compositor frees what the program held when its connection closes.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace kandorex::platform
