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
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The catalogues are compiled into the library; English needs none.
    if (translator->load(QLocale(), QStringLiteral("vantrelinterface"), QStringLiteral("_"),
            QStringLiteral(":/vantrelinterface/i18n"))) {
        QCoreApplication::installTranslator(translator);
        qCDebug(VANTRELINTERFACE_LOG) << "Texts translated for" << QLocale().uiLanguages();
    } else {
        delete translator;
    }
}
}

Q_COREAPP_STARTUP_FUNCTION(loadLibraryTranslations)
