// SPDX-License-Identifier: LGPL-2.1-or-later
// The demo's parts as the shell, the programs and the plug-ins reach them:
// through ComponentPart on each part loaded from its plugin file; the prompt
// before a window closes on changes that could not be saved; and the entry
// line of the agenda and the tasks, which keeps an addition that could not
// be saved until it is. A full disk is a process whose files cannot grow.
#include "closeprompt.h"
#include "componentpart.h"
#include "fulldisk.h"
#include "itemstore.h"
#include "shellwindow.h"
#include "standalonewindow.h"

#include <VantrelInterface/plugin.h>

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>
#include <optional>

using VantrelDemo::ComponentPart;
using VantrelDemo::ItemStore;

namespace
{
QString partFile(const QString &kind)
{
    if (kind == QLatin1String("notes"))
        return QStringLiteral(VANTREL_TEST_NOTES_PART);
    if (kind == QLatin1String("agenda"))
        return QStringLiteral(VANTREL_TEST_AGENDA_PART);
    return QStringLiteral(VANTREL_TEST_TASKS_PART);
}

std::unique_ptr<ZoParts::Part> loadPart(const QString &kind, QString *error)
{
    const auto result = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(ZoPluginMetaData(partFile(kind)));
    *error = result.errorString;
    return std::unique_ptr<ZoParts::Part>(result.plugin);
}

// Answers the questions of modal message boxes as they come, each with the
// next of the given answers: a button's object name, or "escape" for the
// Escape key. Calls a function before each answer, with its number. A
// question past the answers is rejected, so that a test fails rather than
// hangs.
class Answers : public QObject
{
public:
    Answers(const QStringList &answers, std::function<void(int)> before = {})
        : m_answers(answers)
        , m_before(std::move(before))
    {
        connect(&m_timer, &QTimer::timeout, this, &Answers::look);
        m_timer.start(10);
    }

    // The text and informative text of each question, in order.
    QStringList asked;

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        const int n = int(asked.size());
        asked.append(box->text() + QLatin1Char('\n') + box->informativeText());
        if (m_before)
            m_before(n);
        const QString answer = m_answers.value(n);
        if (answer == QLatin1String("escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (auto *button = box->findChild<QPushButton *>(answer); button && !answer.isEmpty()) {
            button->click();
        } else {
            box->reject();
        }
    }

    QStringList m_answers;
    std::function<void(int)> m_before;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};
}

class tst_DemoParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The data folder comes from the environment the test runs in (one
        // per build); run by hand, a temporary one. Never the user's own.
        if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) {
            QVERIFY(m_home.isValid());
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        }
    }

    void init()
    {
        QDir(ItemStore::dataDirectory()).removeRecursively();
        QVERIFY(QDir().mkpath(ItemStore::dataDirectory()));
    }

    void eachPartIsAComponentPart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("listed");
        QTest::newRow("notes") << QStringLiteral("notes") << QStringLiteral("Buy milk\nand bread")
                               << QStringLiteral("Buy milk");
        QTest::newRow("agenda, on the day it names")
            << QStringLiteral("agenda") << QStringLiteral("2030-05-06 Dentist") << QStringLiteral("Dentist");
        QTest::newRow("tasks") << QStringLiteral("tasks") << QStringLiteral("  Water the plants ")
                               << QStringLiteral("Water the plants");
    }

    // Each part, loaded from its plugin file as the shell and the programs
    // load it, answers to the interface: what is added is listed and saved,
    // and a file it cannot open is refused with a reason.
    void eachPartIsAComponentPart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, listed);
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(kind, &error);
        QVERIFY2(part, qPrintable(error));
        ComponentPart *component = VantrelDemo::componentPart(part.get());
        QVERIFY2(component, "the part does not implement ComponentPart");

        const QString id = component->addItem(text, &error);
        QVERIFY2(!id.isEmpty(), qPrintable(error));
        QVERIFY2(component->listedItems().contains(listed), qPrintable(component->listedItems().join(u'|')));
        QVERIFY(component->unsavedTexts().isEmpty());
        QVERIFY2(component->flush(&error), qPrintable(error));
        QCOMPARE(component->problem(), QString());

        const QString missing = QDir(ItemStore::dataDirectory()).filePath(QStringLiteral("missing.ics"));
        error.clear();
        QVERIFY(!component->openFiles({ missing }, &error));
        QVERIFY2(error.contains(QStringLiteral("missing.ics")), qPrintable(error));
        QVERIFY2(component->notice().contains(QStringLiteral("missing.ics")), qPrintable(component->notice()));
    }

    // The agenda moves on with the date when it showed today, and an entry
    // without a day goes to the new today.
    void agendaFollowsTheDate()
    {
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(QStringLiteral("agenda"), &error);
        ComponentPart *agenda = VantrelDemo::componentPart(part.get());
        QVERIFY2(agenda, qPrintable(error));
        QVERIFY(!agenda->addItem(QStringLiteral("Standup"), &error).isEmpty());
        QCOMPARE(agenda->listedItems(), QStringList { QStringLiteral("Standup") });

        agenda->setToday(QDate::currentDate().addDays(1));
        QCOMPARE(agenda->listedItems(), QStringList());
        QVERIFY(!agenda->addItem(QStringLiteral("Lunch"), &error).isEmpty());
        QCOMPARE(agenda->listedItems(), QStringList { QStringLiteral("Lunch") });
    }

    // Entries added, changed and removed through the process's store (as a
    // sync's batches are) make the agenda read its day again only when they
    // touch that day.
    void agendaReadsItsDayOnlyWhenTouched()
    {
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(QStringLiteral("agenda"), &error);
        ComponentPart *agenda = VantrelDemo::componentPart(part.get());
        QVERIFY2(agenda, qPrintable(error));
        auto *list = part->widget()->findChild<QListWidget *>(QStringLiteral("agendaList"));
        QVERIFY(list);
        const QSharedPointer<ItemStore> store = ItemStore::forKind(QStringLiteral("agenda"));
        const auto entryOn = [](const QDate &day, const QString &title) {
            return QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
                { QStringLiteral("date"), day.toString(Qt::ISODate) }, { QStringLiteral("time"), QString() },
                { QStringLiteral("title"), title } };
        };
        const QDate today = QDate::currentDate();
        const QJsonObject standup = entryOn(today, QStringLiteral("Standup"));
        const QJsonObject later = entryOn(today.addDays(10), QStringLiteral("Later"));
        QVERIFY(store->addItems({ standup, later }));
        QCOMPARE(agenda->listedItems(), QStringList { QStringLiteral("Standup") });
        QSignalSpy readAgain(list->model(), &QAbstractItemModel::modelReset);

        QList<QJsonObject> batch;
        for (int i = 0; i < 20; ++i)
            batch.append(entryOn(today.addDays(3), QStringLiteral("Elsewhere %1").arg(i)));
        QVERIFY(store->addItems(batch));
        QJsonObject moved = later;
        moved.insert(QStringLiteral("date"), today.addDays(11).toString(Qt::ISODate));
        QVERIFY(store->putItem(moved));
        QVERIFY(store->removeItem(batch.constFirst().value(QStringLiteral("id")).toString()));
        QCOMPARE(readAgain.size(), 0);

        // Onto the shown day, and a shown one renamed and removed: read each time.
        moved.insert(QStringLiteral("date"), today.toString(Qt::ISODate));
        QVERIFY(store->putItem(moved));
        QCOMPARE(readAgain.size(), 1);
        QCOMPARE(agenda->listedItems(), (QStringList { QStringLiteral("Standup"), QStringLiteral("Later") }));
        QJsonObject renamed = standup;
        renamed.insert(QStringLiteral("title"), QStringLiteral("Standup, short"));
        QVERIFY(store->putItem(renamed));
        QCOMPARE(readAgain.size(), 2);
        QVERIFY(store->removeItem(standup.value(QStringLiteral("id")).toString()));
        QCOMPARE(readAgain.size(), 3);
        QCOMPARE(agenda->listedItems(), QStringList { QStringLiteral("Later") });
    }

    void closePrompt_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("roomBeforeAnswer");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<bool>("stored");
        const QString again = QStringLiteral("saveAgain");
        const QString close = QStringLiteral("closeAnyway");
        const QString cancel = QStringLiteral("cancel");
        QTest::newRow("saved: nothing asked") << false << QStringList() << false << true << true;
        QTest::newRow("save again once there is room") << true << QStringList { again } << true << true << true;
        QTest::newRow("save again, still no room, then cancel")
            << true << QStringList { again, cancel } << false << false << false;
        QTest::newRow("close anyway") << true << QStringList { close } << false << true << false;
        QTest::newRow("cancel") << true << QStringList { cancel } << false << false << false;
        QTest::newRow("Escape cancels") << true << QStringList { QStringLiteral("escape") } << false << false << false;
    }

    // Before a window with the part closes: what the part holds is saved,
    // and when that fails the user is asked, with the reason, whether to
    // save again, close anyway or keep the window open.
    void closePrompt()
    {
        QFETCH(bool, diskFull);
        QFETCH(QStringList, answers);
        QFETCH(bool, roomBeforeAnswer);
        QFETCH(bool, mayClose);
        QFETCH(bool, stored);
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(QStringLiteral("tasks"), &error);
        ComponentPart *tasks = VantrelDemo::componentPart(part.get());
        QVERIFY2(tasks, qPrintable(error));
        QWidget window;
        const QString text = QStringLiteral("Call the plumber");

        std::optional<FilesCannotGrow> full;
        if (diskFull)
            full.emplace();
        QCOMPARE(tasks->addItem(text, &error).isEmpty(), diskFull);
        const QString problem = tasks->problem();
        Answers answering(answers, [&](int) {
            if (roomBeforeAnswer)
                full.reset();
        });
        const bool closing = VantrelDemo::flushOrAskBeforeClosing(part.get(), &window, QStringLiteral("Tasks"));
        full.reset();

        QCOMPARE(closing, mayClose);
        QCOMPARE(answering.asked.size(), answers.size());
        for (const QString &question : std::as_const(answering.asked)) {
            QVERIFY2(question.contains(QStringLiteral("Tasks")) && question.contains(problem.trimmed()),
                qPrintable(question));
        }
        QCOMPARE(tasks->listedItems().contains(text), stored);
        // What is not saved is still there, for the window that stays open.
        QCOMPARE(tasks->unsavedTexts().contains(text), !stored);
    }

    void windowAsksBeforeClosing_data()
    {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("shell, cancel") << true << QStringLiteral("cancel") << false;
        QTest::newRow("shell, close anyway") << true << QStringLiteral("closeAnyway") << true;
        QTest::newRow("program, cancel") << false << QStringLiteral("cancel") << false;
        QTest::newRow("program, close anyway") << false << QStringLiteral("closeAnyway") << true;
    }

    // The shell's window, with the tasks among its components, and the
    // tasks program's window ask before they close on a task that could
    // not be saved, and stay open when told to.
    void windowAsksBeforeClosing()
    {
        QFETCH(bool, shell);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        std::unique_ptr<ShellWindow> shellWindow;
        std::unique_ptr<VantrelDemo::StandaloneWindow> programWindow;
        QWidget *window = nullptr;
        ComponentPart *tasks = nullptr;
        if (shell) {
            shellWindow = std::make_unique<ShellWindow>();
            const QStringList errors = shellWindow->loadPlugins();
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            VantrelInterface::Plugin *plugin = shellWindow->plugin(QStringLiteral("tasks"));
            QVERIFY(plugin);
            tasks = VantrelDemo::componentPart(plugin->part());
            window = shellWindow.get();
        } else {
            programWindow = std::make_unique<VantrelDemo::StandaloneWindow>(
                partFile(QStringLiteral("tasks")), QStringLiteral("Tasks"));
            QVERIFY2(programWindow->part(), qPrintable(programWindow->errorString()));
            tasks = VantrelDemo::componentPart(programWindow->part());
            window = programWindow.get();
        }
        QVERIFY(tasks);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        {
            FilesCannotGrow full;
            QVERIFY(tasks->addItem(QStringLiteral("Renew the passport")).isEmpty());
            Answers answering({ answer });
            window->close();
            QCOMPARE(answering.asked.size(), 1);
        }
        QCOMPARE(window->isVisible(), !closes);
        // Room again: the window closes without a question, the task saved.
        if (!closes) {
            Answers none({});
            QVERIFY(window->close());
            QCOMPARE(none.asked.size(), 0);
            QVERIFY(tasks->listedItems().contains(QStringLiteral("Renew the passport")));
        }
    }

    void shellSyncsThroughThePart_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("action");
        QTest::newRow("agenda") << QStringLiteral("agenda") << QStringLiteral("agenda_sync");
        QTest::newRow("tasks") << QStringLiteral("tasks") << QStringLiteral("tasks_sync");
    }

    // The shell's Sync Agenda and Sync Tasks run the part's sync, the one
    // its own menu runs (so that one sync at a time runs on its store): the
    // part is made for it, and with no account yet the sync asks for one.
    void shellSyncsThroughThePart()
    {
        QFETCH(QString, component);
        QFETCH(QString, action);
        ShellWindow window;
        const QStringList errors = window.loadPlugins();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        VantrelInterface::Plugin *plugin = window.plugin(component);
        QVERIFY(plugin);
        QVERIFY(window.findChildren<ZoParts::Part *>().isEmpty());
        QAction *sync = nullptr;
        for (QAction *candidate : plugin->syncActions()) {
            if (candidate->objectName() == action)
                sync = candidate;
        }
        QVERIFY(sync);

        bool askedForAccount = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &window, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->findChild<QWidget *>(QStringLiteral("syncUrl"))) {
                askedForAccount = true;
                dialog->reject();
            }
        });
        watch.start(10);
        sync->trigger();
        QTRY_VERIFY(askedForAccount);
        const QList<ZoParts::Part *> parts = window.findChildren<ZoParts::Part *>();
        QCOMPARE(parts.size(), 1);
        QVERIFY(VantrelDemo::componentPart(parts.constFirst()));
    }

    // Rows: kind, the part's entry line, and two additions with the lines
    // the part lists them as.
    void keptEntry_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("entryLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("handedOver");
        QTest::newRow("agenda") << QStringLiteral("agenda") << QStringLiteral("agendaInput")
                                << QStringLiteral("Call Sam") << QStringLiteral("Pick up the parcel");
        QTest::newRow("tasks") << QStringLiteral("tasks") << QStringLiteral("tasksInput")
                               << QStringLiteral("Water the plants") << QStringLiteral("Pay the rent");
    }

    // On a full disk a typed entry stays in the entry line, pressing Return
    // again keeps it once, and a handed-over addition that fails too takes
    // the line without the typed one being given up. Once there is room
    // both are saved on their own, once each, and the line is emptied.
    void keptEntry()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entryLine);
        QFETCH(QString, typed);
        QFETCH(QString, handedOver);
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(kind, &error);
        ComponentPart *component = VantrelDemo::componentPart(part.get());
        QVERIFY2(component, qPrintable(error));
        auto *line = part->widget()->findChild<QLineEdit *>(entryLine);
        QVERIFY(line);
        {
            FilesCannotGrow full;
            line->setText(typed);
            QTest::keyClick(line, Qt::Key_Return);
            QCOMPARE(line->text(), typed);
            QVERIFY(!component->problem().isEmpty());
            QTest::keyClick(line, Qt::Key_Return);
            QCOMPARE(component->unsavedTexts(), QStringList { typed });

            QVERIFY(component->addItem(handedOver, &error).isEmpty());
            QVERIFY2(!error.isEmpty(), "a failed addition is told");
            QCOMPARE(line->text(), handedOver);
            QCOMPARE(component->unsavedTexts(), QStringList({ typed, handedOver }));
            QVERIFY(!component->flush());
            QCOMPARE(component->listedItems(), QStringList());
        }
        QTRY_COMPARE_WITH_TIMEOUT(component->unsavedTexts(), QStringList(), ItemStore::retryInterval * 3);
        QStringList listed = component->listedItems();
        listed.sort();
        QStringList expected { typed, handedOver };
        expected.sort();
        QCOMPARE(listed, expected);
        QCOMPARE(line->text(), QString());
        QVERIFY2(component->problem().isEmpty(), qPrintable(component->problem()));
    }

    void keptCalendarFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("listed");
        QTest::newRow("agenda") << QStringLiteral("agenda")
                                << QByteArray("BEGIN:VEVENT\r\nUID:kept-1@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                                              "DTSTART:%1T090000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n")
                                << QStringLiteral("09:00 Dentist");
        QTest::newRow("tasks") << QStringLiteral("tasks")
                               << QByteArray("BEGIN:VTODO\r\nUID:kept-2@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                                             "SUMMARY:Pay the rent\r\nEND:VTODO\r\n")
                               << QStringLiteral("Pay the rent");
    }

    // A calendar file opened on a full disk is kept: it waits among what is
    // not saved (so that closing asks first), and is added on its own once
    // there is room, even though the file itself is gone by then.
    void keptCalendarFile()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, object);
        QFETCH(QString, listed);
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(kind, &error);
        ComponentPart *component = VantrelDemo::componentPart(part.get());
        QVERIFY2(component, qPrintable(error));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kept.ics"));
        QFile file(path);
        const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n"
            + object.replace("%1", today) + "END:VCALENDAR\r\n";
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(calendar) == calendar.size());
        file.close();
        {
            FilesCannotGrow full;
            QVERIFY(!component->openFiles({ path }, &error));
            QVERIFY2(error.contains(QStringLiteral("not saved yet")), qPrintable(error));
            QCOMPARE(component->unsavedTexts(), QStringList { QStringLiteral("kept.ics") });
            QVERIFY(!component->flush());
            QCOMPARE(component->listedItems(), QStringList());
        }
        QVERIFY(QFile::remove(path));
        QTRY_COMPARE_WITH_TIMEOUT(component->unsavedTexts(), QStringList(), ItemStore::retryInterval * 3);
        QCOMPARE(component->listedItems(), QStringList { listed });
        QVERIFY2(component->notice().contains(QStringLiteral("\u201ckept.ics\u201d")), qPrintable(component->notice()));
    }

    // A task ticked while another program removed it, before this window
    // heard of that: the tick is not lost, the task is back, and the window
    // says so.
    void taskTickedWhileRemovedElsewhere()
    {
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(QStringLiteral("tasks"), &error);
        ComponentPart *component = VantrelDemo::componentPart(part.get());
        QVERIFY2(component, qPrintable(error));
        const QString id = component->addItem(QStringLiteral("Call Sam"), &error);
        QVERIFY2(!id.isEmpty(), qPrintable(error));
        auto *list = part->widget()->findChild<QListWidget *>(QStringLiteral("tasksList"));
        QVERIFY(list);
        QCOMPARE(list->count(), 1);
        // Another program's store: this window learns of it only later, from the files.
        QVERIFY(ItemStore(QStringLiteral("tasks")).removeItem(id));
        list->item(0)->setCheckState(Qt::Checked);
        const QList<QJsonObject> stored = ItemStore(QStringLiteral("tasks")).items();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().value(QStringLiteral("title")).toString(), QStringLiteral("Call Sam"));
        QVERIFY(stored.constFirst().value(QStringLiteral("done")).toBool());
        QVERIFY2(
            component->notice().contains(QStringLiteral("removed in another window")), qPrintable(component->notice()));
    }

    void clearedEntryIsLetGo_data() { keptEntry_data(); }

    // A kept entry that the user clears from the entry line is not saved
    // behind their back.
    void clearedEntryIsLetGo()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entryLine);
        QFETCH(QString, typed);
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(kind, &error);
        ComponentPart *component = VantrelDemo::componentPart(part.get());
        QVERIFY2(component, qPrintable(error));
        auto *line = part->widget()->findChild<QLineEdit *>(entryLine);
        QVERIFY(line);
        {
            FilesCannotGrow full;
            line->setText(typed);
            QTest::keyClick(line, Qt::Key_Return);
            QCOMPARE(line->text(), typed);
        }
        line->clear();
        QVERIFY2(component->flush(&error), qPrintable(error));
        QCOMPARE(component->listedItems(), QStringList());
        QCOMPARE(component->unsavedTexts(), QStringList());
    }

    // In the shell the agenda moves on when the day changes (midnight).
    void shellAgendaFollowsTheDay()
    {
        ShellWindow window;
        const QStringList errors = window.loadPlugins();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        VantrelInterface::Plugin *plugin = window.plugin(QStringLiteral("agenda"));
        QVERIFY(plugin);
        ComponentPart *agenda = VantrelDemo::componentPart(plugin->part());
        QVERIFY(agenda);
        QString error;
        QVERIFY2(!agenda->addItem(QStringLiteral("Standup"), &error).isEmpty(), qPrintable(error));
        QCOMPARE(agenda->listedItems(), QStringList { QStringLiteral("Standup") });
        Q_EMIT window.dayChanged(QDate::currentDate().addDays(1));
        QCOMPARE(agenda->listedItems(), QStringList());
    }

    // An entry another program saves (seen by the file watch, which cannot
    // tell what changed) reaches the agenda's day.
    void agendaReadsAnotherProgramsChange()
    {
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(QStringLiteral("agenda"), &error);
        ComponentPart *agenda = VantrelDemo::componentPart(part.get());
        QVERIFY2(agenda, qPrintable(error));
        QCOMPARE(agenda->listedItems(), QStringList());
        ItemStore otherProgram(QStringLiteral("agenda"), ItemStore::Order::OldestFirst);
        QVERIFY(otherProgram.addItem(QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
            { QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate) },
            { QStringLiteral("time"), QString() }, { QStringLiteral("title"), QStringLiteral("From elsewhere") } }));
        QTRY_COMPARE(agenda->listedItems(), QStringList { QStringLiteral("From elsewhere") });
    }

    void agendaOpensSeveralFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("listed");
        QTest::newRow("two calendars: the first one's day") << QStringList { QStringLiteral("first.ics"),
            QStringLiteral("second.ics") } << true << QStringLiteral("Dentist");
        QTest::newRow("a refused file before a good one: refused, the good one added")
            << QStringList { QStringLiteral("missing.ics"), QStringLiteral("second.ics") } << false
            << QStringLiteral("Concert");
    }

    // Calendar files opened together: the agenda shows the day of the first
    // event added, and one file refused makes the whole opening refused,
    // wherever it stands among them.
    void agendaOpensSeveralFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, ok);
        QFETCH(QString, listed);
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(QStringLiteral("agenda"), &error);
        ComponentPart *agenda = VantrelDemo::componentPart(part.get());
        QVERIFY2(agenda, qPrintable(error));
        const QDir folder(m_home.path());
        const auto calendar = [&folder](const QString &name, const QDate &day, const QString &title) {
            QFile file(folder.filePath(name));
            return file.open(QIODevice::WriteOnly)
                && file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vantrel//Test//EN\r\nBEGIN:VEVENT\r\nUID:"
                       + name.toUtf8() + "@test\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:"
                       + day.toString(QStringLiteral("yyyyMMdd")).toUtf8() + "\r\nSUMMARY:" + title.toUtf8()
                       + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                > 0;
        };
        const QDate today = QDate::currentDate();
        QVERIFY(calendar(QStringLiteral("first.ics"), today.addDays(5), QStringLiteral("Dentist")));
        QVERIFY(calendar(QStringLiteral("second.ics"), today.addDays(9), QStringLiteral("Concert")));
        QFile::remove(folder.filePath(QStringLiteral("missing.ics")));
        QStringList paths;
        for (const QString &name : std::as_const(files))
            paths.append(folder.filePath(name));
        error.clear();
        QCOMPARE(agenda->openFiles(paths, &error), ok);
        // The refusal names the file refused, and no file that was added.
        QCOMPARE(error.contains(QStringLiteral("missing.ics")), !ok);
        QVERIFY2(!error.contains(QStringLiteral("second.ics")), qPrintable(error));
        QCOMPARE(agenda->listedItems(), QStringList { listed });
    }

    // An agenda entry kept after a failed save is saved on the day it was
    // typed for, with the id it was given then, even when the shown day
    // moved on meanwhile (midnight passed).
    void keptEntryKeepsItsDay()
    {
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(QStringLiteral("agenda"), &error);
        ComponentPart *agenda = VantrelDemo::componentPart(part.get());
        QVERIFY2(agenda, qPrintable(error));
        auto *line = part->widget()->findChild<QLineEdit *>(QStringLiteral("agendaInput"));
        QVERIFY(line);
        const QDate today = QDate::currentDate();
        {
            FilesCannotGrow full;
            line->setText(QStringLiteral("Dentist"));
            QTest::keyClick(line, Qt::Key_Return);
            QCOMPARE(agenda->unsavedTexts(), QStringList { QStringLiteral("Dentist") });
            agenda->setToday(today.addDays(1));
            QCOMPARE(agenda->listedItems(), QStringList());
        }
        QTRY_COMPARE_WITH_TIMEOUT(agenda->unsavedTexts(), QStringList(), ItemStore::retryInterval * 3);
        const QList<QJsonObject> items = ItemStore::forKind(QStringLiteral("agenda"))->items();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.constFirst().value(QStringLiteral("date")).toString(), today.toString(Qt::ISODate));
        QCOMPARE(agenda->listedItems(), QStringList { QStringLiteral("Dentist") });
    }

    void keptEntryOutlivesACrash_data() { keptEntry_data(); }

    // On a nearly full disk a kept entry is written to a recovery file (small
    // enough to fit where the database's page does not), and a save that
    // fails again leaves that file as it is: a crash then loses nothing.
    void keptEntryOutlivesACrash()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entryLine);
        QFETCH(QString, typed);
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(kind, &error);
        ComponentPart *component = VantrelDemo::componentPart(part.get());
        QVERIFY2(component, qPrintable(error));
        auto *line = part->widget()->findChild<QLineEdit *>(entryLine);
        QVERIFY(line);
        const QDir recovery(ItemStore::dataDirectory() + QStringLiteral("/recovery"));
        const auto kept = [&recovery, &kind] {
            QByteArray all;
            for (const QString &name : recovery.entryList({ kind + QStringLiteral("-*.json") }, QDir::Files)) {
                QFile file(recovery.filePath(name));
                if (file.open(QIODevice::ReadOnly))
                    all += file.readAll();
            }
            return all;
        };
        FilesCannotGrow nearlyFull(2048);
        line->setText(typed);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(component->unsavedTexts(), QStringList { typed });
        QVERIFY2(kept().contains(typed.toUtf8()), kept().constData());
        QVERIFY(!component->flush());
        QVERIFY2(kept().contains(typed.toUtf8()), kept().constData());
        nearlyFull.end();
        QVERIFY2(component->flush(&error), qPrintable(error));
        QCOMPARE(component->listedItems(), QStringList { typed });
        QCOMPARE(kept(), QByteArray());
    }

    void keptEntryIsSavedAtQuit_data() { keptEntry_data(); }

    // A kept entry is saved when the program quits, if the disk has room
    // again by then, without waiting for the next try.
    void keptEntryIsSavedAtQuit()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entryLine);
        QFETCH(QString, typed);
        QString error;
        const std::unique_ptr<ZoParts::Part> part = loadPart(kind, &error);
        ComponentPart *component = VantrelDemo::componentPart(part.get());
        QVERIFY2(component, qPrintable(error));
        auto *line = part->widget()->findChild<QLineEdit *>(entryLine);
        QVERIFY(line);
        {
            FilesCannotGrow full;
            line->setText(typed);
            QTest::keyClick(line, Qt::Key_Return);
            QCOMPARE(component->unsavedTexts(), QStringList { typed });
        }
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(component->unsavedTexts(), QStringList());
        QCOMPARE(component->listedItems(), QStringList { typed });
        QCOMPARE(line->text(), QString());
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(tst_DemoParts)
#include "tst_demoparts.moc"
