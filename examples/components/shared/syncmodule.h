// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SYNCMODULE_H
#define VANTRELDEMO_SYNCMODULE_H

#include "vantreldemo_shared_export.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace VantrelDemo
{
class ItemStore;

namespace Sync
{
    /*! What opening one calendar file did (Imported of calendarimport.h). */
    struct VANTRELDEMO_SHARED_EXPORT OpenedCalendar
    {
        /*! False when the file was refused, nothing of it could be stored, or some of its entries could not be read. */
        bool ok = false;
        /*! One sentence for the user on what was added, what was there already and what was left out or refused. */
        QString message;
        /*! The first entry added, as stored; empty when none was. */
        QJsonObject first;
    };

    /*!
     * The sync with a calendar server, in a module of its own
     * ("vantrel-programs/vantrel_demo_sync.so", with the programs' modules): the code
     * that needs Qt Network, libical and QtKeychain. It is loaded the first time
     * a sync, the account's settings, the opening of a calendar file or a sync
     * from the command line are asked for, so that no program pays for those
     * libraries at its start.
     */
    class VANTRELDEMO_SHARED_EXPORT Module
    {
    public:
        virtual ~Module() = default;

        /*! A SyncRunner of \a kindName ("events" or "todos") for the store kind \a storeKind. */
        virtual QObject *makeRunner(
            const QString &kindName, const QString &storeKind, const QString &title, QObject *parent)
            = 0;
        /*! SyncRunner::run() of \a runner. */
        virtual void run(QObject *runner, QWidget *widget) = 0;
        /*! AccountDialog::open(). */
        virtual void openAccountDialog(QWidget *parent) = 0;
        /*! A new AccountWidget. */
        virtual QWidget *makeAccountWidget(QWidget *parent) = 0;
        /*! AccountWidget::save() of \a widget, made by makeAccountWidget(). */
        virtual void saveAccountWidget(QWidget *widget) = 0;
        /*! Calls \a saved and \a failed on AccountWidget::saved() and failed() of \a widget, while \a context lives. */
        virtual void watchAccountWidget(QWidget *widget, QObject *context, const std::function<void()> &saved,
            const std::function<void(const QString &message)> &failed)
            = 0;

        /*! importCalendarFile() of \a path into \a store, as events or to-dos (\a kindName "events" or "todos"). */
        virtual OpenedCalendar importCalendarFile(ItemStore *store, const QString &kindName, const QString &path) = 0;
        /*! syncHere() of commandlinesync.h: the command line's sync, no instance running. */
        virtual int syncHere() = 0;
        /*! A new SyncRequests. */
        virtual QObject *makeSyncRequests(QObject *parent) = 0;
        /*! SyncRequests::request() of \a requests, made by makeSyncRequests(). */
        virtual int requestSync(QObject *requests) = 0;
        /*! SyncRequests::waitHere() of \a requests, made by makeSyncRequests(). */
        virtual int waitForSyncHere(QObject *requests) = 0;
        /*! A new HandedOverSync. */
        virtual QObject *makeHandedOverSync(const QString &service, const QString &title, QObject *parent) = 0;
        /*! HandedOverSync::wait() of \a handedOver, made by makeHandedOverSync(). */
        virtual int waitForHandedOverSync(QObject *handedOver) = 0;

        /*!
         * The module, loaded on its first use, once per process (the demo's
         * programs and plug-ins share this code's library). Null when it
         * cannot be loaded, with \a error set to why, in words for the user.
         */
        static Module *instance(QString *error = nullptr);
    };

    /*!
     * A component's sync for a window, as the sync module's SyncRunner does it;
     * the runner (and with it the module) is made when the sync first runs.
     */
    class VANTRELDEMO_SHARED_EXPORT OnDemandRunner : public QObject
    {
        Q_OBJECT
    public:
        /*! \a kindName: "events" or "todos"; \a storeKind: the store's kind; \a title: the component's name for people.
         */
        OnDemandRunner(
            const QString &kindName, const QString &storeKind, const QString &title, QObject *parent = nullptr);
        ~OnDemandRunner() override;

        /*! Syncs now, shown in the main window of \a widget; says so there when the sync cannot be loaded. */
        void run(QWidget *widget);

    private:
        QString m_kindName;
        QString m_storeKind;
        QString m_title;
        QObject *m_runner = nullptr;
    };

    /*! The account's dialog (AccountDialog::open()), from the sync module; says so when it cannot be loaded. */
    VANTRELDEMO_SHARED_EXPORT void openAccountDialog(QWidget *parent);

    /*!
     * Adds the events or to-dos (\a kindName "events" or "todos") of the
     * calendar file \a path to \a store, as importCalendarFile() of the sync
     * module does. When the module cannot be loaded nothing is added, and the
     * message says why.
     */
    VANTRELDEMO_SHARED_EXPORT OpenedCalendar openCalendarFile(
        ItemStore *store, const QString &kindName, const QString &path);

    /*!
     * The command line's sync ("vantrel-agenda --sync", see commandlinesync.h)
     * through the sync module, loaded when such a sync is first asked for.
     * When the module cannot be loaded, each step says why (on standard error,
     * or in the log of the instance) and fails.
     */
    class VANTRELDEMO_SHARED_EXPORT OnDemandCommandLineSync : public QObject
    {
        Q_OBJECT
    public:
        explicit OnDemandCommandLineSync(QObject *parent = nullptr);
        ~OnDemandCommandLineSync() override;

        /*! syncHere(): no instance runs, the sync is done here. Returns the exit status. */
        int syncHere();
        /*! About to hand the sync over to \a service: a HandedOverSync listens from now on. */
        void beforeHandOver(const QString &service, const QString &title);
        /*! Handed over: HandedOverSync::wait(). Returns the exit status. */
        int waitForHandedOver();
        /*! In the running instance: SyncRequests::request(), the SyncRequests made on the first. */
        int request();
        /*! Whether request() was called here (this process became the instance). */
        bool hasRequests() const { return m_requests != nullptr; }
        /*! SyncRequests::waitHere(). Returns the exit status. */
        int waitHere();

    private:
        Module *module();

        QString m_error;
        QObject *m_handedOver = nullptr;
        QObject *m_requests = nullptr;
    };
}
}

#endif
