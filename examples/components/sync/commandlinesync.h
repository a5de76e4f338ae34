// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_COMMANDLINESYNC_H
#define VANTRELDEMO_COMMANDLINESYNC_H

#include "caldavsync.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <memory>

namespace VantrelDemo::Sync
{
/*!
 * One sync of the agenda and then of the tasks with the saved account, as
 * "vantrel-agenda --sync" asks for it: the password comes from the secret
 * store as for the window's sync, and nothing is shown or asked. How each
 * calendar went is one line, in the words of the window's status bar
 * ("Agenda: Synced: 2 received, 1 sent, ..."). A calendar gone from the
 * server is not replaced by another one, which takes the user's word in the
 * window: the line says so, and the sync counts as failed.
 */
class CalendarsSync : public QObject
{
    Q_OBJECT
public:
    explicit CalendarsSync(QObject *parent = nullptr);
    ~CalendarsSync() override;

    bool isRunning() const;
    /*! One line per calendar on how the last sync went. */
    QStringList lines() const;
    /*! For each of lines(), whether that calendar was synced (nothing left out). */
    QList<bool> synced() const;

    /*! Starts a sync; does nothing while one runs. finished() follows, also when it cannot begin. */
    void start();

Q_SIGNALS:
    /*! A step of the sync, worded as in the status bar. */
    void progress(const QString &message);
    /*! \a ok: every calendar was synced. */
    void finished(bool ok);

private:
    void syncNext();
    void notSynced(const QString &reason);
    void finish();

    Account m_account;
    int m_next = 0;
    bool m_running = false;
    // The process's store of the calendar being synced, shared with its views.
    QSharedPointer<ItemStore> m_store;
    QStringList m_lines;
    QList<bool> m_synced;
};

/*!
 * Runs a CalendarsSync in this process, no instance of the agenda running,
 * and writes its lines: those of the calendars synced on standard output,
 * the others on standard error. Returns the exit status, 0 when everything
 * was synced.
 */
int syncHere();

/*!
 * The side of a running agenda program, or of the shell answering for it,
 * that carries out the syncs later starts of "vantrel-agenda --sync" hand
 * over. One sync runs at a time; a request that comes while one runs gets
 * one more after it, which also takes in the changes made meanwhile. The
 * waiting starts (HandedOverSync) ask on the session bus how it goes, and
 * are answered within a second that it is at work, or how it ended, with
 * its lines.
 */
class SyncRequests : public QObject
{
    Q_OBJECT
public:
    explicit SyncRequests(QObject *parent = nullptr);
    ~SyncRequests() override;

    /*! Takes a request: begins a sync, or one more after the running one. Returns 0, the hand-over's answer. */
    int request();

    /*!
     * Waits for the syncs asked for in this process to end, writes the lines
     * of the last as syncHere() does and returns the exit status: for a start
     * that became the instance itself and so cannot ask itself over the bus.
     */
    int waitHere();

private:
    class Waits;
    void begin();

    std::unique_ptr<Waits> m_waits;
    CalendarsSync *m_sync;
    qint64 m_started = 0;
    bool m_again = false;
};

/*!
 * A start of "vantrel-agenda --sync" that hands its sync over to the
 * running instance, the owner of \a service (the program, or the shell
 * answering for it). Made before the hand-over, it listens for the syncs
 * that instance begins from then on; wait() waits for the first of them to
 * end, writes its lines as syncHere() does and returns the exit status.
 *
 * The wait is told and bounded: after a second it says that it waits. The
 * instance answers within a second that the sync is at work, so ten seconds
 * without an answer (it is stopped or hung), or the instance leaving the
 * bus, end the wait at once; a sync still at work after ten minutes does
 * too. Each of them with words and a non-zero status: a sync not seen to
 * end is never reported as done.
 */
class HandedOverSync : public QObject
{
    Q_OBJECT
public:
    /*! \a title is the program's name for people ("Agenda"). */
    HandedOverSync(const QString &service, const QString &title, QObject *parent = nullptr);
    ~HandedOverSync() override;

    /*! Waits for the instance's sync to end (see the class); returns the exit status. */
    int wait();

private:
    QString m_service;
    QString m_title;
    // When this start asked: a sync begun since then answers it.
    qint64 m_since;
};
}

#endif
