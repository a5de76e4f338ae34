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

QString VantrelDemo::loadTranslations()
{
    const QLocale locale;
    // Qt's own texts (the standard buttons of dialogs), where installed.
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(
            locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;

    const QStringList directories = translationDirectories();
    for (const QString &directory : directories) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QStringLiteral("vantrel-demo"), QStringLiteral("_"), directory)) {
            QCoreApplication::installTranslator(translator);
            return QDir::cleanPath(translator->filePath());
        }
        delete translator;
    }
    return QString();
}
