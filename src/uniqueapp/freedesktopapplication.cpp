// SPDX-License-Identifier: LGPL-2.1-or-later
#include "busprotocol_p.h"
#include "freedesktopapplication_p.h"
#include "pimuniqueapplication.h"
#include "uniqueapphandler.h"
#include "vantrelinterface_log.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>

#include <memory>
#include <utility>

using namespace VantrelInterface;

namespace
{
// The match is exact and case-sensitive. actionArguments() refuses these names itself because a
// program that declares them would have them accepted by its own parser.
bool isReservedOption(const QString &name)
{
    // What QCommandLineParser's help and version options are called: asking
    // a running program for its help text through a launcher makes no sense.
    return name == QLatin1String("help") || name == QLatin1String("help-all") || name == QLatin1String("version");
}

/*! A desktop action name that is also a long option name: letters, digits and inner '-'. */
bool isActionName(const QString &name)
{
    // actionArguments() puts "--" in front of the name, so a name with its own leading hyphen,
    // such as "-x", would turn into "---x".
    if (name.isEmpty() || name.size() > FreedesktopNames::maxActionNameLength || name.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : name) {
        // The ASCII ranges are spelled out because QChar::isLetterOrNumber() would also admit
        // letters and digits of other scripts. Leaving out '=' matters too: "open=x" would
        // otherwise slip a value into the option through its name.
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('-');
        if (!allowed)
            return false;
    }
    return true;
}

// An empty result means success, and callers test only for that. parse() is used rather than
// process(), which would end the running program on a bad option. The parser skips the first
// element as the program name, so the list has to begin with one.
QString parseError(QCommandLineParser &parser, const QStringList &arguments)
{
    return parser.parse(arguments) ? QString() : parser.errorText();
}
}

FreedesktopApplication::FreedesktopApplication(
    const QString &applicationName, NewInstance newInstance, CheckArguments checkArguments, QObject *parent)
    : QObject(parent)
    , m_applicationName(applicationName)
    , m_newInstance(std::move(newInstance))
    , m_checkArguments(std::move(checkArguments))
{ }

void FreedesktopApplication::serve(PimUniqueApplication *application)
{
    const QString name = QCoreApplication::applicationName();
    // The served application becomes the QObject parent and so owns this object, which is why both
    // lambdas can keep it as a plain pointer.
    auto *object = new FreedesktopApplication(
        name,
        [application](const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory) {
            // Called directly, newInstance() answers 0 and keeps activate()'s result.
            takeDirectActivateResult();
            const int answer = application->newInstance(startupId, arguments, workingDirectory);
            // The slot was emptied just before newInstance(), so a value found now comes from this
            // request and not from an earlier one. An answer of 3 from an override is returned as
            // 3 whatever activate() gave; an answer of 0 with an activate() result of 2 returns 2.
            const int result = takeDirectActivateResult();
            return answer != 0 ? answer : result;
        },
        [application](const QStringList &arguments) {
            // The program's own parser is the one that knows its options. It
            // holds the program's parsed command line, so it parses that
            // again afterwards, as QCommandLineParser::process() did.
            QCommandLineParser *parser = application->cmdArgs();
            // The text is fetched before the second parse(), which replaces the parser's state,
            // its error text included.
            const QString error = parseError(*parser, arguments);
            parser->parse(QCoreApplication::arguments());
            return error;
        },
        application);
    // Only slots marked Q_SCRIPTABLE are exported, so other slots of the object stay off the bus.
    QDBusConnection::sessionBus().registerObject(
        FreedesktopNames::objectPath(BusProtocol::serviceName(name)), object, QDBusConnection::ExportScriptableSlots);
}

// Unlike the overload for a program, this one is told the name instead of reading it from
// QCoreApplication, and newInstance()'s return value is used as it is, with no separate activate()
// result to collect.
void FreedesktopApplication::serve(UniqueAppHandler *handler, const QString &name)
{
    auto *object = new FreedesktopApplication(
        name,
        [handler](const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory) {
            return handler->newInstance(startupId, arguments, workingDirectory);
        },
        [handler](const QStringList &arguments) {
            // A new parser for each check holds nothing that would have to be restored afterwards.
            QCommandLineParser parser;
            handler->addCommandLineOptions(&parser);
            return parseError(parser, arguments);
        },
        handler);
    QDBusConnection::sessionBus().registerObject(
        FreedesktopNames::objectPath(BusProtocol::serviceName(name)), object, QDBusConnection::ExportScriptableSlots);
}

bool FreedesktopApplication::startupId(const QVariantMap &platformData, QByteArray *id, QString *error)
{
    id->clear();
    // The first key present decides alone. An "activation-token" of the wrong type fails the call
    // even when a valid "desktop-startup-id" stands beside it, and an empty one still wins.
    for (const QString &key : { FreedesktopNames::activationTokenKey(), FreedesktopNames::desktopStartupIdKey() }) {
        const auto it = platformData.constFind(key);
        if (it == platformData.constEnd())
            continue;
        if (it->metaType().id() != QMetaType::QString) {
            *error = QCoreApplication::translate(
                "FreedesktopApplication", "The platform data entry \"%1\" is not a string.")
                         .arg(key);
            return false;
        }
        const QByteArray value = it->toString().toUtf8();
        // The bound applies to the UTF-8 bytes, not to the characters: 2048 times "é" makes 4096
        // bytes and passes, one more makes 4098 and is refused.
        if (value.size() > FreedesktopNames::maxStartupIdLength) {
            *error = QCoreApplication::translate(
                "FreedesktopApplication", "The platform data entry \"%1\" is longer than %2 bytes.")
                         .arg(key)
                         .arg(FreedesktopNames::maxStartupIdLength);
            return false;
        }
        *id = value;
        return true;
    }
    // Platform data without either key is no error; the id stays empty.
    return true;
}

bool FreedesktopApplication::localPaths(const QStringList &uris, QStringList *paths, QString *error)
{
    paths->clear();
    if (uris.size() > FreedesktopNames::maxUris) {
        *error = QCoreApplication::translate(
            "FreedesktopApplication", "Cannot open %1 files at once; at most %2 can be opened together.")
                     .arg(uris.size())
                     .arg(FreedesktopNames::maxUris);
        return false;
    }
    qsizetype total = 0;
    for (const QString &uri : uris) {
        // The current URI is added before the test, so the total includes it. 64 URIs of 16384
        // characters reach exactly 1048576 and pass; any further non-empty one is refused.
        total += uri.size();
        if (uri.size() > FreedesktopNames::maxUriLength || total > FreedesktopNames::maxUrisTotalLength) {
            *error = QCoreApplication::translate(
                "FreedesktopApplication", "The addresses of the files to open are too long.");
            return false;
        }
        QUrl url(uri, QUrl::StrictMode);
        // "localhost" names this host; any other host would make a network path.
        const bool onThisHost = url.host().isEmpty() || url.host() == QLatin1String("localhost");
        url.setHost(QString());
        // A query or fragment would be dropped on the way to a path, and the
        // program would open another file than the one asked for.
        const QString path = url.isValid() && url.isLocalFile() && onThisHost && !url.hasQuery() && !url.hasFragment()
            ? url.toLocalFile()
            : QString();
        // The empty path chosen above for a refused URI is not absolute, so it ends here as well.
        // A "%00" in a URI decodes to a null character, at which system calls would stop reading:
        // "/tmp/a%00b" would open "/tmp/a".
        if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
            *error = QCoreApplication::translate(
                "FreedesktopApplication", "Cannot open \"%1\": only local files (file:// addresses) can be opened.")
                         .arg(uri);
            return false;
        }
        paths->append(path);
    }
    return true;
}

bool FreedesktopApplication::actionArguments(
    const QString &name, const QVariantList &parameter, QStringList *arguments, QString *error)
{
    arguments->clear();
    // The name may be refused for its very length, so the error quotes no more than the permitted
    // number of characters.
    if (!isActionName(name) || isReservedOption(name)) {
        *error = QCoreApplication::translate("FreedesktopApplication", "Unknown action \"%1\".")
                     .arg(name.left(FreedesktopNames::maxActionNameLength));
        return false;
    }
    // No parameter and an empty one differ: the first gives "--name", the second "--name=".
    if (parameter.isEmpty()) {
        arguments->append(QLatin1String("--") + name);
        return true;
    }
    const QVariant &value = parameter.constFirst();
    // The type is compared, not converted, so a number is refused even though QVariant could turn
    // it into text.
    if (parameter.size() > 1 || value.metaType().id() != QMetaType::QString
        || value.toString().size() > FreedesktopNames::maxActionParameterLength) {
        *error = QCoreApplication::translate(
            "FreedesktopApplication", "The action \"%1\" takes at most one text parameter.")
                     .arg(name);
        return false;
    }
    // One argument, so that a value beginning with '-' is never read as an option.
    arguments->append(QLatin1String("--") + name + QLatin1Char('=') + value.toString());
    return true;
}

void FreedesktopApplication::Activate(const QVariantMap &platform_data)
{
    qCDebug(VANTRELINTERFACE_LOG) << "Activate" << m_applicationName;
    hand(platform_data, {});
}

void FreedesktopApplication::Open(const QStringList &uris, const QVariantMap &platform_data)
{
    qCDebug(VANTRELINTERFACE_LOG) << "Open" << m_applicationName << uris.size() << "files";
    QStringList paths;
    QString error;
    // All URIs are converted before anything is handed over, so paths collected ahead of a bad one
    // are simply dropped.
    if (!localPaths(uris, &paths, &error)) {
        reject(error);
        return;
    }
    hand(platform_data, paths);
}

void FreedesktopApplication::ActivateAction(
    const QString &action_name, const QVariantList &parameter, const QVariantMap &platform_data)
{
    // The name is still unchecked and of any length here, hence the cut for the log.
    qCDebug(VANTRELINTERFACE_LOG) << "ActivateAction" << m_applicationName << action_name.left(64);
    QStringList options;
    QString error;
    if (!actionArguments(action_name, parameter, &options, &error)) {
        reject(error);
        return;
    }
    // This is where an undeclared option is caught, as well as a value given to an option that
    // takes none or a missing value for one that needs it. It has to precede hand(), which passes
    // arguments on unexamined.
    const QString parseFailure = m_checkArguments(QStringList(m_applicationName) + options);
    if (!parseFailure.isEmpty()) {
        reject(QStringLiteral("%1 cannot run the action \"%2\": %3").arg(m_applicationName, action_name, parseFailure));
        return;
    }
    hand(platform_data, options);
}

void FreedesktopApplication::hand(const QVariantMap &platformData, const QStringList &arguments)
{
    QByteArray id;
    QString error;
    if (!startupId(platformData, &id, &error)) {
        reject(error);
        return;
    }
    const QStringList all = QStringList(m_applicationName) + arguments;
    // A direct C++ call has no message to answer, so it runs at once and a failure is only logged.
    if (!calledFromDBus()) {
        const int result = m_newInstance(id, all, QDir::currentPath());
        if (result != 0)
            reject(failure(result), QDBusError::Failed);
        return;
    }

    // Answered once: when the request is done, or as accepted when it is
    // still running after the bound, whichever comes first.
    setDelayedReply(true);
    struct Pending
    {
        QDBusMessage call;
        bool answered = false;
    };
    // Both closures below outlive this function and share the call and its flag; the last one to
    // go frees them.
    auto pending = std::make_shared<Pending>();
    // message() is valid only while the bus call is being dispatched, so a copy is kept for the
    // later reply.
    pending->call = message();
    // Timer and queued call run in the same thread. The timer can therefore interrupt
    // newInstance() only through a nested event loop, such as a dialog's. If newInstance() blocks
    // for 9 s without one, its real result is sent first and the timer then finds the flag set.
    QTimer::singleShot(BusProtocol::outcomeWait, this, [this, pending] {
        if (std::exchange(pending->answered, true))
            return;
        qCDebug(VANTRELINTERFACE_LOG) << "A desktop activation of" << m_applicationName
                                      << "is still being carried out; answered as accepted";
        QDBusConnection::sessionBus().send(pending->call.createReply());
    });
    QMetaObject::invokeMethod(
        this,
        [this, pending, id, all] {
            // The working directory is read when the request runs, not when the call arrived.
            const int result = m_newInstance(id, all, QDir::currentPath());
            // Once the timer has answered, a second reply must not follow, so a late result is
            // dropped, a failure included.
            if (std::exchange(pending->answered, true))
                return;
            if (result == 0) {
                QDBusConnection::sessionBus().send(pending->call.createReply());
                return;
            }
            const QString error = failure(result);
            qCWarning(VANTRELINTERFACE_LOG) << "A desktop activation of" << m_applicationName << "failed:" << error;
            // reject() cannot serve here: the dispatch is over and there is no current call, so
            // the error is built from the stored message.
            QDBusConnection::sessionBus().send(pending->call.createErrorReply(QDBusError::Failed, error));
        },
        Qt::QueuedConnection);
}

QString FreedesktopApplication::failure(int result) const
{
    return QStringLiteral("%1 could not carry out the request (it answered %2).").arg(m_applicationName).arg(result);
}

void FreedesktopApplication::reject(const QString &error, QDBusError::ErrorType type)
{
    qCWarning(VANTRELINTERFACE_LOG) << "Refused a desktop activation of" << m_applicationName << ":" << error;
    // sendErrorReply() needs a current bus call. It also takes the place of the empty reply QtDBus
    // would send when the slot returns.
    if (calledFromDBus())
        sendErrorReply(type, error);
}
