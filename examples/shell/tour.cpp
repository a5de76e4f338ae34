// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tour.h"
#include "componentpart.h"
#include "demolocale.h"
#include "pointerscript.h"
#include "shellwindow.h"
#include "windowbus.h"

#include <VantrelInterface/plugin.h>
#include <VantrelInterface/summary.h>
#include <VantrelInterface/vantrelinterface_config.h>

#include <Zo/zoparts_part.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>
#include <QtGui/QCursor>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtXml/QDomElement>

#include <cstdio>

using VantrelInterface::Plugin;
using VantrelInterface::Summary;

namespace
{
const QSize windowSize(1180, 760);

QString serviceOf(const QString &program)
{
    return QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX) + program;
}

// Lets the event loop run until \a done holds or \a timeoutMs pass. (The
// program does not link QtTest, whose qWaitFor does the same.)
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it is tried at least once, and once more
    // after the last pause, even when the time ran out during that pause.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // A nested event loop instead of a sleep: painting, bus traffic and process notifications
        // must go on, since the conditions waited for depend on them. The timer bounds the pause
        // between two tests to about 20 ms.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The process id owning \a service, 0 when none.
uint ownerPid(const QString &service)
{
#ifdef Q_OS_WIN
    // The bus that Windows programs reach over TCP knows no process ids: a
    // name is this process's when this connection owns it, another
    // program's window tells its own.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(service);
    if (!owner.isValid())
        return 0;
    // The owner is reported as a connection's unique name, so comparing it with this connection's
    // own name tells whether this process holds the service.
    if (owner.value() == bus.baseService())
        return uint(QCoreApplication::applicationPid());
    QDBusInterface window(service, QStringLiteral("/MainWindow"), QStringLiteral("org.vantrel.demo.MainWindow"));
    const QDBusReply<qlonglong> reply = window.call(QStringLiteral("processId"));
    return reply.isValid() ? uint(reply.value()) : 0;
#else
    // An error reply becomes 0, which matches no running program's id, so callers can compare the
    // result directly.
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().interface()->servicePid(service);
    return reply.isValid() ? reply.value() : 0;
#endif
}

// Gives an empty list both when nobody answers and when the tool bar has no entries. run() uses a
// list that is not empty as the sign that the other program's window is ready.
QStringList windowToolBar(const QString &service)
{
    QDBusInterface window(service, QLatin1String(VantrelDemo::WindowBus::objectPath),
        QLatin1String(VantrelDemo::WindowBus::interfaceName));
    const QDBusReply<QStringList> reply = window.call(QStringLiteral("toolBarActions"));
    return reply.isValid() ? reply.value() : QStringList();
}

// Collects the object names across the window's tool bars, without separators. run() compares them
// with the "name" attributes that partToolBarActions() reads, so an action must carry the same
// name in both places.
QStringList toolBarActions(ShellWindow *window)
{
    QStringList names;
    const QList<QToolBar *> bars = window->toolBars();
    for (const QToolBar *bar : bars) {
        const QList<QAction *> actions = bar->actions();
        for (const QAction *action : actions) {
            if (!action->isSeparator())
                names.append(action->objectName());
        }
    }
    return names;
}

// The actions that a part's own GUI document puts on its tool bars.
QStringList partToolBarActions(ZoParts::Part *part)
{
    QStringList names;
    const QDomElement root = part->domDocument().documentElement();
    // Just two levels are read: tool bars directly under the root, and actions directly inside
    // them. Tag names are compared without regard to case.
    for (QDomElement bar = root.firstChildElement(); !bar.isNull(); bar = bar.nextSiblingElement()) {
        if (bar.tagName().compare(QLatin1String("ToolBar"), Qt::CaseInsensitive) != 0)
            continue;
        for (QDomElement e = bar.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName().compare(QLatin1String("Action"), Qt::CaseInsensitive) == 0)
                names.append(e.attribute(QStringLiteral("name")));
        }
    }
    return names;
}

// What the component's part lists (its notes' titles, the agenda's shown day).
QStringList listedItems(Plugin *plugin)
{
    // Without a ComponentPart the list is empty, so a check for an expected entry fails instead of
    // reaching through a null pointer.
    const VantrelDemo::ComponentPart *part = VantrelDemo::componentPart(plugin ? plugin->part() : nullptr);
    return part ? part->listedItems() : QStringList();
}

QString names(const QList<Summary *> &column, ShellWindow *window)
{
    // The window finds a summary by its plug-in's identifier, not the other way round, so the
    // plug-ins are searched for each summary. The titles keep the order of the column, which makes
    // the lists before and after a drag comparable.
    QStringList titles;
    for (Summary *summary : column) {
        for (Plugin *plugin : window->plugins()) {
            if (window->summary(plugin->identifier()) == summary)
                titles.append(plugin->title());
        }
    }
    return titles.join(QStringLiteral(", "));
}

// Notes the press on the dragged summary and the drag over the target.
class DragWatch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the source and the target alike and does not consume events:
        // returning false lets the summaries handle the press and the drag as usual. Drag enter
        // and drag move events both derive from QDropEvent, hence the one cast. The position is
        // relative to the widget dragged over.
        if (event->type() == QEvent::MouseButtonPress)
            pressedOn = watched;
        else if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            draggedOver = watched;
            dragY = static_cast<QDropEvent *>(event)->position().y();
        }
        return false;
    }
    // These pointers are compared with the source and the target, not followed.
    QObject *pressedOn = nullptr;
    QObject *draggedOver = nullptr;
    qreal dragY = -1;
};

QStringList moveTo(QPoint p)
{
    return { QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()) };
}

// Drags \a source onto the lower half of \a target with real X pointer events.
QString realDrag(const QString &xdotool, Summary *source, Summary *target)
{
    DragWatch watch;
    source->installEventFilter(&watch);
    target->installEventFilter(&watch);
    const QPoint start = source->mapToGlobal(QPoint(source->width() / 2, 24));
    // Three quarters down the target: with a height of 200 the pointer ends at 150, well past the
    // 100 from which the later step counts as the lower half.
    const QPoint end = target->mapToGlobal(QPoint(target->width() / 2, target->height() * 3 / 4));
    // The point is captured by value, because the conditions are run after the loop variables
    // below have gone.
    auto at = [](QPoint p) { return [p] { return QCursor::pos() == p; }; };
    // A step has a label, the arguments for xdotool and a condition that tells when it is done.
    // The arguments are empty where there is nothing to send and the script has just to wait.
    QList<PointerScript::Step> steps;
    steps.append({ QStringLiteral("move to the source"), moveTo(start), at(start) });
    steps.append({ QStringLiteral("press"), { QStringLiteral("mousedown"), QStringLiteral("1") },
        [&] { return watch.pressedOn == source; } });
    // The drag starts once the pointer is more than 4 pixels from the press.
    for (int dy : { 2, 4, 6, 8 }) {
        // The offsets 2 and 4 stay within the drag distance; 6 and 8 go beyond it.
        const QPoint p = start + QPoint(0, dy);
        steps.append({ QStringLiteral("nudge"), moveTo(p), at(p) });
    }
    // The drag shows itself as a QDrag child of the source, found by its object name. Moving on
    // before it exists would leave the target without drag events.
    steps.append({ QStringLiteral("wait for the drag"), {},
        [&] { return source->findChild<QDrag *>(QStringLiteral("SummaryWidgetDrag")) != nullptr; } });
    const QPoint from = start + QPoint(0, 8);
    for (int i = 1; i <= 8; ++i) {
        // The difference is multiplied before it is divided, so rounding does not add up and the
        // eighth step lands exactly on the end point. For a distance of 800 pixels the steps are
        // 100 apart.
        const QPoint p = from + (end - from) * i / 8;
        steps.append({ QStringLiteral("move towards the target"), moveTo(p), at(p) });
    }
    // The button stays down until the target itself has seen the drag in its lower half, as the
    // drop is meant to land below it.
    steps.append({ QStringLiteral("wait for the drag over the target's lower half"), {},
        [&] { return watch.draggedOver == target && watch.dragY >= target->height() / 2; } });
    // There is nothing to wait for after the release; run() checks the new order of the summaries
    // itself.
    steps.append(
        { QStringLiteral("release"), { QStringLiteral("mouseup"), QStringLiteral("1") }, [] { return true; } });
    PointerScript script(xdotool, steps);
    script.start();
    // Waiting here keeps the event loop running, which the script and the drag both need.
    waitFor([&] { return script.isFinished() || script.hasFailed(); }, 30000);
    source->removeEventFilter(&watch);
    target->removeEventFilter(&watch);
    // After a timeout the script has neither finished nor failed, so the text is supplied here.
    return script.isFinished() || script.hasFailed() ? script.error()
                                                     : QStringLiteral("the pointer script did not finish");
}
}

Tour::Tour(const QString &directory)
    : m_directory(directory)
{ }

// Returns the reason the tour cannot run, or an empty string when it can. The three names must be
// free beforehand: run() compares their owners with the process it starts and with its own, and a
// program already running would hold them against it.
QString Tour::unsuitableSession()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("there is no session bus (run the tour under dbus-run-session)");
    for (const char *program : { "vantrel_shell", "vantrel_notes", "vantrel_agenda" }) {
        const QString service = serviceOf(QLatin1String(program));
        if (bus.interface()->isServiceRegistered(service).value())
            return QStringLiteral("%1 is already taken on this session bus; the tour needs a bus of its own "
                                  "(run it under dbus-run-session)")
                .arg(service);
    }
    return QString();
}

// The name starts with a dot, which makes the marker a hidden file on Unix. unsuitableFolder()
// looks for it and prepareFolder() writes it.
QString Tour::markerName()
{
    return QStringLiteral(".vantrel-tour");
}

QString Tour::unsuitableFolder(const QString &directory)
{
    const QFileInfo folder(directory);
    // exists() follows links, so a link that leads nowhere does not exist for it. Testing for the
    // link as well keeps such a path from passing as a new folder; it is refused below as not
    // being one.
    if (!folder.exists() && !folder.isSymLink())
        return QString();
    if (!folder.isDir())
        return QCoreApplication::translate("Tour", "%1 is not a folder.").arg(directory);
    const QDir dir(directory);
    // Hidden and system entries count too, so a folder with nothing but a dot file in it is not
    // taken for empty.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return QString();
    const QFileInfo marker(dir.filePath(markerName()));
    // A link of that name does not count as the marker, since prepareFolder() would write through
    // it.
    if (marker.isFile() && !marker.isSymLink())
        return QString();
    return QCoreApplication::translate("Tour",
        "%1 holds files that no earlier tour made, and the tour deletes what it finds in its folder. "
        "Choose a new or empty folder.")
        .arg(directory);
}

// Does not judge the folder itself: call unsuitableFolder() first. The marker written here makes
// the folder acceptable from then on, whatever else it holds. On failure the reason goes to error,
// which must not be null.
bool Tour::prepareFolder(const QString &directory, QString *error)
{
    QDir dir(directory);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QCoreApplication::translate("Tour", "The folder %1 cannot be made.").arg(directory);
        return false;
    }
    QFile marker(dir.filePath(markerName()));
    // The marker is written before anything is removed. If the clean-up stops halfway, the next
    // tour still recognises the folder as its own.
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || marker.write("This folder belongs to the tour of vantrel-shell, which empties it on each run.\n") < 0) {
        *error = QCoreApplication::translate("Tour", "The folder %1 cannot be marked as the tour's: %2")
                     .arg(directory, marker.errorString());
        return false;
    }
    marker.close();

    // What an earlier tour left: each tour starts from nothing.
    bool removed = true;
    // In the lines below the removal stands to the left of "&& removed", so it is tried even after
    // an earlier one failed. The link is tested before the folder because isDir() follows links,
    // and the recursive removal must stay inside the tour's folder.
    for (const char *sub : { "data", "config", "cache" }) {
        const QString path = dir.filePath(QLatin1String(sub));
        const QFileInfo info(path);
        if (info.isSymLink())
            removed = QFile::remove(path) && removed; // the link, not what it points to
        else if (info.isDir())
            removed = QDir(path).removeRecursively() && removed;
    }
    // The pattern fits the names from nextShotName(), such as "03-overview.png". Other files in
    // the folder are left alone.
    const QStringList old = dir.entryList(
        { QStringLiteral("[0-9][0-9]-*.png"), QStringLiteral("report.txt") }, QDir::Files | QDir::System);
    for (const QString &file : old)
        removed = QFile::remove(dir.filePath(file)) && removed;
    if (!removed) {
        *error
            = QCoreApplication::translate("Tour", "What an earlier tour left in %1 cannot be removed.").arg(directory);
        return false;
    }
    return true;
}

QString Tour::nextShotName(const QString &what)
{
    // The number is padded to two digits, so 7 becomes "07-" and a listing by name shows the
    // pictures in the order taken. A number is used up even when saving the picture then fails.
    return QStringLiteral("%1-%2.png").arg(++m_shotNumber, 2, 10, QLatin1Char('0')).arg(what);
}

QString Tour::shoot(const QString &what, QWidget *widget)
{
    // Tool bars rebuilt for a new part are shown and laid out by posted
    // events: let those run before the picture is taken.
    auto *window = qobject_cast<ShellWindow *>(widget);
    // The result is not used: a bar that stays hidden or empty costs the two seconds, and the
    // picture is taken all the same. A widget that is no ShellWindow has no bars to look at and
    // passes at once.
    waitFor(
        [&] {
            const QList<QToolBar *> bars = window ? window->toolBars() : QList<QToolBar *>();
            for (const QToolBar *bar : bars) {
                // The order of the tests matters: first() needs a list that is not empty. The
                // first entry's widget being visible is taken as the sign that the bar has been
                // laid out.
                if (!bar->isVisible() || bar->actions().isEmpty()
                    || !bar->widgetForAction(bar->actions().first())->isVisible())
                    return false;
            }
            return true;
        },
        2000);
    // Three more short rounds let events run that were themselves posted by earlier ones, such as
    // a repaint after a new layout.
    for (int i = 0; i < 3; ++i) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QString name = nextShotName(what);
    // grab() renders the widget itself, so the picture needs no screen capture and other windows
    // cannot cover it. The window frame is not in it.
    const QPixmap pixmap = widget->grab();
    // The empty string tells record() that the picture is missing, which makes the step fail.
    if (!pixmap.save(QDir(m_directory).filePath(name), "PNG"))
        return QString();
    // The size is in device pixels: at a ratio of 2, a window of 1180 by 760 is noted as
    // 2360x1520.
    return QStringLiteral("%1 (%2x%3)").arg(name).arg(pixmap.width()).arg(pixmap.height());
}

QString Tour::shootScreen(const QString &what)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QString();
    // The other program's window is on screen once the picture holds more
    // than the empty background.
    QPixmap pixmap;
    waitFor(
        [&] {
            // The picture is kept outside the lambda, so after a timeout the last one taken is
            // still saved, even if it shows little.
            pixmap = screen->grabWindow(0);
            // Scaling down limits the count to 64 times 64, or 4096 pixels per attempt. A plain
            // background gives a single colour, far from the more than 16 asked for.
            const QImage image = pixmap.toImage().scaled(64, 64);
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    colours.insert(image.pixel(x, y));
            }
            return colours.size() > 16;
        },
        10000);
    const QString name = nextShotName(what);
    if (pixmap.isNull() || !pixmap.save(QDir(m_directory).filePath(name), "PNG"))
        return QString();
    return QStringLiteral("%1 (%2x%3)").arg(name).arg(pixmap.width()).arg(pixmap.height());
}

void Tour::record(const QString &title, bool passed, const QString &detail, const QStringList &shots)
{
    QStringList taken;
    bool shotsOk = true;
    for (const QString &shot : shots) {
        // An empty name stands for a picture that could not be saved and fails the step even if
        // the rest was observed. An empty list is different: no picture was asked for, and the
        // step can pass.
        if (shot.isEmpty())
            shotsOk = false;
        else
            taken.append(shot);
    }
    const bool ok = passed && shotsOk;
    m_steps.append(
        { title, ok, shotsOk ? detail : detail + QStringLiteral(" (a screenshot could not be saved)"), taken });
    std::printf("[%s] %s: %s\n", ok ? "PASS" : "FAIL", qPrintable(title), qPrintable(m_steps.last().detail));
    // Flushing shows the result at once when the output goes to a pipe or a file, and keeps it if
    // a later step brings the program down.
    std::fflush(stdout);
}

void Tour::writeReport(const QString &dragMode) const
{
    QString text;
    text += QStringLiteral("Vantrel shell tour, %1\n").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    text += QStringLiteral("Platform: %1; window %2x%3\n")
                .arg(QGuiApplication::platformName())
                .arg(windowSize.width())
                .arg(windowSize.height());
    text += QStringLiteral("Summary drag: %1\n\n").arg(dragMode);
    int passed = 0;
    for (int i = 0; i < m_steps.size(); ++i) {
        const Step &step = m_steps.at(i);
        passed += step.passed ? 1 : 0;
        // The title and the detail go in with one call, so a "%4" within the title is not mistaken
        // for a place to fill. The number is the position in the list, not the one in the comments
        // of run(): with three components in step 3, the drag is number 6.
        text += QStringLiteral("[%1] %2. %3\n    %4\n")
                    .arg(step.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                    .arg(i + 1)
                    .arg(step.title, step.detail);
        for (const QString &shot : step.shots)
            text += QStringLiteral("    screenshot: %1\n").arg(shot);
    }
    text += QStringLiteral("\nResult: %1 of %2 steps observed.\n").arg(passed).arg(m_steps.size());
    QFile file(QDir(m_directory).filePath(QStringLiteral("report.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

// Takes a function that makes the shell, not a finished window, because the notes program has to
// be up first. Returns 0 when no recorded step failed, otherwise 1.
int Tour::run(const std::function<ShellWindow *()> &makeWindow)
{
    QDir().mkpath(m_directory);
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString notesService = serviceOf(QStringLiteral("vantrel_notes"));
    const QString agendaService = serviceOf(QStringLiteral("vantrel_agenda"));
    const uint ownPid = uint(QCoreApplication::applicationPid());
    QString dragMode = QStringLiteral("not tried");

    // 1. The notes program on its own: it owns its bus name and its tool bar
    //    shows every action of the notes part.
    QProcess notesProgram;
    // The program's error output appears among the tour's own, while its standard output is kept
    // apart.
    notesProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    notesProgram.start(binDir + QStringLiteral("/vantrel-notes"), {});
    // If the program does not start, the long wait is skipped. Owning the name is not enough, as
    // the window may not answer yet; comparing the process id makes sure that it is this program
    // and not another that has the name.
    const bool notesUp = notesProgram.waitForStarted(10000)
        && waitFor(
            [&] {
                return ownerPid(notesService) == uint(notesProgram.processId())
                    && !windowToolBar(notesService).isEmpty();
            },
            30000);
    const QStringList ownBar = windowToolBar(notesService);
    // Another program's window can only be captured from the whole screen:
    // the X screen, or the Windows desktop.
    const bool wholeScreen = QGuiApplication::platformName() == QLatin1String("xcb")
        || QGuiApplication::platformName() == QLatin1String("windows");
    // The step depends on one action, notes_keep_above; the other names on the bar are just
    // reported. Without a screen capture the list of pictures is empty, which does not count
    // against the step.
    record(QStringLiteral("The notes program runs on its own"),
        notesUp && ownBar.contains(QStringLiteral("notes_keep_above")),
        QStringLiteral("vantrel-notes (pid %1) owns %2; its own tool bar shows: %3%4")
            .arg(notesProgram.processId())
            .arg(notesService, ownBar.join(QStringLiteral(", ")),
                wholeScreen ? QString() : QStringLiteral(" (no screen capture on this platform)")),
        wholeScreen ? QStringList { shootScreen(QStringLiteral("notes-program")) } : QStringList());

    // 2. The shell: plug-ins from plugin files, the overview with a summary
    //    each, the notes name left to the program, the agenda name taken.
    QPointer<ShellWindow> window = makeWindow();
    window->move(30, 20);
    window->resize(windowSize);
    window->show();
    // The window handle does not exist until the native window is made, so it is tested before it
    // is asked whether it is exposed.
    const bool exposed = waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 10000);
    window->showOverview();
    Plugin *notes = window->plugin(QStringLiteral("notes"));
    Plugin *agenda = window->plugin(QStringLiteral("agenda"));
    QStringList titles;
    int summariesShown = 0;
    for (Plugin *plugin : window->plugins()) {
        titles.append(plugin->title());
        if (Summary *summary = window->summary(plugin->identifier()))
            summariesShown += summary->isVisible() ? 1 : 0;
    }
    // Comparing the number of visible summaries with the number of plug-ins catches a plug-in
    // without a summary as well as a hidden one.
    const bool shellUp = exposed && window->plugins().size() >= 3 && notes && agenda
        && summariesShown == window->plugins().size() && window->currentComponent() == QLatin1String("overview");
    // Two views must agree: what the plug-in believes about the standalone program, and who owns
    // the name on the bus. This is checked at once, as the program had the name before the shell
    // was made; the agenda name is given time to be taken.
    const bool notesLeft
        = notes && notes->isRunningStandalone() && ownerPid(notesService) == uint(notesProgram.processId());
    const bool agendaTaken = waitFor([&] { return ownerPid(agendaService) == ownPid; }, 5000);
    // The message serves as a caption in the picture taken below; the later steps do the same.
    window->statusBar()->showMessage(QStringLiteral("Overview: one panel per component"));
    record(QStringLiteral("The shell shows the overview"), shellUp && notesLeft && agendaTaken,
        QStringLiteral(
            "%1 plug-ins loaded from plugin files (%2), %3 summaries shown; %4 left to the notes program: %5; "
            "%6 taken by the shell: %7")
            .arg(window->plugins().size())
            .arg(titles.join(QStringLiteral(", ")))
            .arg(summariesShown)
            .arg(notesService, notesLeft ? QStringLiteral("yes") : QStringLiteral("no"), agendaService,
                agendaTaken ? QStringLiteral("yes") : QStringLiteral("no")),
        { shoot(QStringLiteral("overview"), window) });

    // 3. Each component of the side bar, chosen there as a user would.
    for (int row = 1; row < window->sideBar()->count(); ++row) {
        // The identifier comes from the item's data, not from its visible text, and is compared
        // with currentComponent() below.
        const QString id = window->sideBar()->item(row)->data(Qt::UserRole + 1).toString();
        Plugin *plugin = window->plugin(id);
        window->sideBar()->setCurrentRow(row);
        const bool shown = waitFor([&] { return window->currentComponent() == id; }, 5000);
        ZoParts::Part *part = plugin ? plugin->part() : nullptr;
        const QStringList bar = toolBarActions(window);
        const QStringList hidden = plugin ? plugin->invisibleToolbarActions() : QStringList();
        bool barOk = part != nullptr;
        QStringList missing;
        if (part) {
            // The bar is checked both ways. If the part's document lists A and B and the plug-in
            // hides B, the bar must have A and must not have B. Further entries, such as the
            // shell's own, do not count against it.
            const QStringList expected = partToolBarActions(part);
            for (const QString &name : expected) {
                if (!hidden.contains(name) && !bar.contains(name))
                    missing.append(name);
            }
        }
        QStringList leaked;
        for (const QString &name : hidden) {
            if (bar.contains(name))
                leaked.append(name);
        }
        barOk = barOk && missing.isEmpty() && leaked.isEmpty();
        // The page has to be the part's own widget, so another page shown in its place, such as an
        // error page, fails the step.
        const bool pageOk = part && window->currentPage() == part->widget() && part->widget()->isVisible();
        QString detail = QStringLiteral("tool bar: %1").arg(bar.join(QStringLiteral(", ")));
        if (!hidden.isEmpty())
            detail += QStringLiteral("; hidden in the shell: %1").arg(hidden.join(QStringLiteral(", ")));
        if (!missing.isEmpty())
            detail += QStringLiteral("; missing: %1").arg(missing.join(QStringLiteral(", ")));
        if (!leaked.isEmpty())
            detail += QStringLiteral("; shown although hidden: %1").arg(leaked.join(QStringLiteral(", ")));
        window->statusBar()->showMessage(
            QStringLiteral("%1, chosen in the side bar").arg(plugin ? plugin->title() : id));
        record(QStringLiteral("Select %1").arg(plugin ? plugin->title() : id), shown && pageOk && barOk, detail,
            { shoot(id, window) });
    }

    // 4. Drag the first summary of the left column onto the lower half of the
    //    first one of the right column: it lands below it.
    window->showOverview();
    // This copy of the columns holds the order before the drag. The summaries in it are later
    // compared by address with those in the new columns.
    const QList<QList<Summary *>> before = window->summaryColumns();
    if (before.size() >= 2 && !before.at(0).isEmpty() && !before.at(1).isEmpty()) {
        Summary *source = before.at(0).first();
        Summary *target = before.at(1).first();
        waitFor([&] { return source->isVisible() && target->isVisible(); }, 5000);
        // Lets pending layout work finish, since realDrag() turns the summaries' current geometry
        // into screen positions.
        QApplication::processEvents();
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        QString problem;
        if (QGuiApplication::platformName() == QLatin1String("xcb") && !xdotool.isEmpty()) {
            dragMode = QStringLiteral("real drag with X pointer events (xdotool)");
            problem = realDrag(xdotool, source, target);
        } else {
            dragMode = QStringLiteral("synthesized drop signal (%1)")
                           .arg(xdotool.isEmpty() ? QStringLiteral("xdotool not found") : QStringLiteral("not on X11"));
            // Without real pointer events the target's signal is emitted directly, with the
            // alignment for the lower half. This exercises how the shell rearranges the summaries,
            // but not how a drag begins or is recognised.
            Q_EMIT target->summaryWidgetDropped(target, source, int(Qt::AlignBottom));
        }
        bool moved = false;
        waitFor(
            [&] {
                const QList<QList<Summary *>> after = window->summaryColumns();
                const qsizetype at = after.at(1).indexOf(target);
                // From [A, B] [C, D], dropping A onto C must give [B] [C, A, D]. value() returns a
                // null pointer when the target is last in its column, so that case compares
                // unequal instead of reading past the end.
                moved = !after.at(0).contains(source) && at >= 0 && after.at(1).value(at + 1) == source;
                return moved;
            },
            5000);
        QApplication::processEvents();
        const QList<QList<Summary *>> after = window->summaryColumns();
        record(QStringLiteral("Drag a summary onto another"), moved,
            QStringLiteral("%1; columns before: [%2] [%3], after: [%4] [%5]%6")
                .arg(dragMode, names(before.at(0), window), names(before.at(1), window), names(after.at(0), window),
                    names(after.at(1), window), problem.isEmpty() ? QString() : QStringLiteral("; ") + problem),
            { shoot(QStringLiteral("rearranged"), window) });
    } else {
        record(QStringLiteral("Drag a summary onto another"), false,
            QStringLiteral("fewer than two columns of summaries"), {});
    }

    // 5. The notes program quits: the shell's watcher takes its name.
    QDBusInterface notesWindow(notesService, QLatin1String(VantrelDemo::WindowBus::objectPath),
        QLatin1String(VantrelDemo::WindowBus::interfaceName));
    notesWindow.call(QStringLiteral("close"));
    // The process state changes as events are handled, so this has to be waited for. The name is
    // looked at afterwards, because it cannot pass to the shell while the program still holds it.
    const bool quit = waitFor([&] { return notesProgram.state() == QProcess::NotRunning; }, 15000);
    const bool taken = waitFor([&] { return ownerPid(notesService) == ownPid; }, 10000);
    window->statusBar()->showMessage(QStringLiteral("The notes program quit: the shell now answers for Notes"));
    record(QStringLiteral("The notes program quits while the shell runs"),
        quit && notesProgram.exitCode() == 0 && taken && !notes->isRunningStandalone(),
        QStringLiteral("vantrel-notes %1 (exit code %2); %3 is now owned by the shell: %4")
            .arg(quit ? QStringLiteral("ended") : QStringLiteral("did not end"))
            .arg(notesProgram.exitCode())
            .arg(notesService, taken ? QStringLiteral("yes") : QStringLiteral("no")),
        { shoot(QStringLiteral("name-taken"), window) });
    // The step has been recorded by now, so ending the program by force cannot turn a failure into
    // a pass. It keeps a program that did not quit from holding the name during the hand-over
    // steps.
    if (notesProgram.state() != QProcess::NotRunning) {
        notesProgram.kill();
        notesProgram.waitForFinished(5000);
    }

    // 6. and 7. The programs started with arguments hand them to the shell,
    //    which comes to the front with the component and the new item.
    struct HandOver
    {
        QString program;
        QStringList arguments;
        QString component;
        // The entry that listedItems() must contain once the component has received the arguments.
        QString expected;
    };
    // The meeting is put on another day than today. As the agenda lists the day it shows, the
    // entry appears there only after the part has moved to that day.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    // The expected agenda entry gets its time from clockTime(), so it need not look like the
    // "15:00" passed as an argument.
    const QList<HandOver> handOvers = {
        { QStringLiteral("vantrel-notes"), { QStringLiteral("--new"), QStringLiteral("Buy milk") },
            QStringLiteral("notes"), QStringLiteral("Buy milk") },
        { QStringLiteral("vantrel-agenda"),
            { QStringLiteral("--add"), QStringLiteral("Team meeting"), QStringLiteral("--at"), QStringLiteral("15:00"),
                QStringLiteral("--date"), tomorrow },
            QStringLiteral("agenda"), VantrelDemo::clockTime(QTime(15, 0)) + QStringLiteral(" Team meeting") },
    };
    for (const HandOver &handOver : handOvers) {
        // Starting from the overview makes the check meaningful: if the component were already
        // shown, its being current would prove nothing.
        window->showOverview();
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(binDir + QLatin1Char('/') + handOver.program, handOver.arguments);
        const bool ended
            = program.waitForStarted(10000) && waitFor([&] { return program.state() == QProcess::NotRunning; }, 20000);
        // Read after the program has ended, when its output is complete.
        const QString said = QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed();
        Plugin *plugin = window->plugin(handOver.component);
        const bool arrived = waitFor(
            [&] {
                // Both are tested in one condition because the component and its new entry may
                // arrive one after the other.
                return window->currentComponent() == handOver.component
                    && listedItems(plugin).contains(handOver.expected);
            },
            10000);
        // Quotes are added for the caption alone, to make it read like a typed command. The
        // program received the arguments as a list, where "Buy milk" is a single one.
        QStringList quoted;
        for (const QString &argument : handOver.arguments)
            quoted.append(
                argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
        window->statusBar()->showMessage(QStringLiteral("$ %1 %2   (handed over to the shell)")
                                             .arg(handOver.program, quoted.join(QLatin1Char(' '))));
        QApplication::processEvents();
        record(QStringLiteral("Hand-over from %1").arg(handOver.program),
            ended && program.exitCode() == 0 && arrived && window->isVisible(),
            QStringLiteral("%1 %2 ended with %3 (\"%4\"); the shell shows %5 with \"%6\": %7")
                .arg(handOver.program, handOver.arguments.join(QLatin1Char(' ')))
                .arg(program.exitCode())
                .arg(said, handOver.component, handOver.expected,
                    arrived ? QStringLiteral("yes") : QStringLiteral("no")),
            { shoot(QStringLiteral("handover-") + handOver.component, window) });
    }

    // 8. Closing asks the components, then saves the window's state.
    const QString lastComponent = window->currentComponent();
    // The current component was read before this call, as the window may be gone afterwards.
    window->close();
    // A window deleted on closing turns the guarded pointer null, which counts as closed just as a
    // hidden window does. The null test must come first.
    const bool closed = waitFor([&] { return !window || !window->isVisible(); }, 5000);
    // QSettings objects for the same store share their values within a process, so what was saved
    // on closing can be read here without waiting for it to reach the disk.
    QSettings settings;
    const QString saved = settings.value(QStringLiteral("MainWindow/CurrentComponent")).toString();
    record(QStringLiteral("Close the shell"), closed && saved == lastComponent,
        QStringLiteral("window closed: %1; saved component: %2")
            .arg(closed ? QStringLiteral("yes") : QStringLiteral("no"), saved),
        {});

    // Written after the last call of record(), as the report covers just the steps collected so
    // far.
    writeReport(dragMode);
    int failed = 0;
    for (const Step &step : std::as_const(m_steps))
        failed += step.passed ? 0 : 1;
    std::printf("%d of %d steps observed; screenshots and report.txt in %s\n", int(m_steps.size() - failed),
        int(m_steps.size()), qPrintable(QDir::toNativeSeparators(QDir(m_directory).absolutePath())));
    return failed == 0 ? 0 : 1;
}
