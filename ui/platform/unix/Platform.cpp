// Linux and other Unix desktops: the toolkit's own services stand for the system's.
#include "platform/Platform.h"

#include <QApplication>
#include <QLibraryInfo>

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

QString toolkitTranslationsFolder()
{
    // The distribution's folder (qt6-translations-l10n on Debian).
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

} // namespace kandorex::platform
