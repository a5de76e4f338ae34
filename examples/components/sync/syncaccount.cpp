// SPDX-License-Identifier: LGPL-2.1-or-later
#include "syncaccount.h"

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <qt6keychain/keychain.h>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

namespace
{
// Keeps the sync account in two places: address and user name in an INI file read and written
// through QSettings, and the password in the desktop's secret store through asynchronous QKeychain
// jobs. Both meet in the key made from user and address, which finds the password again. The form
// loads the saved account when built, and its save() checks the input, writes the settings first
// and the password second, then reports by signal. The dialog closes on that success signal and
// stays open after a failure.
const QString keychainService = QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "demo.sync");

// QSettings can be neither copied nor moved, so the temporary must be returned directly: it is
// then built in the caller's own variable.
QSettings settings()
{
    return QSettings(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vantrel"), QStringLiteral("vantrel-demo-sync"));
}

// The user name "anna" gives "anna@" followed by the whole address. readPassword() and
// writePassword() must build the same key, so changing the name or any character of the address
// makes the store look for another entry, and passwords kept under an earlier form of the key are
// no longer found.
QString keychainKey(const Account &account)
{
    return account.user + QLatin1Char('@') + account.url.toString();
}

// Called only for a job that failed, as NoError would end up in the default case and be told as a
// failure.
QString keychainError(QKeychain::Job *job)
{
    switch (job->error()) {
    case QKeychain::NoBackendAvailable:
        return QCoreApplication::translate(
            "Sync", "No password store (secret service) runs on this desktop, so the password cannot be kept safely.");
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return QCoreApplication::translate("Sync", "The password store refused access to the password.");
    // This also comes up after AccountWidget::save() with an empty password field for a new name
    // or address: the account is then saved, but nothing was written under its key.
    case QKeychain::EntryNotFound:
        return QCoreApplication::translate("Sync", "No password is kept for this account yet.");
    default:
        return QCoreApplication::translate("Sync", "The password store failed: %1").arg(job->errorString());
    }
}
}

// The password is left empty here, and callers fetch it with readPassword(). Before any account is
// saved the URL is empty and thus invalid, which SyncRunner::run() takes as the sign to ask for
// one.
Account Sync::savedAccount()
{
    const QSettings s = settings();
    return Account { QUrl(s.value(QStringLiteral("url")).toString()), s.value(QStringLiteral("user")).toString(),
        QString() };
}

void Sync::saveAccount(const QUrl &url, const QString &user)
{
    QSettings s = settings();
    s.setValue(QStringLiteral("url"), url.toString());
    s.setValue(QStringLiteral("user"), user);
}

// Returns before the password is known; done runs when the job finishes. If context is destroyed
// first, the connection goes with it and done is not called. Callers must tell failure by a
// non-empty error, not by an empty password.
void Sync::readPassword(const Account &account, QObject *context,
    const std::function<void(const QString &password, const QString &error)> &done)
{
    auto *job = new QKeychain::ReadPasswordJob(keychainService);
    job->setAutoDelete(true);
    job->setKey(keychainKey(account));
    QObject::connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job *finished) {
        auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
        done(read->error() == QKeychain::NoError ? read->textData() : QString(),
            read->error() == QKeychain::NoError ? QString() : keychainError(read));
    });
    job->start();
}

void Sync::writePassword(const Account &account, const QString &password, QObject *context,
    const std::function<void(const QString &error)> &done)
{
    auto *job = new QKeychain::WritePasswordJob(keychainService);
    job->setAutoDelete(true);
    job->setKey(keychainKey(account));
    job->setTextData(password);
    // Connected before start(), so that no result can be missed. The job has no parent and deletes
    // itself after finishing, hence nothing may keep a pointer to it.
    QObject::connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job *finished) {
        done(finished->error() == QKeychain::NoError ? QString() : keychainError(finished));
    });
    job->start();
}

AccountWidget::AccountWidget(QWidget *parent)
    : QWidget(parent)
    , m_url(new QLineEdit(this))
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("syncAccount"));
    m_url->setObjectName(QStringLiteral("syncUrl"));
    m_user->setObjectName(QStringLiteral("syncUser"));
    m_password->setObjectName(QStringLiteral("syncPassword"));
    m_url->setPlaceholderText(tr("https://calendar.example.org/"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(tr("Kept in your desktop's password store"));
    m_message->setWordWrap(true);
    m_message->hide();
    // A field is at least as wide as its placeholder, in every language: a
    // hint cut off tells nothing.
    for (QLineEdit *field : { m_url, m_password }) {
        // The width the field wants is that of 17 'x' with its frame and
        // margins; the same frame and margins around the placeholder, and
        // room for two more.
        const QFontMetrics metrics(field->font());
        // With an 'x' 7 pixels wide and a size hint of 130, the frame is 130 - 119 = 11; a
        // placeholder that takes 210 with its two extra letters then gives a minimum width of 221.
        // The placeholders must be set before this loop.
        const int frame = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
        field->setMinimumWidth(frame + metrics.horizontalAdvance(field->placeholderText() + QStringLiteral("xx")));
    }

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        tr("Your agenda and tasks can be kept in step with a calendar server (CalDAV) on all your devices."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    form->addRow(tr("&Server address:"), m_url);
    form->addRow(tr("&User name:"), m_user);
    form->addRow(tr("&Password:"), m_password);
    layout->addLayout(form);
    layout->addWidget(m_message);

    const Account account = savedAccount();
    m_url->setText(account.url.toString());
    m_user->setText(account.user);
}

AccountWidget::~AccountWidget() = default;

void AccountWidget::save()
{
    // A bare host name gets a scheme here; text that cannot be made into an address gives an
    // invalid URL, refused below.
    const QUrl typed = QUrl::fromUserInput(m_url->text().trimmed());
    // A user name or password written into the address go where they are
    // kept: the name into the settings, the password into the secret store.
    const QUrl url = typed.adjusted(QUrl::RemoveUserInfo);
    // What stands in the fields wins over what is written into the address, which only fills in
    // for an empty field.
    const QString user = m_user->text().trimmed().isEmpty() ? typed.userName() : m_user->text().trimmed();
    const QString password = m_password->text().isEmpty() ? typed.password() : m_password->text();
    QString problem;
    // The host is tested as well, since a local path such as /tmp/calendar becomes a valid file
    // URL without one.
    if (!url.isValid() || url.host().isEmpty())
        problem = tr("Enter the address of your calendar server, for example https://calendar.example.org/.");
    else if (user.isEmpty())
        problem = tr("Enter your user name on the server.");
    if (!problem.isEmpty()) {
        m_message->setText(problem);
        m_message->show();
        Q_EMIT failed(problem);
        return;
    }
    // Address and name are kept before the password is tried, so they stay saved even when
    // failed() follows from the secret store.
    saveAccount(url, user);
    m_url->setText(url.toString());
    if (password.isEmpty()) {
        Q_EMIT saved();
        return;
    }
    // The fields stay disabled until the store answers, which may take as long as the user needs
    // to unlock it. The callback enables them again first, on success and failure alike.
    setEnabled(false);
    writePassword(Account { url, user, QString() }, password, this, [this](const QString &error) {
        setEnabled(true);
        if (!error.isEmpty()) {
            m_message->setText(error);
            m_message->show();
            Q_EMIT failed(error);
            return;
        }
        m_password->clear();
        m_message->hide();
        Q_EMIT saved();
    });
}

AccountDialog::AccountDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Sync Account"));
    auto *layout = new QVBoxLayout(this);
    auto *account = new AccountWidget(this);
    layout->addWidget(account);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, account, &AccountWidget::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Save only starts the widget's save(); the dialog is accepted once saved() arrives, perhaps
    // much later. failed() needs no connection, as the widget shows the message itself.
    connect(account, &AccountWidget::saved, this, &QDialog::accept);
}

void AccountDialog::open(QWidget *parent)
{
    // Becomes null by itself when the closed dialog is deleted, so the next call builds a new one
    // that loads the settings afresh. While a dialog is open, the parent of a further call is
    // ignored.
    static QPointer<AccountDialog> shown;
    if (!shown) {
        shown = new AccountDialog(parent);
        shown->setAttribute(Qt::WA_DeleteOnClose);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}
