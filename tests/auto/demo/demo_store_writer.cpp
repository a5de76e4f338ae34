// SPDX-License-Identifier: LGPL-2.1-or-later
// Test helper: changes a demo component's store from a process of its own.
//   demo_store_writer add <kind> <count> <prefix>
//       adds <count> items titled "<prefix> <n>" one by one, printing
//       "saved <n>" as soon as each is confirmed; ends 1 at the first failure.
//   demo_store_writer part <kind> <text> [<bytes>]
//       loads the component's part, fills the file system of the data folder
//       up to <bytes> left when given, adds <text> through the part as a user
//       would, and prints "added", or "problem: <message>" and "kept: <what
//       the window still shows>" and "stored: <items that can be read>";
//       ends 1 when it was not added. On a full disk (a fill, or files
//       that cannot grow) it then waits one and a half retry intervals and
//       prints "tries: <n>, said again: <m>": how often the store found it
//       could write again meanwhile, and how many of the demo's warnings
//       meanwhile repeated an earlier one word for word. After a fill,
//       the filler is removed and the kept entry saved again: "saved later:
//       yes, stored: <n>".
//   demo_store_writer fill <bytes>
//       fills the file system of the data folder up to <bytes> left.
//   demo_store_writer editor
//       loads the notes part and runs its event loop, taking one JSON command
//       a line on stdin and answering each with one JSON line:
//         {"do":"type","at":n,"remove":n,"insert":"..."}  edits the note shown
//         {"do":"cursor","anchor":n,"position":n}         sets the selection
//         {"do":"add","text":"..."}                        adds a note
//         {"do":"select","row":n}                          chooses the note listed there
//         {"do":"delete"}                                  deletes the note shown, saying yes when asked
//         {"do":"flush"}                                   saves now
//         {"do":"show"}                                    what the window shows
//       Typing is saved when asked only, so that a test says when.
//   demo_store_writer hold <kind> [locked]
//       opens the component's database as another program would (SQLite
//       alone), prints "holding" and keeps it open until stdin ends; with
//       "locked", holding its exclusive lock, so that no other program can
//       read it meanwhile.
// With --limit-file-size <bytes> before the mode, files may grow no larger.
#include "componentpart.h"
#include "itemstore.h"

#include <VantrelInterface/componentplugins.h>
#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStorageInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QTextCursor>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <csignal>
#include <cstdio>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QtCore/QThread>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using VantrelDemo::ItemStore;

namespace
{
// Whether this process's files may grow no larger than a limit.
bool fileSizeLimited = false;

// The demo's warnings so far, and how many of them repeated an earlier one.
QStringList demoWarnings;
int warningsSaidAgain = 0;
QtMessageHandler defaultHandler = nullptr;

void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, VANTREL_DEMO_LOG().categoryName()) == 0) {
        if (demoWarnings.contains(message))
            ++warningsSaidAgain;
        demoWarnings.append(message);
    }
    defaultHandler(type, context, message);
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int add(const QString &kind, int count, const QString &prefix)
{
    ItemStore store(kind);
    for (int n = 1; n <= count; ++n) {
        QJsonObject item;
        item.insert(QStringLiteral("id"), ItemStore::newId());
        item.insert(QStringLiteral("title"), prefix + QLatin1Char(' ') + QString::number(n));
        if (!store.addItem(item)) {
            say(QStringLiteral("problem: ") + store.problem());
            return 1;
        }
        say(QStringLiteral("saved %1").arg(n));
    }
    return 0;
}

int fill(qint64 left);

// The parts are found by name in the library's plug-in folders, as a
// component's program finds them.
void addComponentFolders()
{
    const QStringList folders = VantrelInterface::componentPluginFolders();
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        QCoreApplication::addLibraryPath(*it);
}

int throughPart(const QString &kind, const QString &text, qint64 fillTo)
{
    addComponentFolders();
    const auto result = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(
        ZoPluginMetaData(QStringLiteral("vantrel_%1_part").arg(kind)));
    if (!result.plugin) {
        say(QStringLiteral("no part: ") + result.errorString);
        return 2;
    }
    ZoParts::Part *part = result.plugin;
    VantrelDemo::ComponentPart *component = VantrelDemo::componentPart(part);
    if (!component) {
        say(QStringLiteral("no part: the plugin's part is no component part"));
        return 2;
    }
    if (fillTo >= 0 && fill(fillTo) != 0)
        return 2;
    if (!component->addItem(text).isEmpty()) {
        say(QStringLiteral("added"));
        delete part;
        return 0;
    }
    say(QStringLiteral("problem: ") + component->problem());
    QStringList kept;
    if (kind == QLatin1String("notes")) {
        kept = component->unsavedTexts();
    } else {
        const auto *input = part->widget()->findChild<QLineEdit *>(kind + QStringLiteral("Input"));
        if (input)
            kept.append(input->text());
    }
    for (const QString &text : std::as_const(kept))
        say(QStringLiteral("kept: ") + text);
    say(QStringLiteral("stored: %1").arg(ItemStore(kind).count()));
    if (fillTo >= 0 || fileSizeLimited) {
        // The part's store: the process's one of the kind.
        int tries = 0;
        const QSharedPointer<ItemStore> store = ItemStore::forKind(kind);
        QObject::connect(store.data(), &ItemStore::writableAgain, store.data(), [&tries] { ++tries; });
        warningsSaidAgain = 0;
        QEventLoop wait;
        QTimer::singleShot(ItemStore::retryInterval * 3 / 2, &wait, &QEventLoop::quit);
        wait.exec();
        say(QStringLiteral("tries: %1, said again: %2").arg(tries).arg(warningsSaidAgain));
    }
    if (fillTo >= 0) {
        // Room again: what was kept is saved by the part's next save, which
        // the shell also asks for before it closes.
        QFile::remove(ItemStore::dataDirectory() + QStringLiteral("/filler"));
        const bool saved = component->flush();
        say(QStringLiteral("saved later: %1, stored: %2")
                .arg(saved ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(ItemStore(kind).count()));
    }
    delete part;
    return 1;
}

// Reads standard input: up to \a size bytes, as they come; 0 at its end.
qsizetype readInput(char *bytes, qsizetype size)
{
#ifdef Q_OS_WIN
    DWORD got = 0;
    return ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), bytes, DWORD(size), &got, nullptr) ? qsizetype(got) : -1;
#else
    return ::read(STDIN_FILENO, bytes, size_t(size));
#endif
}

ZoParts::Part *loadPart(const QString &kind)
{
    addComponentFolders();
    const auto result = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(
        ZoPluginMetaData(QStringLiteral("vantrel_%1_part").arg(kind)));
    if (!result.plugin)
        say(QStringLiteral("no part: ") + result.errorString);
    return result.plugin;
}

int editor(QApplication &app)
{
    ZoParts::Part *part = loadPart(QStringLiteral("notes"));
    VantrelDemo::ComponentPart *component = VantrelDemo::componentPart(part);
    if (!component)
        return 2;
    auto *edit = part->widget()->findChild<QPlainTextEdit *>(QStringLiteral("notesEditor"));
    auto *list = part->widget()->findChild<QListView *>(QStringLiteral("notesList"));
    // The part saves half a second after the last key; here only when asked.
    const QList<QTimer *> timers = part->findChildren<QTimer *>();
    for (QTimer *timer : timers) {
        if (timer->isSingleShot() && timer->interval() == 500)
            timer->setInterval(24 * 3600 * 1000);
    }
    auto answer = [](const QJsonObject &object) {
        std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    };
    QByteArray buffer;
    // Handles what came on standard input; nothing at its end.
    auto onInput = [&](const QByteArray &got) {
        if (got.isEmpty()) {
            QCoreApplication::quit();
            return;
        }
        buffer.append(got);
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QJsonObject command = QJsonDocument::fromJson(buffer.left(end)).object();
            buffer.remove(0, end + 1);
            const QString what = command.value(QStringLiteral("do")).toString();
            QJsonObject reply;
            if (what == QLatin1String("type")) {
                QTextCursor cursor(edit->document());
                cursor.setPosition(command.value(QStringLiteral("at")).toInt());
                cursor.setPosition(
                    command.value(QStringLiteral("at")).toInt() + command.value(QStringLiteral("remove")).toInt(),
                    QTextCursor::KeepAnchor);
                cursor.insertText(command.value(QStringLiteral("insert")).toString());
                edit->setTextCursor(cursor);
            } else if (what == QLatin1String("cursor")) {
                QTextCursor cursor(edit->document());
                cursor.setPosition(command.value(QStringLiteral("anchor")).toInt());
                cursor.setPosition(command.value(QStringLiteral("position")).toInt(), QTextCursor::KeepAnchor);
                edit->setTextCursor(cursor);
            } else if (what == QLatin1String("add")) {
                const QString id = component->addItem(command.value(QStringLiteral("text")).toString());
                reply.insert(QStringLiteral("added"), !id.isEmpty());
            } else if (what == QLatin1String("select")) {
                const QModelIndex row = list->model()->index(command.value(QStringLiteral("row")).toInt(), 0);
                if (row.isValid())
                    list->setCurrentIndex(row);
                reply.insert(QStringLiteral("selected"), row.isValid());
            } else if (what == QLatin1String("delete")) {
                QTimer::singleShot(0, &app, [] {
                    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                        box->button(QMessageBox::Yes)->click();
                });
                if (auto *action = part->findChild<QAction *>(QStringLiteral("notes_delete")))
                    action->trigger();
            } else if (what == QLatin1String("flush")) {
                reply.insert(QStringLiteral("saved"), component->flush());
            }
            const QString notice = component->notice();
            const QString problem = component->problem();
            const QTextCursor cursor = edit->textCursor();
            reply.insert(QStringLiteral("text"), edit->toPlainText());
            reply.insert(QStringLiteral("anchor"), cursor.anchor());
            reply.insert(QStringLiteral("position"), cursor.position());
            reply.insert(QStringLiteral("notice"), notice);
            reply.insert(QStringLiteral("problem"), problem);
            answer(reply);
        }
    };
#ifdef Q_OS_WIN
    // Windows has no notifier for a pipe: a thread of its own reads it, and
    // the event loop handles what it read. It stays blocked in its read at
    // the end, which ends with the process.
    QThread *reader = QThread::create([&app, &onInput] {
        char bytes[4096];
        qsizetype got;
        do {
            got = readInput(bytes, sizeof bytes);
            const QByteArray chunk(bytes, std::max<qsizetype>(got, 0));
            QMetaObject::invokeMethod(
                &app, [&onInput, chunk] { onInput(chunk); }, Qt::QueuedConnection);
        } while (got > 0);
    });
    reader->start();
#else
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(input, &QSocketNotifier::activated, &app, [&] {
        char bytes[4096];
        const qsizetype got = readInput(bytes, sizeof bytes);
        if (got <= 0)
            input->setEnabled(false);
        onInput(QByteArray(bytes, std::max<qsizetype>(got, 0)));
    });
#endif
    answer(QJsonObject { { QStringLiteral("ready"), true }, { QStringLiteral("text"), edit->toPlainText() } });
    const int status = app.exec();
    delete part;
    return status;
}

int hold(const QString &kind, bool locked)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hold"));
        db.setDatabaseName(ItemStore::dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".sqlite"));
        QSqlQuery query(db);
        if (!db.open()
            || (locked
                && (!query.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))
                    || !query.exec(QStringLiteral("BEGIN EXCLUSIVE"))))
            || !query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !query.next()) {
            say(QStringLiteral("could not open"));
            return 2;
        }
        query.finish();
        say(QStringLiteral("holding"));
        char byte;
        while (readInput(&byte, 1) > 0) { }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hold"));
    return 0;
}

int fill(qint64 left)
{
    const QString dir = ItemStore::dataDirectory();
    QStorageInfo storage(dir);
    QFile filler(dir + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return 2;
    const QByteArray block(4096, 'f');
    while (storage.bytesAvailable() > left + block.size()) {
        if (filler.write(block) != block.size())
            return 2;
        filler.flush();
        storage.refresh();
    }
    return 0;
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef Q_OS_WIN
    // Lines end in \n alone, as the test reads them.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() >= 2 && args.first() == QLatin1String("--limit-file-size")) {
#ifdef Q_OS_UNIX
        // A file that cannot grow: writes past the limit fail instead of
        // ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = args.at(1).toULongLong();
        const rlimit limit { bytes, bytes };
        setrlimit(RLIMIT_FSIZE, &limit);
        fileSizeLimited = true;
        args = args.mid(2);
#else
        // Windows has no limit of a process's file sizes.
        return 2;
#endif
    }
    defaultHandler = qInstallMessageHandler(keepWarnings);
    const QString mode = args.value(0);
    if (mode == QLatin1String("add") && args.size() == 4)
        return add(args.at(1), args.at(2).toInt(), args.at(3));
    if (mode == QLatin1String("part") && (args.size() == 3 || args.size() == 4))
        return throughPart(args.at(1), args.at(2), args.size() == 4 ? args.at(3).toLongLong() : -1);
    if (mode == QLatin1String("fill") && args.size() == 2)
        return fill(args.at(1).toLongLong());
    if (mode == QLatin1String("editor") && args.size() == 1)
        return editor(app);
    if (mode == QLatin1String("hold")
        && (args.size() == 2 || (args.size() == 3 && args.at(2) == QLatin1String("locked"))))
        return hold(args.at(1), args.size() == 3);
    return 2;
}
