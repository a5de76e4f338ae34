// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demotranslations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTranslator>

QStringList VantrelDemo::translationDirectories()
{
    // Beside the program in a build or an install tree (bin/ and
    // share/vantrel-demo/translations/), then where it was built.
    return { QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vantrel-demo/translations"),
        QStringLiteral(VANTREL_DEMO_TRANSLATIONS_DIR) };
}

namespace
{
/*!
 * The user's languages in order of preference, up to the first that is
 * English: the texts are written in English, which has no catalogue, so a
 * list naming English before a language with one ("en_GB:de") asks for the
 * texts as they are and must not get the later language's catalogue.
 */
QList<QLocale> wantedLanguages()
{
    QList<QLocale> wanted;
    const QStringList languages = QLocale().uiLanguages();
    for (const QString &name : languages) {
        const QLocale language(name);
        if (language.language() == QLocale::English || name == QLatin1String("C") || name == QLatin1String("POSIX"))
            break;
        if (language.language() != QLocale::C) // C: a language Qt does not know
            wanted.append(language);
    }
    return wanted;
}

/*!
 * Installs the first catalogue \a name of \a wanted found in \a directories;
 * returns its file, and its language in \a found.
 */
QString install(const QList<QLocale> &wanted, const QString &name, const QStringList &directories, QLocale *found)
{
    for (const QLocale &language : wanted) {
        for (const QString &directory : directories) {
            auto *translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(language, name, QStringLiteral("_"), directory)) {
                QCoreApplication::installTranslator(translator);
                *found = language;
                return QDir::cleanPath(translator->filePath());
            }
            delete translator;
        }
    }
    return QString();
}

/*! Whether Qt's own texts are translated already (the library loads them with its own). */
bool qtTextsTranslated()
{
    // A text of Qt's catalogue, not of ours: named so that it is not gathered into ours.
    static const char context[] = "QPlatformTheme";
    static const char cancel[] = "Cancel";
    return QCoreApplication::translate(context, cancel) != QLatin1String(cancel);
}
}

QString VantrelDemo::loadTranslations()
{
    const QList<QLocale> wanted = wantedLanguages();
    QLocale language;
    const QString loaded = install(wanted, QStringLiteral("vantrel-demo"), translationDirectories(), &language);
    // Qt's own texts (the standard buttons of dialogs, the names of keys), in
    // the language of the demo's, where Qt has them; with no catalogue of the
    // demo's, in the first language Qt has. Once: the library's start-up
    // loads them too.
    if (!qtTextsTranslated()) {
        const QStringList qtDirectory { QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
        QLocale qtLanguage;
        install(loaded.isEmpty() ? wanted : QList<QLocale> { language }, QStringLiteral("qtbase"), qtDirectory,
            &qtLanguage);
    }
    return loaded;
}
