// SPDX-License-Identifier: LGPL-2.1-or-later
// Loads the library's translations (its own texts and the Zo layer's) for the
// system's language as soon as the application object exists, so that every
// program built on the library speaks that language without doing anything,
// and Qt's own beside them (the standard buttons of dialogs, the names of
// keys), so that a dialog is not half translated.
#include "vantrelinterface_log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

namespace
{
/*! Installs the catalogue \a name of \a language from \a directory; false when there is none. */
bool install(const QLocale &language, const QString &name, const QString &directory)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(language, name, QStringLiteral("_"), directory)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    qCDebug(VANTRELINTERFACE_LOG) << "Texts translated for" << language.name() << "from" << translator->filePath();
    return true;
}

void loadLibraryTranslations()
{
    // The user's languages in order of preference. The texts are written in
    // English, which has no catalogue: a list that names English before a
    // language with a catalogue ("en_GB:de") asks for the texts as they are,
    // so the search stops there instead of taking the first catalogue found.
    QList<QLocale> wanted;
    const QStringList languages = QLocale().uiLanguages();
    for (const QString &name : languages) {
        const QLocale language(name);
        if (language.language() == QLocale::English || name == QLatin1String("C") || name == QLatin1String("POSIX"))
            break;
        if (language.language() != QLocale::C) // C: a language Qt does not know
            wanted.append(language);
    }
    // Qt's catalogues are installed with Qt (Debian: qt6-translations-l10n).
    const QString qtDirectory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QLocale &language : std::as_const(wanted)) {
        // The catalogues are compiled into the library.
        if (install(language, QStringLiteral("vantrelinterface"), QStringLiteral(":/vantrelinterface/i18n"))) {
            // Qt's texts in the same language as ours, not in a language
            // further up the list that only Qt has.
            install(language, QStringLiteral("qtbase"), qtDirectory);
            return;
        }
    }
    // None of the user's languages has texts of ours: Qt's, where it has
    // them, are still better than English for that user.
    for (const QLocale &language : std::as_const(wanted)) {
        if (install(language, QStringLiteral("qtbase"), qtDirectory))
            return;
    }
}
}

Q_COREAPP_STARTUP_FUNCTION(loadLibraryTranslations)
