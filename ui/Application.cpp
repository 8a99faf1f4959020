#include "Application.h"

#include "platform/Translations.h"

#include <QApplication>

namespace kandorex {

void prepareApplication(QApplication &application)
{
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.kandorex.Kandorex"));
    installToolkitTranslations(application);
}

} // namespace kandorex
