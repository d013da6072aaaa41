/*
 * Loads Qt's own Bulgarian texts and installs them in the application, which is left as it was
 * when loading fails.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool install_toolkit_translation(QCoreApplication& app) {
    // The window speaks Bulgarian whatever the desktop's language is.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Bulgarian, QLocale::Bulgaria), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise it would linger as a child of `app`.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
