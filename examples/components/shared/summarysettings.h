// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SUMMARYSETTINGS_H
#define VANTRELDEMO_SUMMARYSETTINGS_H

#include <QtCore/QSettings>
#include <QtCore/QString>

// The one setting of the demo's summaries, shared by the summaries (in the
// plug-ins) and the shell's settings dialog: how many lines a summary shows.
// It is kept in the program's settings under the name of the summary's
// configuration module, "<component>-summary".
namespace VantrelDemo
{
/*! The most lines a summary shows, and the default. */
constexpr int maximumSummaryLines = 5;

/*! The lines the summary of configuration module \a module shows. */
inline int summaryLines(const QString &module)
{
    const int lines = QSettings().value(QStringLiteral("Summaries/") + module, maximumSummaryLines).toInt();
    return qBound(1, lines, maximumSummaryLines);
}

/*! Keeps \a lines as the number of lines of \a module's summary. */
inline void setSummaryLines(const QString &module, int lines)
{
    QSettings().setValue(QStringLiteral("Summaries/") + module, qBound(1, lines, maximumSummaryLines));
}
}

#endif
