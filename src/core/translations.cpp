// SPDX-License-Identifier: LGPL-2.1-or-later
// Loads the library's translations (its own texts and the Zo layer's) for the
// system's language as soon as the application object exists, so that every
// program built on the library speaks that language without doing anything.
#include "vantrelinterface_log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

namespace
{
void loadLibraryTranslations()
{
    // The user's languages in order of preference. The texts are written in
    // English, which has no catalogue: a list that names English before a
    // language with a catalogue ("en_GB:de") asks for the texts as they are,
    // so the search stops there instead of taking the first catalogue found.
    const QStringList languages = QLocale().uiLanguages();
    for (const QString &name : languages) {
        const QLocale language(name);
        if (language.language() == QLocale::English || name == QLatin1String("C") || name == QLatin1String("POSIX"))
            return;
        if (language.language() == QLocale::C)
            continue; // a language Qt does not know
        auto *translator = new QTranslator(QCoreApplication::instance());
        // The catalogues are compiled into the library.
        if (translator->load(language, QStringLiteral("vantrelinterface"), QStringLiteral("_"),
                QStringLiteral(":/vantrelinterface/i18n"))) {
            QCoreApplication::installTranslator(translator);
            qCDebug(VANTRELINTERFACE_LOG) << "Texts translated for" << name;
            return;
        }
        delete translator;
    }
}
}

Q_COREAPP_STARTUP_FUNCTION(loadLibraryTranslations)
