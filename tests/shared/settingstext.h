// SPDX-License-Identifier: LGPL-2.1-or-later
// What the tests read of the settings files a program wrote: all of them as
// one text, to tell that something (a password) is not among them.
#ifndef SETTINGSTEXT_H
#define SETTINGSTEXT_H

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

// Everything in the files under the configuration folder, as one text.
inline QByteArray allSettings()
{
    QByteArray text;
    QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll();
    }
    return text;
}

#endif
