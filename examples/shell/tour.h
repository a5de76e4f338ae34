// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_TOUR_H
#define VANTRELDEMO_TOUR_H

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class ShellWindow;

/*!
 * The scripted tour (vantrel-shell --tour DIR): starts the notes program on
 * its own, opens the shell, shows the overview, selects each component,
 * drags one summary onto another, lets the notes program quit, and starts
 * the notes and agenda programs with arguments to show the hand-over. Each
 * step is checked against what the programs really do, shot as a PNG and
 * written to DIR/report.txt.
 */
class Tour
{
public:
    explicit Tour(const QString &directory);

    /*!
     * Runs the tour; \a makeWindow opens the shell once the notes program
     * runs. Returns 0 when every step was observed, 1 otherwise.
     */
    int run(const std::function<ShellWindow *()> &makeWindow);

    /*! Why the tour cannot run in this session, or empty. */
    static QString unsuitableSession();

    /*!
     * Why the tour cannot work in \a directory, or empty. It works only in a
     * folder that does not exist yet, an empty one, or one an earlier tour
     * made (it holds markerName()): it deletes what it finds there, and
     * another folder may hold a person's files. Looks without changing
     * anything.
     */
    static QString unsuitableFolder(const QString &directory);

    /*!
     * Makes \a directory the tour's: creates and marks it, and removes what
     * an earlier tour left there (its data, settings and cache folders, its
     * pictures and report). A link in place of one of those folders is
     * removed, never followed. Call it only once unsuitableFolder() and
     * unsuitableSession() found nothing. Returns false, with \a error set,
     * when the folder cannot be made or emptied.
     */
    static bool prepareFolder(const QString &directory, QString *error);

    /*! The file that marks a folder as the tour's. */
    static QString markerName();

private:
    struct Step
    {
        QString title;
        bool passed;
        QString detail;
        QStringList shots;
    };

    void record(const QString &title, bool passed, const QString &detail, const QStringList &shots);
    QString shoot(const QString &what, class QWidget *widget);
    QString shootScreen(const QString &what);
    QString nextShotName(const QString &what);
    void writeReport(const QString &dragMode) const;

    QString m_directory;
    QList<Step> m_steps;
    int m_shotNumber = 0;
};

#endif
