// SPDX-License-Identifier: LGPL-2.1-or-later
//! [options]
// What the program and the shell's plug-in share: the program's description
// that vantrel_add_program() made of its CMake call (the application name,
// the options, the message), and the loading of Jotter's translations.
#ifndef GUIDE_JOTTEROPTIONS_H
#define GUIDE_JOTTEROPTIONS_H

// Jotter::applicationName: the standalone program's, and the object name of
// the shell's plug-in; Jotter::jotOption() and Jotter::addOptions(); and
// Jotter::handedOverMessage().
#include "guide_jotter_program.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

namespace Jotter
{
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
