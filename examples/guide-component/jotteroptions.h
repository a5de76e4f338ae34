// SPDX-License-Identifier: LGPL-2.1-or-later
//! [options]
// The command-line options of guide_jotter, shared by the program and by the
// shell's handler, which parses the arguments of a start handed over to it,
// and the loading of Jotter's translations, which both do too.
#ifndef GUIDE_JOTTEROPTIONS_H
#define GUIDE_JOTTEROPTIONS_H

#include <QtCore/QCommandLineOption>
#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

namespace Jotter
{
// The application name: the standalone program's, and the object name of the
// shell's plug-in. Bus names and object paths are made from it on both
// sides, so it holds only letters, digits and underscores.
inline constexpr char applicationName[] = "guide_jotter";

inline QCommandLineOption jotOption()
{
    return QCommandLineOption(QStringLiteral("jot"), QCoreApplication::translate("Jotter", "Adds <text> to the jots."),
        QStringLiteral("text"));
}

inline void addOptions(QCommandLineParser *parser)
{
    parser->addOption(jotOption());
}

// Loads the catalogue of the user's language, once per process and before
// the first text is made: installed, it lies in share/guide_jotter/translations
// of the prefix, beside the program's bin/ (and the shell's).
inline void loadTranslations()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("guide_jotter"), QStringLiteral("_"),
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/guide_jotter/translations")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
}

#endif
//! [options]
