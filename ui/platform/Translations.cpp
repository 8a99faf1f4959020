#include "Translations.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace kandorex {

void installToolkitTranslations(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         platform::toolkitTranslationsFolder()))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace kandorex
