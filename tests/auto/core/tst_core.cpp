// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the host window: construction, the part registry, failure texts and logging, the clock, destruction.
#include "recordinghost.h"

#include "core/core_p.h"

#include <VantrelInterface/vantrelinterface_config.h>
#include <VantrelInterface/vantrelinterface_log.h>
#include <Zo/zoconfiggroup.h>
#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>
#include <Zo/zoxmlguifactory.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using VantrelInterface::Core;
using VantrelInterface::CorePrivate;

namespace
{
const QString s_category = QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "pim.vantrelinterface");

QString pluginPath(const char *name)
{
    // Absolute as the system writes it (under Wine the build's folders are on drive Z:).
    return QFileInfo(QDir(QStringLiteral(VANTREL_TEST_PLUGIN_DIR))
                         .filePath(QLatin1String(name) + QLatin1String(VANTREL_TEST_PLUGIN_SUFFIX)))
        .absoluteFilePath();
}

// Messages of the library's and the plugin framework's categories, as
// "<D|W> <category>: <text>".
QStringList *s_messages = nullptr;
QtMessageHandler s_previousHandler = nullptr;

void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QString category = QString::fromLatin1(context.category);
    if (s_messages
        && (category == s_category
            || category == QLatin1String(VANTRELINTERFACE_ORGANISATION_PREFIX "zo.coreaddons"))) {
        const QChar kind = type == QtDebugMsg ? QLatin1Char('D')
            : type == QtWarningMsg            ? QLatin1Char('W')
                                              : QLatin1Char('?');
        s_messages->append(kind + QLatin1Char(' ') + category + QLatin1String(": ") + text);
        return;
    }
    s_previousHandler(type, context, text);
}

QString libraryMessage(char kind, const QString &text)
{
    return QString(QLatin1Char(kind)) + QLatin1Char(' ') + s_category + QLatin1String(": ") + text;
}

// QDebug's way of streaming a QString whose only special characters are quotes.
QString quoted(QString text)
{
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\\\"")) + QLatin1Char('"');
}

int partChildren(const QObject &window)
{
    return window.findChildren<ZoParts::Part *>(QString(), Qt::FindDirectChildrenOnly).size();
}
}

class tst_Core : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void construction();
    void propertyHooksDoNothing();
    void registry_data();
    void registry();
    void slotPartDestroyed_data();
    void slotPartDestroyed();
    void lastErrorMessage_data();
    void lastErrorMessage();
    void logging_data();
    void logging();
    void checkNewDay_data();
    void checkNewDay();
    void checkNewMinute();
    void timerTick();
    void clockUnderFakeTime_data();
    void clockUnderFakeTime();
    void destroyWithLiveParts_data();
    void destroyWithLiveParts();

private:
    // Resolves a name used in the tables to the library name given to createPart().
    QByteArray library(const QString &name) const;
    // createPart() for a table name; a null name passes a null pointer.
    ZoParts::Part *createPart(Core &window, const QString &name) const;

    QTemporaryDir m_dir;
    QStringList m_messages;
};

void tst_Core::initTestCase()
{
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    // Copies of the part plugin under names that differ only in case or by a
    // trailing space: each is a real plugin file, and each name its own key.
    // Windows loads a name without extension from the file with ".dll" added,
    // and its file names ignore case: "PART" is served by the file of "part".
#ifdef Q_OS_WIN
    const QStringList files { QStringLiteral("part.dll"), QStringLiteral("part .dll") };
#else
    const QStringList files { QStringLiteral("part"), QStringLiteral("PART"), QStringLiteral("part ") };
#endif
    for (const QString &file : files) {
        QVERIFY(QFile::copy(pluginPath("tst_core_partplugin"), m_dir.filePath(file)));
    }
    QVERIFY(QFile::exists(pluginPath("tst_core_notpartplugin")));
}

void tst_Core::cleanup()
{
    QLoggingCategory::setFilterRules(QString());
    if (s_messages) {
        qInstallMessageHandler(s_previousHandler);
        s_messages = nullptr;
    }
    m_messages.clear();
}

QByteArray tst_Core::library(const QString &name) const
{
    if (name == QLatin1String("notpart"))
        return pluginPath("tst_core_notpartplugin").toLatin1();
    if (name == QLatin1String("missing"))
        return m_dir.filePath(QStringLiteral("missing" VANTREL_TEST_PLUGIN_SUFFIX)).toLatin1();
    if (name == QLatin1String("utf8"))
        return m_dir.filePath(QStringLiteral("m\u00e4rchen" VANTREL_TEST_PLUGIN_SUFFIX)).toUtf8();
    if (name.isEmpty())
        return name.isNull() ? QByteArray() : QByteArray("");
    return m_dir.filePath(name).toLatin1();
}

ZoParts::Part *tst_Core::createPart(Core &window, const QString &name) const
{
    const QByteArray bytes = library(name);
    return window.createPart(name.isNull() ? nullptr : bytes.constData());
}

void tst_Core::construction()
{
    QWidget parent;
    RecordingHost window(&parent, Qt::Tool);

    QCOMPARE(window.parentWidget(), &parent);
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    QVERIFY(window.lastErrorMessage().isEmpty());
    // Plug-ins join the window's GUI factory as soon as the window exists.
    QVERIFY(window.factory());
    QVERIFY(window.factory()->clients().contains(static_cast<ZoXMLGUIClient *>(&window)));

    const QList<QTimer *> timers = window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first()->interval(), 60000);
    QVERIFY(timers.first()->isActive());
    QVERIFY(!timers.first()->isSingleShot());

    // Exactly the two signals, without parameter names, on top of the framework window.
    const QMetaObject &mo = Core::staticMetaObject;
    QCOMPARE(mo.className(), "VantrelInterface::Core");
    QCOMPARE(mo.superClass(), &ZoParts::MainWindow::staticMetaObject);
    QCOMPARE(mo.methodCount() - mo.methodOffset(), 2);
    const QMetaMethod day = mo.method(mo.methodOffset());
    const QMetaMethod minute = mo.method(mo.methodOffset() + 1);
    QCOMPARE(day.methodSignature(), QByteArray("dayChanged(QDate)"));
    QCOMPARE(minute.methodSignature(), QByteArray("minuteChanged(QDateTime)"));
    QCOMPARE(day.methodType(), QMetaMethod::Signal);
    QCOMPARE(minute.methodType(), QMetaMethod::Signal);
    QCOMPARE(day.parameterNames(), QList<QByteArray> { QByteArray() });
    QCOMPARE(minute.parameterNames(), QList<QByteArray> { QByteArray() });
    QCOMPARE(mo.propertyCount() - mo.propertyOffset(), 0);
    QCOMPARE(mo.enumeratorCount() - mo.enumeratorOffset(), 0);
    QCOMPARE(mo.classInfoCount() - mo.classInfoOffset(), 0);
    QCOMPARE(mo.constructorCount(), 0);
}

void tst_Core::propertyHooksDoNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("session.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("MainWindow/geometry"), QRect(1, 2, 345, 267));
    settings.setValue(QStringLiteral("MainWindow/windowTitle"), QStringLiteral("restored"));
    ZoConfigGroup group(&settings, QStringLiteral("MainWindow"));

    RecordingHost window;
    window.setWindowTitle(QStringLiteral("own"));
    window.resize(400, 300);
    window.saveProperties(group);
    window.readProperties(group);

    QCOMPARE(settings.allKeys(),
        (QStringList { QStringLiteral("MainWindow/geometry"), QStringLiteral("MainWindow/windowTitle") }));
    QCOMPARE(window.windowTitle(), QStringLiteral("own"));
    QCOMPARE(window.size(), QSize(400, 300));
}

// Each step is "<op> <name>": "new" expects a part made now, "same" the part
// made before for that name, "del" deletes that part, "stray" makes and
// deletes a part the registry never saw. Names are copies of one part plugin.
void tst_Core::registry_data()
{
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("same name twice") << QStringList { QStringLiteral("new part"), QStringLiteral("same part") };
    QTest::newRow("names differing in case") << QStringList { QStringLiteral("new part"), QStringLiteral("new PART"),
        QStringLiteral("same part"), QStringLiteral("same PART") };
    QTest::newRow("names differing by a trailing space") << QStringList { QStringLiteral("new part"),
        QStringLiteral("new part "), QStringLiteral("same part"), QStringLiteral("same part ") };
    QTest::newRow("deleted part is forgotten and made anew") << QStringList { QStringLiteral("new part"),
        QStringLiteral("del part"), QStringLiteral("new part"), QStringLiteral("same part") };
    QTest::newRow("deleting the first of two keeps the second")
        << QStringList { QStringLiteral("new part"), QStringLiteral("new PART"), QStringLiteral("del PART"),
               QStringLiteral("same part"), QStringLiteral("new PART") };
    QTest::newRow("deleting the last of two keeps the first")
        << QStringList { QStringLiteral("new part"), QStringLiteral("new PART"), QStringLiteral("del part"),
               QStringLiteral("same PART"), QStringLiteral("new part") };
    QTest::newRow("unregistered part deleted")
        << QStringList { QStringLiteral("new part"), QStringLiteral("stray"), QStringLiteral("same part") };
}

void tst_Core::registry()
{
    QFETCH(QStringList, steps);

    RecordingHost window;
    QMap<QString, QPointer<ZoParts::Part>> parts;
    for (const QString &step : std::as_const(steps)) {
        const int space = step.indexOf(QLatin1Char(' '));
        const QString op = step.left(space);
        const QString name = space < 0 ? QString() : step.mid(space + 1);
        const int before = partChildren(window);

        if (op == QLatin1String("new")) {
            ZoParts::Part *part = createPart(window, name);
            QVERIFY2(part, qPrintable(step + QLatin1String(": ") + window.lastErrorMessage()));
            QCOMPARE(partChildren(window), before + 1);
            QCOMPARE(part->parent(), &window);
            for (const QPointer<ZoParts::Part> &other : std::as_const(parts))
                QVERIFY2(other != part, qPrintable(step));
            parts.insert(name, part);
        } else if (op == QLatin1String("same")) {
            QVERIFY2(parts.value(name), qPrintable(step));
            QCOMPARE(createPart(window, name), parts.value(name).data());
            QCOMPARE(partChildren(window), before);
        } else if (op == QLatin1String("del")) {
            delete parts.value(name).data();
            QCOMPARE(partChildren(window), before - 1);
        } else if (op == QLatin1String("stray")) {
            delete new ZoParts::Part(&window);
        } else {
            QFAIL(qPrintable(QLatin1String("bad step ") + step));
        }
    }
    QVERIFY(window.lastErrorMessage().isEmpty());
}

// The registry's reaction to a destroyed object, called directly on a private
// object of our own: the registry holds the keys in the first column, each
// with its own part unless listed in "shared" (those share the first key's part).
void tst_Core::slotPartDestroyed_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("shared");
    QTest::addColumn<QString>("destroyed");
    QTest::addColumn<QStringList>("remaining");

    const QStringList ab { QStringLiteral("a"), QStringLiteral("b") };
    QTest::newRow("empty registry") << QStringList() << QStringList() << QString() << QStringList();
    QTest::newRow("unregistered object") << ab << QStringList() << QString() << ab;
    QTest::newRow("first of two") << ab << QStringList() << QStringLiteral("a") << QStringList { QStringLiteral("b") };
    QTest::newRow("second of two") << ab << QStringList() << QStringLiteral("b") << QStringList { QStringLiteral("a") };
    QTest::newRow("one part under two keys: the first key goes")
        << ab << QStringList { QStringLiteral("b") } << QStringLiteral("a") << QStringList { QStringLiteral("b") };
}

void tst_Core::slotPartDestroyed()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shared);
    QFETCH(QString, destroyed);
    QFETCH(QStringList, remaining);

    RecordingHost window;
    CorePrivate d(&window);
    QCOMPARE(d.owner, &window);
    QVERIFY(d.partsByLibrary.isEmpty());
    QVERIFY(d.errorMessage.isNull());

    ZoParts::Part unregistered;
    std::vector<std::unique_ptr<ZoParts::Part>> parts;
    for (const QString &key : std::as_const(keys)) {
        if (shared.contains(key)) {
            d.partsByLibrary.insert(key.toLatin1(), d.partsByLibrary.first());
        } else {
            parts.push_back(std::make_unique<ZoParts::Part>());
            d.partsByLibrary.insert(key.toLatin1(), parts.back().get());
        }
    }

    d.slotPartDestroyed(destroyed.isEmpty() ? &unregistered : d.partsByLibrary.value(destroyed.toLatin1()));

    QStringList left;
    for (const QByteArray &key : d.partsByLibrary.keys())
        left.append(QString::fromLatin1(key));
    QCOMPARE(left, remaining);
}

// createPart() calls in order (a null entry stands for a null name); the
// expected error text is the one of the entry named in "lastFailure".
void tst_Core::lastErrorMessage_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("lastFailure");

    const QString missing = QStringLiteral("missing");
    const QString notPart = QStringLiteral("notpart");
    QTest::newRow("none yet") << QStringList() << QString();
    QTest::newRow("success only") << QStringList { QStringLiteral("part") } << QString();
    QTest::newRow("missing file") << QStringList { missing } << missing;
    QTest::newRow("factory makes no part") << QStringList { notPart } << notPart;
    QTest::newRow("failure, then success") << QStringList { notPart, QStringLiteral("part") } << notPart;
    QTest::newRow("two failures") << QStringList { missing, notPart } << notPart;
    QTest::newRow("two failures, other order") << QStringList { notPart, missing } << missing;
    QTest::newRow("null name") << QStringList { QString() } << QString(QLatin1String(""));
    QTest::newRow("empty name") << QStringList { QString(QLatin1String("")) } << QString(QLatin1String(""));
}

void tst_Core::lastErrorMessage()
{
    QFETCH(QStringList, names);
    QFETCH(QString, lastFailure);

    RecordingHost window;
    for (const QString &name : std::as_const(names)) {
        const bool fails = name != QLatin1String("part");
        QCOMPARE(createPart(window, name) == nullptr, fails);
    }

    if (lastFailure.isNull()) {
        QVERIFY(window.lastErrorMessage().isEmpty());
    } else if (lastFailure == QLatin1String("notpart")) {
        QCOMPARE(window.lastErrorMessage(),
            QLatin1String("ZoPluginFactory could not create a ZoParts::Part instance from ")
                + pluginPath("tst_core_notpartplugin"));
    } else {
        // The loader's own text for that file; null and empty names both ask
        // for the empty file name.
        const QString expected
            = ZoPluginFactory::loadFactory(ZoPluginMetaData(QString::fromLatin1(library(lastFailure)))).errorString;
        QVERIFY(!expected.isEmpty());
        QCOMPARE(window.lastErrorMessage(), expected);
    }
    // Failures leave nothing in the registry.
    QCOMPARE(partChildren(window), names.contains(QStringLiteral("part")) ? 1 : 0);
}

// The messages of a sequence of createPart() calls under given logging rules.
void tst_Core::logging_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    const QString debugOn = s_category + QLatin1String(".debug=true");
    const QString part = QString::fromLatin1(library(QStringLiteral("part")));
    const QString missing = QString::fromLatin1(library(QStringLiteral("missing")));
    const QString notPart = pluginPath("tst_core_notpartplugin");
    const QString creating = libraryMessage('D', QStringLiteral("Creating new ZoPart"));
    const QString missingWarning
        = libraryMessage('W', quoted(ZoPluginFactory::loadFactory(ZoPluginMetaData(missing)).errorString));
    const QString notPartWarning = libraryMessage(
        'W', quoted(QLatin1String("ZoPluginFactory could not create a ZoParts::Part instance from ") + notPart));
    const QString frameworkLine = QLatin1String("W " VANTRELINTERFACE_ORGANISATION_PREFIX
                                                "zo.coreaddons: Could not create a ZoParts::Part instance from ")
        + quoted(notPart);
    const QString nullWarning
        = libraryMessage('W', quoted(ZoPluginFactory::loadFactory(ZoPluginMetaData(QString())).errorString));

    QTest::newRow("no rules, success: silent")
        << QString() << QStringList { QStringLiteral("part"), QStringLiteral("part") } << QStringList();
    QTest::newRow("no rules, failure: warning only")
        << QString() << QStringList { QStringLiteral("missing") } << QStringList { missingWarning };
    QTest::newRow("no rules, no part: framework line, then warning")
        << QString() << QStringList { QStringLiteral("notpart") } << QStringList { frameworkLine, notPartWarning };
    QTest::newRow("debug, create then reuse")
        << debugOn << QStringList { QStringLiteral("part"), QStringLiteral("part") }
        << QStringList { libraryMessage('D', part), creating, libraryMessage('D', part) };
    QTest::newRow("debug, a failure is tried again")
        << debugOn << QStringList { QStringLiteral("missing"), QStringLiteral("missing") }
        << QStringList { libraryMessage('D', missing), creating, missingWarning, libraryMessage('D', missing), creating,
               missingWarning };
    QTest::newRow("debug, null name") << debugOn << QStringList { QString() }
                                      << QStringList { libraryMessage('D', QString()), creating, nullWarning };
    // The message decodes the name as UTF-8; the plugin file name takes its bytes as Latin-1.
    const QByteArray utf8Name = m_dir.filePath(QStringLiteral("m\u00e4rchen" VANTREL_TEST_PLUGIN_SUFFIX)).toUtf8();
    QTest::newRow("debug, non-ASCII name")
        << debugOn << QStringList { QStringLiteral("utf8") }
        << QStringList { libraryMessage('D', QString::fromUtf8(utf8Name)), creating,
               libraryMessage('W',
                   quoted(ZoPluginFactory::loadFactory(ZoPluginMetaData(QString::fromLatin1(utf8Name))).errorString)) };
}

void tst_Core::logging()
{
    QFETCH(QString, rules);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);

    QCOMPARE(QString::fromLatin1(VANTRELINTERFACE_LOG().categoryName()), s_category);
    if (rules.isEmpty()) {
        QVERIFY(!VANTRELINTERFACE_LOG().isDebugEnabled());
        QVERIFY(VANTRELINTERFACE_LOG().isWarningEnabled());
    } else {
        QLoggingCategory::setFilterRules(rules);
        QVERIFY(VANTRELINTERFACE_LOG().isDebugEnabled());
    }

    RecordingHost window;
    s_messages = &m_messages;
    s_previousHandler = qInstallMessageHandler(collectMessages);
    for (const QString &name : std::as_const(names))
        createPart(window, name);
    qInstallMessageHandler(s_previousHandler);
    s_messages = nullptr;

    QCOMPARE(m_messages, expected);
}

// currentDay set this many days away from today before a day check.
void tst_Core::checkNewDay_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("changed");

    QTest::newRow("same day") << 0 << false;
    QTest::newRow("midnight passed") << -1 << true;
    QTest::newRow("date set back a day") << 1 << true;
    QTest::newRow("several days suspended") << -4 << true;
}

void tst_Core::checkNewDay()
{
    QFETCH(int, offset);
    QFETCH(bool, changed);

    RecordingHost window;
    CorePrivate d(&window);
    const QDate today = QDate::currentDate();
    QCOMPARE(d.currentDay, today);
    QSignalSpy days(&window, &Core::dayChanged);
    QSignalSpy minutes(&window, &Core::minuteChanged);

    d.currentDay = today.addDays(offset);
    d.checkNewDay();
    if (QDate::currentDate() != today)
        QSKIP("Midnight passed during the test");

    QCOMPARE(days.size(), changed ? 1 : 0);
    if (changed)
        QCOMPARE(days.first().first().toDate(), today);
    QCOMPARE(d.currentDay, today);
    QCOMPARE(minutes.size(), 0);

    // The check stored today: a second one sees no change.
    d.checkNewDay();
    QCOMPARE(days.size(), changed ? 1 : 0);
}

void tst_Core::checkNewMinute()
{
    RecordingHost window;
    CorePrivate d(&window);
    QSignalSpy days(&window, &Core::dayChanged);
    QSignalSpy minutes(&window, &Core::minuteChanged);

    for (int i = 1; i <= 2; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        d.checkNewMinute();
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(minutes.size(), i);
        const QDateTime at = minutes.last().first().toDateTime();
        QVERIFY2(before <= at && at <= after, qPrintable(at.toString(Qt::ISODateWithMs)));
        QCOMPARE(at.timeSpec(), Qt::LocalTime);
    }
    QCOMPARE(days.size(), 0);
}

void tst_Core::timerTick()
{
    RecordingHost window;
    QSignalSpy days(&window, &Core::dayChanged);
    QSignalSpy minutes(&window, &Core::minuteChanged);
    auto *timer = window.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer);

    // A tick on the day the window was made: the minute only.
    const QDate today = QDate::currentDate();
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    if (QDate::currentDate() != today)
        QSKIP("Midnight passed during the test");
    QCOMPARE(days.size(), 0);
    QCOMPARE(minutes.size(), 1);
}

// The real 60-second timer in a helper process whose clock libfaketime runs
// sixty times fast, so a tick comes about once a second.
void tst_Core::clockUnderFakeTime_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<QDate>("newDay");

    // Made before midnight (with a few real seconds to spare for starting
    // up), a few ticks later it is a new year.
    QTest::newRow("midnight passes") << QStringLiteral("@2026-12-31 23:57:30 x60") << QString() << QDate(2026, 12, 31)
                                     << QDate(2027, 1, 1);
    // Made just after midnight in UTC; the process then moves twelve hours
    // west, which sets the local date back a day.
    QTest::newRow("date set back") << QStringLiteral("@2027-01-01 00:00:30 x60") << QStringLiteral("UTC+12")
                                   << QDate(2027, 1, 1) << QDate(2026, 12, 31);
}

void tst_Core::clockUnderFakeTime()
{
    QFETCH(QString, start);
    QFETCH(QString, zone);
    QFETCH(QDate, firstDay);
    QFETCH(QDate, newDay);

    const QString faketime = QStandardPaths::findExecutable(QStringLiteral("faketime"));
    if (faketime.isEmpty())
        QSKIP("faketime is not installed (scripts/install-deps installs it)");

    // Ticks to see after the first day signal.
    const int ticks = 1;
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // libfaketime is preloaded ahead of the sanitizer runtime in sanitizer builds.
    QStringList asanOptions = env.value(QStringLiteral("ASAN_OPTIONS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    asanOptions.append(QStringLiteral("verify_asan_link_order=0"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), asanOptions.join(QLatin1Char(':')));
    helper.setProcessEnvironment(env);
    QStringList args { QStringLiteral("-f"), start, QStringLiteral(VANTREL_TEST_BIN_DIR "/tst_core_clockhelper"),
        QString::number(ticks) };
    if (!zone.isEmpty())
        args.append(zone);
    helper.start(faketime, args);
    auto killHelper = qScopeGuard([&helper] {
        helper.kill();
        helper.waitForFinished();
    });
    QVERIFY2(helper.waitForFinished(60000), qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QVERIFY2(helper.exitCode() == 0, qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));

    const QStringList lines
        = QString::fromLocal8Bit(helper.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString output = lines.join(QLatin1String(" | "));
    QVERIFY2(lines.size() >= 1 + ticks && lines.first().startsWith(QLatin1String("start ")), qPrintable(output));

    // The window takes the local date it was made on as today; a change of
    // zone afterwards moves only the local clock the ticks are read against.
    QDateTime previous = QDateTime::fromString(lines.first().mid(6), Qt::ISODateWithMs);
    QVERIFY2(previous.isValid() && previous.date() == firstDay, qPrintable(output));
    QDate currentDay = previous.date();
    QStringList signalLines = lines.mid(1);
    if (!zone.isEmpty()) {
        QVERIFY2(signalLines.first().startsWith(QLatin1String("zone ")), qPrintable(output));
        previous = QDateTime::fromString(signalLines.takeFirst().mid(5), Qt::ISODateWithMs);
        QVERIFY2(previous.isValid() && previous.date() == newDay, qPrintable(output));
    }

    // Nothing at construction; then every tick a minute signal about sixty
    // (fake) seconds after the last, preceded by a day signal exactly when
    // the local date differs from the one the window last saw.
    int minutesAfterDay = 0;
    bool sawNewDay = false;
    for (int i = 0; i < signalLines.size(); ++i) {
        const QString line = signalLines.at(i);
        QDate announced;
        QString minuteLine = line;
        if (line.startsWith(QLatin1String("day "))) {
            announced = QDate::fromString(line.mid(4), Qt::ISODate);
            QVERIFY2(i + 1 < signalLines.size(), qPrintable(output));
            minuteLine = signalLines.at(++i);
        }
        QVERIFY2(minuteLine.startsWith(QLatin1String("minute ")), qPrintable(output));
        const QDateTime at = QDateTime::fromString(minuteLine.mid(7), Qt::ISODateWithMs);
        const qint64 gap = previous.secsTo(at);
        // Coarse timers may fire up to 5% early; a busy machine delays a tick.
        QVERIFY2(gap >= 50 && gap <= 100, qPrintable(QStringLiteral("%1 s between ticks: %2").arg(gap).arg(output)));
        if (at.date() != currentDay) {
            QVERIFY2(announced == at.date(), qPrintable(output));
            QVERIFY2(at.date() == newDay, qPrintable(output));
            sawNewDay = true;
        } else {
            QVERIFY2(announced.isNull(), qPrintable(output));
        }
        currentDay = at.date();
        previous = at;
        if (sawNewDay)
            ++minutesAfterDay;
    }
    QVERIFY2(sawNewDay, qPrintable(output));
    QCOMPARE(minutesAfterDay, ticks);
}

void tst_Core::destroyWithLiveParts_data()
{
    QTest::addColumn<bool>("oneOutlivesWindow");

    QTest::newRow("parts are the window's children") << false;
    QTest::newRow("one part taken out of the window") << true;
}

void tst_Core::destroyWithLiveParts()
{
    QFETCH(bool, oneOutlivesWindow);

    auto *window = new RecordingHost;
    QPointer<ZoParts::Part> first = createPart(*window, QStringLiteral("part"));
    QPointer<ZoParts::Part> second = createPart(*window, QStringLiteral("PART"));
    QVERIFY2(first && second, qPrintable(window->lastErrorMessage()));
    QPointer<QWidget> widget = first->widget();
    QVERIFY(widget);
    // Join the window's GUI too, as a shown part does.
    window->activatePart(second.data());

    std::unique_ptr<ZoParts::Part> survivor;
    if (oneOutlivesWindow) {
        second->setParent(nullptr);
        survivor.reset(second.data());
    }

    // The registry goes before the children: their destruction must not reach it.
    delete window;
    QVERIFY(!first);
    QVERIFY(!widget);
    QCOMPARE(second.isNull(), !oneOutlivesWindow);

    // A part that outlived its window leaves no trace behind when it goes.
    if (survivor) {
        QVERIFY(!survivor->factory());
        survivor.reset();
        QVERIFY(!second);
    }
}

QTEST_MAIN(tst_Core)
#include "tst_core.moc"
