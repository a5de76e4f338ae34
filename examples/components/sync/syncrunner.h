// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SYNCRUNNER_H
#define VANTRELDEMO_SYNCRUNNER_H

#include "syncaccount.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>

QT_BEGIN_NAMESPACE
class QPushButton;
class QStatusBar;
QT_END_NAMESPACE

namespace VantrelDemo::Sync
{
/*!
 * Runs the syncs of one component for a window: progress and the outcome in
 * the window's status bar, with a button that cancels the sync; the dialog
 * when no account is set up or its password is refused; a message listing
 * the items that were changed on both sides.
 */
class SyncRunner : public QObject
{
    Q_OBJECT
public:
    /*! \a storeKind is the store's kind ("agenda", "tasks"); \a title the component's name for people. */
    SyncRunner(Kind kind, const QString &storeKind, const QString &title, QObject *parent = nullptr);
    ~SyncRunner() override;

    bool isRunning() const;
    /*! Syncs now, showing it in the main window of \a widget; cancels the sync when one runs. */
    void run(QWidget *widget);

private:
    void begin(const Account &account, bool mayReplaceGoneCalendar = false);
    void finish(bool ok);
    void show(const QString &message, int timeout = 0);

    Kind m_kind;
    QString m_storeKind;
    QString m_title;
    QPointer<QWidget> m_window;
    QPointer<QStatusBar> m_statusBar;
    QPointer<QPushButton> m_cancel;
    Account m_account;
    QSharedPointer<ItemStore> m_store;
    CalDavSync *m_sync = nullptr;
    bool m_waitingForPassword = false;
};
}

#endif
