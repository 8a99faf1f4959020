/*
 * Installs a translator for the toolkit's own texts, using the catalogue name and folder the
 * platform layer supplies and the user's locale.
 */
#include "Translations.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace kandorex {

void installToolkitTranslations(QCoreApplication &application)
{
    const platform::ToolkitCatalogue catalogue = platform::toolkitTranslations();
    auto *translator = new QTranslator(&application);
    // The file name is the catalogue name, "_", then the locale's language, for example
    // "qtbase_de" for German; on failure the unused translator is deleted.
    if (translator->load(QLocale(), catalogue.name, QStringLiteral("_"), catalogue.folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace kandorex
