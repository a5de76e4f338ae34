// SPDX-License-Identifier: LGPL-2.1-or-later
#include "syncrunner.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

// Takes one sync at a time from the account settings to the report of its outcome. run() asks for
// an account if none is usable, reads the password asynchronously and passes both to begin(),
// which starts a CalDavSync; its finished signal leads to finish(). m_waitingForPassword marks the
// first stretch and m_sync the second, and a further run() does nothing in the one and cancels in
// the other. finish() may call begin() once more for a calendar that is gone.
SyncRunner::SyncRunner(Kind kind, const QString &storeKind, const QString &title, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_storeKind(storeKind)
    , m_title(title)
{ }

SyncRunner::~SyncRunner()
{
    // The status bar owns the button once it is added. The QPointer is null if the window went
    // first, and deleting null does nothing.
    delete m_cancel.data();
}

bool SyncRunner::isRunning() const
{
    return m_sync || m_waitingForPassword;
}

void SyncRunner::show(const QString &message, int timeout)
{
    // The window may close during a sync; the QPointer is then null and messages are dropped while
    // the sync goes on.
    if (m_statusBar)
        m_statusBar->showMessage(message, timeout);
}

void SyncRunner::run(QWidget *widget)
{
    if (m_sync) {
        m_sync->cancel();
        return;
    }
    // There is no sync object to cancel yet, and going on would start a second password read and
    // with it a second sync.
    if (m_waitingForPassword)
        return;
    m_window = widget ? widget->window() : nullptr;
    // A window that is no QMainWindow has no status bar here: the sync then runs without progress
    // or cancel button, but message boxes still appear.
    auto *mainWindow = qobject_cast<QMainWindow *>(m_window.data());
    m_statusBar = mainWindow ? mainWindow->statusBar() : nullptr;

    Account account = savedAccount();
    if (!account.url.isValid() || account.user.isEmpty()) {
        AccountDialog dialog(m_window);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Read again, because the dialog has written new settings since.
        account = savedAccount();
    }
    m_waitingForPassword = true;
    show(tr("%1: reading the password...").arg(m_title));
    readPassword(account, this, [this, account](const QString &password, const QString &error) {
        m_waitingForPassword = false;
        if (!error.isEmpty()) {
            show(tr("%1 was not synced: %2").arg(m_title, error), 15000);
            if (QMessageBox::warning(m_window, tr("Sync %1").arg(m_title),
                    error + QLatin1Char('\n') + tr("Set up the account now?"), QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes) {
                AccountDialog dialog(m_window);
                dialog.exec();
            }
            return;
        }
        Account withPassword = account;
        withPassword.password = password;
        begin(withPassword);
    });
}

void SyncRunner::begin(const Account &account, bool mayReplaceGoneCalendar)
{
    // Kept with its password, so that finish() can start again without asking the secret store.
    m_account = account;
    // The process's store of the kind, the one its window shows: taken at
    // the first sync and kept for every later one.
    if (!m_store)
        m_store = ItemStore::forKind(m_storeKind);
    m_sync = new CalDavSync(m_store.data(), m_kind, account, this);
    // Has to be set before start(). It is true only when the user has agreed to it in finish().
    m_sync->setMayReplaceGoneCalendar(mayReplaceGoneCalendar);
    if (m_statusBar) {
        m_cancel = new QPushButton(tr("Cancel Sync"));
        m_cancel->setObjectName(QStringLiteral("syncCancel"));
        m_statusBar->addPermanentWidget(m_cancel);
        connect(m_cancel, &QPushButton::clicked, m_sync, &CalDavSync::cancel);
    }
    connect(m_sync, &CalDavSync::progress, this, [this](const QString &message, int done, int total) {
        // A total of 0 means the number of steps is not known, and the count is left out: "Tasks:
        // message" instead of "Tasks: message (3 of 12)".
        show(total > 0 ? tr("%1: %2 (%3 of %4)").arg(m_title, message).arg(done).arg(total)
                       : tr("%1: %2").arg(m_title, message));
    });
    connect(m_sync, &CalDavSync::finished, this, &SyncRunner::finish);
    m_sync->start();
}

void SyncRunner::finish(bool)
{
    // Everything needed later is copied first, as the message boxes below run their own event
    // loop, in which the deferred deletion may take place. deleteLater() is used because this runs
    // inside a signal of that very object.
    const QString summary = m_sync->summary();
    const QStringList conflicts = m_sync->conflicts();
    const bool refused = m_sync->credentialsRefused();
    const bool calendarGone = m_sync->calendarGone();
    const QString error = m_sync->errorString();
    m_sync->deleteLater();
    m_sync = nullptr;
    delete m_cancel.data();
    show(tr("%1: %2").arg(m_title, summary), 30000);
    if (!conflicts.isEmpty())
        QMessageBox::information(m_window, tr("Sync %1").arg(m_title),
            tr("These were changed both here and on the server. Both versions are kept, so that nothing is lost; "
               "remove the one you do not want:\n\n%1")
                .arg(conflicts.join(QLatin1Char('\n'))));
    // The dialog only saves the new password; the user starts the next sync.
    if (refused) {
        AccountDialog dialog(m_window);
        dialog.exec();
    }
    // Another calendar is taken for a gone one only when the user says so.
    if (calendarGone
        && QMessageBox::question(m_window, tr("Sync %1").arg(m_title),
               error + QStringLiteral("\n\n")
                   + tr("Sync with your other calendar now? Its entries are added here, and yours are sent there."),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
        begin(m_account, true);
}
