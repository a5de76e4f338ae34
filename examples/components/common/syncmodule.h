// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SYNCMODULE_H
#define VANTRELDEMO_SYNCMODULE_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace VantrelDemo
{
class ItemStore;

namespace Sync
{
    /*!
     * The sync with a calendar server, in a module of its own
     * ("vantrel-demo/sync/vantrel_demo_sync.so" beside the components): the code
     * that needs Qt Network, libical and QtKeychain. It is loaded the first time
     * a sync or the account's settings are asked for, so that no program pays
     * for those libraries at its start.
     */
    class Module
    {
    public:
        virtual ~Module() = default;

        /*! A SyncRunner of \a kindName ("events" or "todos") for the store kind \a storeKind. */
        virtual QObject *makeRunner(
            const QString &kindName, const QString &storeKind, const QString &title, QObject *parent)
            = 0;
        /*! SyncRunner::setStore() of \a runner, made by makeRunner(). */
        virtual void setRunnerStore(QObject *runner, ItemStore *store) = 0;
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

        /*!
         * The module, loaded on its first use (every plug-in module of the demo
         * gets the same one). Null when it cannot be loaded, with \a error set to
         * why, in words for the user.
         */
        static Module *instance(QString *error = nullptr);
    };

    /*!
     * A component's sync for a window, as the sync module's SyncRunner does it;
     * the runner (and with it the module) is made when the sync first runs.
     */
    class OnDemandRunner : public QObject
    {
        Q_OBJECT
    public:
        /*! \a kindName: "events" or "todos"; \a storeKind: the store's kind; \a title: the component's name for people.
         */
        OnDemandRunner(
            const QString &kindName, const QString &storeKind, const QString &title, QObject *parent = nullptr);
        ~OnDemandRunner() override;

        /*! Syncs through \a store (see SyncRunner::setStore()). */
        void setStore(ItemStore *store);
        /*! Syncs now, shown in the main window of \a widget; says so there when the sync cannot be loaded. */
        void run(QWidget *widget);

    private:
        QString m_kindName;
        QString m_storeKind;
        QString m_title;
        QPointer<ItemStore> m_store;
        QObject *m_runner = nullptr;
    };

    /*! The account's dialog (AccountDialog::open()), from the sync module; says so when it cannot be loaded. */
    void openAccountDialog(QWidget *parent);
}
}

#endif
