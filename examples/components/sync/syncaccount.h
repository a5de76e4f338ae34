// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SYNCACCOUNT_H
#define VANTRELDEMO_SYNCACCOUNT_H

#include "caldavsync.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
QT_END_NAMESPACE

namespace VantrelDemo::Sync
{
/*!
 * The account as set up: the server's address and the user name, kept in
 * the demo's settings file ("vantrel/vantrel-demo-sync.conf"). The password
 * is never there: it is kept in the desktop's secret store.
 */
Account savedAccount();
void saveAccount(const QUrl &url, const QString &user);

/*! Reads the account's password from the secret store; \a done gets it, or an error in words for the user. */
void readPassword(const Account &account, QObject *context,
    const std::function<void(const QString &password, const QString &error)> &done);
/*! Keeps \a password in the secret store; \a done gets an empty error when it was kept. */
void writePassword(const Account &account, const QString &password, QObject *context,
    const std::function<void(const QString &error)> &done);

/*!
 * The account's settings as a widget of its own, to be shown in a dialog or
 * embedded in a settings page: address, user name and password. save()
 * keeps them (the password in the secret store) and emits saved() or
 * failed().
 */
class AccountWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AccountWidget(QWidget *parent = nullptr);
    ~AccountWidget() override;

    /*! Keeps what is entered; a password left empty keeps the one in the secret store. */
    void save();

Q_SIGNALS:
    void saved();
    void failed(const QString &message);

private:
    QLineEdit *m_url;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLabel *m_message;
};

/*! AccountWidget in a dialog that closes once the account is kept. */
class AccountDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AccountDialog(QWidget *parent = nullptr);

    /*!
     * Shows the dialog for \a parent without waiting for it (one at a time:
     * a dialog already open comes to the front), so that a menu entry that
     * opens it never holds up the entries triggered with it.
     */
    static void open(QWidget *parent);
};
}

#endif
