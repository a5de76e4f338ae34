// SPDX-License-Identifier: LGPL-2.1-or-later
// The demo shell as a user keeps it: focus in the component chosen, summaries moved by keyboard, the settings and
// About dialogs, and its menus in German.
#include "aboutdialog.h"
#include "demosummary.h"
#include "demotranslations.h"
#include "itemstore.h"
#include "sampledata.h"
#include "settingsdialog.h"
#include "shellwindow.h"
#include "standalonewindow.h"
#include "syncaccount.h"
#include "toolbarpanelstyle.h"

#include <VantrelInterface/Version>
#include <VantrelInterface/plugin.h>
#include <VantrelInterface/summary.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QTranslator>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

using VantrelDemo::ItemStore;
using VantrelInterface::Plugin;
using VantrelInterface::Summary;

namespace
{
// The summary that holds \a widget, or null.
Summary *summaryOf(QWidget *widget)
{
    while (widget && !qobject_cast<Summary *>(widget))
        widget = widget->parentWidget();
    return qobject_cast<Summary *>(widget);
}

// What a screen reader says of every list and editor of each component's
// page, by the component's identifier and the widget's object name.
QStringList listAndEditorNames(ShellWindow *window)
{
    QStringList names;
    for (Plugin *plugin : window->plugins()) {
        window->selectPlugin(plugin->identifier());
        QWidget *page = window->currentPage();
        QList<QWidget *> widgets;
        for (QAbstractItemView *view : page->findChildren<QAbstractItemView *>())
            widgets.append(view);
        for (QLineEdit *edit : page->findChildren<QLineEdit *>())
            widgets.append(edit);
        for (QPlainTextEdit *edit : page->findChildren<QPlainTextEdit *>())
            widgets.append(edit);
        for (QWidget *widget : std::as_const(widgets)) {
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widget);
            names.append(plugin->identifier() + QLatin1Char('/') + widget->objectName() + QLatin1Char('=')
                + (access ? access->text(QAccessible::Name) : QString()));
        }
    }
    return names;
}

// Loads the demo's German catalogue into \a german from where the demo finds its catalogues.
bool loadGermanCatalogue(QTranslator *german)
{
    for (const QString &directory : VantrelDemo::translationDirectories()) {
        if (german->load(QLocale(QLocale::German), QStringLiteral("vantrel-demo"), QStringLiteral("_"), directory))
            return true;
    }
    return false;
}

QStringList menuTitles(const ShellWindow &window)
{
    QStringList titles;
    for (const QAction *action : window.menuBar()->actions())
        titles.append(action->text());
    return titles;
}

}

class tst_ShellWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void focusGoesIntoTheChosenComponent();
    void summariesFilledAfterTheFirstFrame();
    void summariesMoveByKeyboard();
    void summariesMoveAcrossColumnsAndTabFollows();
    void partsNameTheirListsAndEditors();
    void viewsShareOneStorePerKind_data();
    void viewsShareOneStorePerKind();
    void shortcutEditorNamesComponents();
    void settingsReachTheComponents();
    void settingsSetUpSyncAccount();
    void settingsFitInGerman();
    void userToolBarLookStays();
    void toolBarPanelAsTheStyleDrawsIt_data();
    void toolBarPanelAsTheStyleDrawsIt();
    void extensionIconsAsTheStyleMakesThem_data();
    void extensionIconsAsTheStyleMakesThem();
    void toolBarPanelOnASide_data();
    void toolBarPanelOnASide();
    void aboutTellsVersionsAndLicence();
    void germanMenus();
    void germanProgram();
    void languageList_data();
    void languageList();

private:
    std::unique_ptr<ShellWindow> m_window;
};

void tst_ShellWindow::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("vantrel-demo-test"));
    addSampleData();
}

void tst_ShellWindow::init()
{
    QSettings().clear();
    m_window = std::make_unique<ShellWindow>();
    const QStringList errors = m_window->loadPlugins();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(m_window->plugins().size(), 3);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_ShellWindow::cleanup()
{
    m_window.reset();
}

// Chosen with a click or Return in the side bar, or from anywhere else, the
// component takes the focus; walking the side bar with the arrows keeps it.
void tst_ShellWindow::focusGoesIntoTheChosenComponent()
{
    QListWidget *sideBar = m_window->sideBar();
    sideBar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(sideBar->hasFocus());

    QTest::keyClick(sideBar, Qt::Key_Down);
    QCOMPARE(m_window->currentComponent(), m_window->plugins().constFirst()->identifier());
    QVERIFY2(sideBar->hasFocus(), "the arrows walk the side bar");

    QTest::keyClick(sideBar, Qt::Key_Return);
    QWidget *page = m_window->currentPage();
    QTRY_VERIFY2(page->isAncestorOf(QApplication::focusWidget()) || page == QApplication::focusWidget(),
        qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none")));

    // Chosen by shortcut or by the bus, with the focus in the overview.
    m_window->showOverview();
    m_window->summaryColumns().constFirst().constFirst()->findChild<QToolButton *>()->setFocus();
    Plugin *last = m_window->plugins().constLast();
    m_window->selectPlugin(last->identifier());
    page = m_window->currentPage();
    QTRY_VERIFY(page->isAncestorOf(QApplication::focusWidget()) || page == QApplication::focusWidget());
}

// The keyboard move goes through the same signal as a drop, so the shell
// rearranges the page and remembers it like a drop.
// The overview's first frame is painted before any summary makes its store;
// the summaries are filled right after it, and filling them moves no panel.
void tst_ShellWindow::summariesFilledAfterTheFirstFrame()
{
    m_window.reset();
    struct FirstPaint
    {
        QRect geometry;
        bool hadStore = true;
        int texts = 0;
    };
    // The labels that show something: header, then lines and footer.
    const auto texts = [](const QObject *summary) {
        const QList<QLabel *> labels = summary->findChildren<QLabel *>();
        return int(std::count_if(
            labels.cbegin(), labels.cend(), [](const QLabel *label) { return !label->text().isEmpty(); }));
    };
    // By class name: each plug-in has a copy of the store's code, and of its meta-object.
    const auto hasStore = [](QObject *summary) {
        const auto *demoSummary = qobject_cast<VantrelDemo::DemoSummary *>(summary);
        return demoSummary && demoSummary->hasOpenedStore();
    };
    QHash<QObject *, FirstPaint> painted;
    class PaintWatch : public QObject
    {
    public:
        std::function<void(QObject *)> firstPaint;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !m_seen.contains(watched)) {
                m_seen.insert(watched);
                firstPaint(watched);
            }
            return false;
        }

    private:
        QSet<QObject *> m_seen;
    } watch;
    watch.firstPaint = [&](QObject *summary) {
        painted.insert(summary, { static_cast<QWidget *>(summary)->geometry(), hasStore(summary), texts(summary) });
    };

    ShellWindow window;
    QCOMPARE(window.loadPlugins(), QStringList());
    const QList<QList<Summary *>> columns = window.summaryColumns();
    QList<Summary *> summaries;
    for (const QList<Summary *> &column : columns)
        summaries += column;
    QCOMPARE(summaries.size(), 3);
    for (Summary *summary : std::as_const(summaries)) {
        QVERIFY(!hasStore(summary));
        summary->installEventFilter(&watch);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(painted.size(), summaries.size());
    for (Summary *summary : std::as_const(summaries)) {
        QVERIFY2(!painted.value(summary).hadStore, qPrintable(summary->objectName()));
        QTRY_VERIFY(hasStore(summary));
    }
    QTest::qWait(50);
    for (Summary *summary : std::as_const(summaries)) {
        QVERIFY2(texts(summary) > painted.value(summary).texts, qPrintable(summary->objectName()));
        QCOMPARE(summary->geometry(), painted.value(summary).geometry);
    }
}

void tst_ShellWindow::summariesMoveByKeyboard()
{
    m_window->showOverview();
    // What a screen reader says of the places the keyboard reaches.
    for (QWidget *widget : { static_cast<QWidget *>(m_window->sideBar()), m_window->currentPage() }) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(access);
        QVERIFY2(!access->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(!access->text(QAccessible::Description).isEmpty(), qPrintable(widget->objectName()));
    }
    const QList<Summary *> firstColumn = m_window->summaryColumns().constFirst();
    for (Summary *summary : firstColumn)
        QCOMPARE(QAccessible::queryAccessibleInterface(summary)->text(QAccessible::Name),
            m_window->plugin(summary->objectName().chopped(7))->title());
    QList<QList<Summary *>> columns = m_window->summaryColumns();
    int column = 0;
    while (column < columns.size() && columns.at(column).size() < 2)
        ++column;
    QVERIFY2(column < columns.size(), "a column with two summaries");
    Summary *upper = columns.at(column).at(0);
    Summary *lower = columns.at(column).at(1);
    QSignalSpy rearranged(m_window.get(), &ShellWindow::summariesRearranged);

    auto *button = lower->findChild<QToolButton *>();
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);

    QCOMPARE(rearranged.size(), 1);
    columns = m_window->summaryColumns();
    QCOMPARE(columns.at(column).at(0), lower);
    QCOMPARE(columns.at(column).at(1), upper);
    QVERIFY2(button->hasFocus(), "the moved summary keeps the focus");

    // Return on the summary's button opens the component.
    QTest::keyClick(button, Qt::Key_Return);
    QTRY_VERIFY(m_window->currentComponent() != QLatin1String("overview"));
}

void tst_ShellWindow::settingsReachTheComponents()
{
    Summary *notes = m_window->summary(QStringLiteral("notes"));
    QVERIFY(notes);
    QCOMPARE(notes->configModules(), QStringList { QStringLiteral("notes-summary") });
    const int before = notes->summaryHeight();
    QVERIFY2(before > 1, "the sample data gives the notes summary several lines");

    QList<SettingsDialog::Component> components;
    for (Plugin *plugin : m_window->plugins())
        components.append({ plugin, m_window->summary(plugin->identifier()) });
    SettingsDialog dialog(components, m_window.get());
    QCOMPARE(dialog.modules().size(), 3);
    QVERIFY(dialog.modules().contains(QStringLiteral("notes-summary")));
    QSpinBox *lines = dialog.linesBox(QStringLiteral("notes-summary"));
    QVERIFY(lines);
    QCOMPARE(lines->value(), 5);
    QVERIFY(!lines->accessibleName().isEmpty());

    lines->setValue(1);
    dialog.apply();
    QCOMPARE(notes->summaryHeight(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("Summaries/notes-summary")).toInt(), 1);
    // A dialog made later shows what was kept.
    SettingsDialog again(components, m_window.get());
    QCOMPARE(again.linesBox(QStringLiteral("notes-summary"))->value(), 1);
}

// The calendar server is set up from the settings too; an incomplete account
// keeps the dialog open with the reason, and nothing is kept unless changed.
void tst_ShellWindow::settingsSetUpSyncAccount()
{
    using namespace VantrelDemo;
    Sync::saveAccount(QUrl(), QString()); // from an earlier run of this test
    SettingsDialog dialog({}, m_window.get());
    QWidget *page = dialog.accountPage();
    QVERIFY(page);
    QVERIFY(dialog.apply());
    QVERIFY(!Sync::savedAccount().url.isValid());

    auto *url = page->findChild<QLineEdit *>(QStringLiteral("syncUrl"));
    auto *user = page->findChild<QLineEdit *>(QStringLiteral("syncUser"));
    QVERIFY(url && user);
    QTest::keyClicks(url, QStringLiteral("http://127.0.0.1:5232/"));
    QVERIFY2(!dialog.apply(), "an account without a user name is not kept");
    QVERIFY(Sync::savedAccount().user.isEmpty());

    QTest::keyClicks(user, QStringLiteral("ada"));
    // No password typed: only the address and the user name are kept, no
    // secret store is asked.
    QVERIFY(dialog.apply());
    QCOMPARE(Sync::savedAccount().url, QUrl(QStringLiteral("http://127.0.0.1:5232/")));
    QCOMPARE(Sync::savedAccount().user, QStringLiteral("ada"));
}

// The demo's tool bar look is only a default: what the user chose stays
// through the GUI rebuild of a component switch.
void tst_ShellWindow::userToolBarLookStays()
{
    QToolBar *bar = m_window->toolBars().value(0);
    QVERIFY(bar);
    // Kept from an earlier run of this test otherwise: choose another look.
    const QSize chosen = bar->iconSize() == QSize(16, 16) ? QSize(24, 24) : QSize(16, 16);
    const Qt::ToolButtonStyle style
        = bar->toolButtonStyle() == Qt::ToolButtonIconOnly ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly;
    bar->setIconSize(chosen);
    bar->setToolButtonStyle(style);
    m_window->selectPlugin(QStringLiteral("notes"));
    m_window->selectPlugin(QStringLiteral("agenda"));
    bar = m_window->toolBars().value(0);
    QVERIFY(bar);
    QCOMPARE(bar->iconSize(), chosen);
    QCOMPARE(bar->toolButtonStyle(), style);
}

void tst_ShellWindow::toolBarPanelAsTheStyleDrawsIt_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("iconSize");
    QTest::addColumn<Qt::ToolButtonStyle>("buttonStyle");
    QTest::addColumn<int>("barsBeside"); // more bars in the shell's line
    QTest::addColumn<bool>("lineBelow"); // one more bar in a line of its own

    QTest::newRow("the shell's bar") << 1180 << 22 << Qt::ToolButtonTextBesideIcon << 0 << false;
    QTest::newRow("narrow window") << 420 << 22 << Qt::ToolButtonTextBesideIcon << 0 << false;
    QTest::newRow("tall bar") << 1180 << 64 << Qt::ToolButtonTextUnderIcon << 0 << false;
    QTest::newRow("first, middle and last of a line") << 1600 << 22 << Qt::ToolButtonTextBesideIcon << 2 << false;
    QTest::newRow("two lines") << 1180 << 22 << Qt::ToolButtonTextBesideIcon << 1 << true;
}

// The shell's tool bars paint their panel from a strip repeated across them:
// every pixel as the style paints the whole bar, wherever the bar stands in
// its line and whatever its height.
void tst_ShellWindow::toolBarPanelAsTheStyleDrawsIt()
{
    QFETCH(int, windowWidth);
    QFETCH(int, iconSize);
    QFETCH(Qt::ToolButtonStyle, buttonStyle);
    QFETCH(int, barsBeside);
    QFETCH(bool, lineBelow);

    QToolBar *shellBar = m_window->toolBars().value(0);
    QVERIFY(shellBar);
    QStyle *panelStyle = shellBar->style();
    QVERIFY(qobject_cast<ToolBarPanelStyle *>(panelStyle));
    const auto addBar = [&] {
        auto *bar = new QToolBar(m_window.get());
        bar->setObjectName(QStringLiteral("extra%1").arg(m_window->toolBars().size()));
        bar->addAction(QStringLiteral("One"));
        bar->addAction(QStringLiteral("Two"));
        bar->setStyle(panelStyle);
        m_window->addToolBar(Qt::TopToolBarArea, bar);
    };
    for (int i = 0; i < barsBeside; ++i)
        addBar();
    if (lineBelow) {
        m_window->addToolBarBreak(Qt::TopToolBarArea);
        addBar();
    }
    m_window->resize(windowWidth, 600);
    const QList<QToolBar *> bars = m_window->toolBars();
    for (QToolBar *bar : bars) {
        bar->setIconSize(QSize(iconSize, iconSize));
        bar->setToolButtonStyle(buttonStyle);
    }
    QTest::qWait(50);
    for (QToolBar *bar : bars) {
        QVERIFY2(bar->width() > 2 * ToolBarPanelStyle::stripWidth, qPrintable(bar->objectName()));
        const QImage strip = bar->grab().toImage();
        bar->setStyle(nullptr);
        const QImage whole = bar->grab().toImage();
        bar->setStyle(panelStyle);
        QCOMPARE(strip.size(), whole.size());
        QVERIFY2(strip == whole, qPrintable(bar->objectName()));
    }
}

void tst_ShellWindow::extensionIconsAsTheStyleMakesThem_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("which");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("fromWidget"); // the direction from a widget, not from an option

    QTest::newRow("tool bar") << QStyle::SP_ToolBarHorizontalExtensionButton << Qt::LeftToRight << false;
    QTest::newRow("tool bar, right to left") << QStyle::SP_ToolBarHorizontalExtensionButton << Qt::RightToLeft << false;
    QTest::newRow("tool bar, right-to-left widget")
        << QStyle::SP_ToolBarHorizontalExtensionButton << Qt::RightToLeft << true;
    QTest::newRow("upright bar") << QStyle::SP_ToolBarVerticalExtensionButton << Qt::LeftToRight << false;
    QTest::newRow("upright bar, right to left")
        << QStyle::SP_ToolBarVerticalExtensionButton << Qt::RightToLeft << false;
}

// The bars' extension buttons get their icons when they are first drawn:
// the same icons as the style's own, for either direction of the text.
void tst_ShellWindow::extensionIconsAsTheStyleMakesThem()
{
    QFETCH(QStyle::StandardPixmap, which);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, fromWidget);

    QStyle *panelStyle = ToolBarPanelStyle::forToolBars();
    QVERIFY(panelStyle);
    const std::unique_ptr<QStyle> own(QStyleFactory::create(QApplication::style()->name()));
    QVERIFY(own);
    QStyleOption option;
    option.direction = direction;
    QWidget widget;
    widget.setLayoutDirection(direction);
    const QIcon deferred = fromWidget ? panelStyle->standardIcon(which, nullptr, &widget)
                                      : panelStyle->standardIcon(which, &option, nullptr);
    const QIcon expected = own->standardIcon(which, &option, nullptr);
    QVERIFY(!expected.isNull());
    QVERIFY(!deferred.isNull());
    for (const int size : { 16, 32 }) {
        QCOMPARE(deferred.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
        QCOMPARE(deferred.pixmap(size).toImage(), expected.pixmap(size).toImage());
    }
}

void tst_ShellWindow::toolBarPanelOnASide_data()
{
    QTest::addColumn<Qt::ToolBarArea>("area");

    QTest::newRow("a bar on the left side") << Qt::LeftToolBarArea;
    QTest::newRow("a bar on the right side") << Qt::RightToolBarArea;
}

// A bar standing upright, which a strip across would not fit, is painted
// by the style itself, every pixel as without the strip.
void tst_ShellWindow::toolBarPanelOnASide()
{
    QFETCH(Qt::ToolBarArea, area);

    QStyle *panelStyle = m_window->toolBars().value(0)->style();
    QVERIFY(qobject_cast<ToolBarPanelStyle *>(panelStyle));
    auto *bar = new QToolBar(m_window.get());
    bar->setObjectName(QStringLiteral("sideBar"));
    bar->addAction(QStringLiteral("One"));
    bar->addAction(QStringLiteral("Two"));
    bar->setStyle(panelStyle);
    m_window->addToolBar(area, bar);
    QTest::qWait(50);
    QCOMPARE(bar->orientation(), Qt::Vertical);
    const QImage strip = bar->grab().toImage();
    bar->setStyle(nullptr);
    const QImage whole = bar->grab().toImage();
    bar->setStyle(panelStyle);
    QCOMPARE(strip.size(), whole.size());
    QVERIFY(strip == whole);
}

void tst_ShellWindow::aboutTellsVersionsAndLicence()
{
    AboutDialog dialog(m_window->plugins(), m_window.get());
    const QString text = dialog.text();
    QVERIFY2(text.contains(QStringLiteral(VANTRELINTERFACE_VERSION_STRING)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("LGPL-2.1-or-later")), qPrintable(text));
    for (Plugin *plugin : m_window->plugins())
        QVERIFY2(text.contains(plugin->aboutData().displayName() + QStringLiteral(" version 0.1")), qPrintable(text));
}

// Left and right through the shell's own handling of drops, and Tab then
// goes through the summaries column by column, as they are shown.
void tst_ShellWindow::summariesMoveAcrossColumnsAndTabFollows()
{
    m_window->showOverview();
    QList<QList<Summary *>> columns = m_window->summaryColumns();
    QCOMPARE(columns.size(), 2);
    Summary *moved = columns.at(0).constFirst();
    QSignalSpy rearranged(m_window.get(), &ShellWindow::summariesRearranged);
    auto *button = moved->findChild<QToolButton *>();
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());

    QTest::keyClick(button, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(rearranged.size(), 1);
    columns = m_window->summaryColumns();
    QCOMPARE(columns.at(1).constFirst(), moved);
    QVERIFY(!columns.at(0).contains(moved));
    QVERIFY2(button->hasFocus(), "the moved summary keeps the focus");
    QTest::keyClick(button, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(rearranged.size(), 1); // no column further right

    // Tab from the first summary on screen visits them in the order shown.
    QCoreApplication::processEvents();
    QList<Summary *> shown;
    for (const QList<Summary *> &column : std::as_const(columns))
        shown += column;
    QWidget *first = shown.constFirst()->findChild<QToolButton *>();
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QList<Summary *> visited { shown.constFirst() };
    for (int presses = 0; presses < 40 && visited.size() < shown.size(); ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab goes from one summary to the next without leaving the page.
        Summary *summary = summaryOf(QApplication::focusWidget());
        if (!summary)
            break;
        if (summary != visited.constLast())
            visited.append(summary);
    }
    QCOMPARE(visited, shown);
}

// Every list and editor of the demo's components has a name for screen
// readers, in the user's language.
void tst_ShellWindow::partsNameTheirListsAndEditors()
{
    const QStringList english = listAndEditorNames(m_window.get());
    QCOMPARE(english.size(), 6);
    for (const QString &name : english)
        QVERIFY2(!name.endsWith(QLatin1Char('=')), qPrintable(name));
    m_window.reset();

    QTranslator german;
    QVERIFY(loadGermanCatalogue(&german));
    QCoreApplication::installTranslator(&german);
    const auto restore = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
    ShellWindow window;
    window.loadPlugins();
    const QStringList translated = listAndEditorNames(&window);
    QCOMPARE(translated.size(), english.size());
    for (qsizetype i = 0; i < english.size(); ++i) {
        QVERIFY2(!translated.at(i).endsWith(QLatin1Char('=')), qPrintable(translated.at(i)));
        QVERIFY2(translated.at(i) != english.at(i), qPrintable(translated.at(i) + QStringLiteral(" is not German")));
    }
}

void tst_ShellWindow::viewsShareOneStorePerKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("field");
    QTest::newRow("notes") << QStringLiteral("notes") << QStringLiteral("notesList") << QStringLiteral("text");
    QTest::newRow("tasks") << QStringLiteral("tasks") << QStringLiteral("tasksList") << QStringLiteral("title");
}

// The part and the summary of a component show the process's one store of
// its kind: one store open on the database, and an addition reaches both
// views by signal, before any event (a file watch) is handled.
void tst_ShellWindow::viewsShareOneStorePerKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, list);
    QFETCH(QString, field);
    m_window->selectPlugin(kind);
    auto *view = m_window->currentPage()->findChild<QAbstractItemView *>(list);
    QVERIFY(view);
    Summary *summary = m_window->summary(kind);
    QVERIFY(summary);
    // The summary opens its store once it is first painted, or asked for its lines.
    auto *demoSummary = qobject_cast<VantrelDemo::DemoSummary *>(summary);
    QVERIFY(demoSummary);
    demoSummary->lines();
    QVERIFY(demoSummary->hasOpenedStore());
    // The process's watch of the data files counts the stores that watch each file.
    const auto *watch = qApp->findChild<QFileSystemWatcher *>(QStringLiteral("vantrel-demo-file-watch"));
    QVERIFY(watch);
    const QString file = ItemStore::dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".sqlite");
    QCOMPARE(watch->property(QByteArray("users:" + file.toUtf8()).constData()).toInt(), 1);

    const auto summaryText = [summary] {
        QStringList texts;
        for (const QLabel *label : summary->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    };
    const QStringList before = summaryText();
    // New in each run, and taken out again: the data folder is kept between runs.
    const QString text = QStringLiteral("Seen at once ") + ItemStore::newId();
    const QString id = ItemStore::newId();
    const QSharedPointer<ItemStore> store = ItemStore::forKind(kind);
    QVERIFY(store->addItem(QJsonObject { { QStringLiteral("id"), id }, { field, text } }));
    const auto removeAgain = qScopeGuard([&] { store->removeItem(id); });
    QVERIFY2(!view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchContains).isEmpty(),
        "the part's list shows the addition");
    // The new note's lines, or the count of open tasks.
    QVERIFY2(summaryText() != before, qPrintable(before.join(QLatin1Char('|'))));
    // What the summary took in of each change is what it shows when it
    // reads everything again (empty when they agree, else both).
    const auto takenButRead = [&] {
        const QStringList taken = summaryText();
        summary->configChanged();
        const QStringList read = summaryText();
        return taken == read ? QString()
                             : taken.join(QLatin1Char('|')) + QStringLiteral(" / ") + read.join(QLatin1Char('|'));
    };
    QString differs = takenButRead();
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QJsonObject renamed { { QStringLiteral("id"), id }, { field, text + QStringLiteral(" renamed") } };
    QVERIFY(store->putItem(renamed));
    differs = takenButRead();
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QVERIFY(store->removeItem(id));
    differs = takenButRead();
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QCOMPARE(summaryText(), before);
}

// The shortcut editor lists a component's actions under its title, as the
// side bar names it, not under its part's internal name.
void tst_ShellWindow::shortcutEditorNamesComponents()
{
    m_window->selectPlugin(QStringLiteral("notes"));
    QAction *configure = m_window->action(QStringLiteral("options_configure_keybinding"));
    QVERIFY(configure);
    configure->trigger();
    auto *list = m_window->findChild<QTreeWidget *>(QStringLiteral("shortcutList"));
    QVERIFY(list);
    QSet<QString> components;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        components.insert(list->topLevelItem(i)->text(2));
    QVERIFY2(components.contains(m_window->plugin(QStringLiteral("notes"))->title()),
        qPrintable(components.values().join(QLatin1Char(','))));
    for (const QString &component : std::as_const(components))
        QVERIFY2(!component.contains(QLatin1Char('_')), qPrintable(component));
}

// The demo's catalogue loaded for German: the menus the user sees are German.
void tst_ShellWindow::germanMenus()
{
    QCOMPARE(menuTitles(*m_window).mid(0, 2), (QStringList { QStringLiteral("&File"), QStringLiteral("&Go") }));
    m_window.reset();

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const QString loaded = VantrelDemo::loadTranslations();
    QVERIFY2(loaded.endsWith(QLatin1String("vantrel-demo_de.qm")), qPrintable(loaded));

    ShellWindow window;
    window.loadPlugins();
    const QStringList titles = menuTitles(window);
    for (const QString &title : { QStringLiteral("&Datei"), QStringLiteral("&Gehe zu"),
             QStringLiteral("&Einstellungen"), QStringLiteral("&Hilfe") })
        QVERIFY2(titles.contains(title), qPrintable(titles.join(QLatin1Char(' '))));
    QCOMPARE(window.sideBar()->item(0)->text(), QStringLiteral("Übersicht"));
    // Qt's own texts come in the same language.
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    // The library carries its own German catalogue, which it loads at
    // start-up in a German session (see germanProgram()).
    QTranslator library;
    QVERIFY(library.load(
        QLocale(), QStringLiteral("vantrelinterface"), QStringLiteral("_"), QStringLiteral(":/vantrelinterface/i18n")));
    QCOMPARE(library.translate("VantrelInterface::Summary", "Move Up"), QStringLiteral("Nach oben verschieben"));
}

// At its smallest, in German, the settings dialog shows every tab and every
// field's placeholder whole.
void tst_ShellWindow::settingsFitInGerman()
{
    m_window.reset();
    QTranslator german;
    QVERIFY(loadGermanCatalogue(&german));
    QCoreApplication::installTranslator(&german);
    const auto restore = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
    ShellWindow window;
    window.loadPlugins();
    QList<SettingsDialog::Component> components;
    for (Plugin *plugin : window.plugins())
        components.append({ plugin, window.summary(plugin->identifier()) });
    SettingsDialog dialog(components, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(dialog.minimumSize());
    QTRY_COMPARE(dialog.size(), dialog.minimumSize());

    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("settingsPages"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(3), QStringLiteral("Abgleichkonto"));
    // All tabs at once, not one after the other scrolled into sight.
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY2(tabs->tabBar()->rect().contains(tabs->tabBar()->tabRect(i)), qPrintable(tabs->tabText(i)));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const QList<QLineEdit *> fields = tabs->currentWidget()->findChildren<QLineEdit *>();
        for (const QLineEdit *field : fields) {
            if (field->placeholderText().isEmpty())
                continue;
            QStyleOptionFrame option;
            option.initFrom(field);
            option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
            // The line edit keeps two pixels free on either side of its text.
            const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - 4;
            QVERIFY2(field->fontMetrics().horizontalAdvance(field->placeholderText()) <= room,
                qPrintable(field->placeholderText()));
        }
    }
}

// A German session as a user starts one: the program picks the language up
// from the environment.
void tst_ShellWindow::germanProgram()
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-shell"), { QStringLiteral("--help") });
    QVERIFY2(shell.waitForFinished(30000), qPrintable(shell.errorString()));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Notizen, Termine und Aufgaben in einem Fenster.")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Zeigt Versionsinformationen an.")), qPrintable(out));
}

// The user's list of languages is read in order, and the search stops at the
// first language that is English, the texts' own: a later language with a
// catalogue does not win over it, an earlier one without a catalogue does
// not stop it. Both catalogues, the demo's and the library's, follow it.
void tst_ShellWindow::languageList_data()
{
    QTest::addColumn<QString>("languages");
    QTest::addColumn<bool>("german");
    QTest::newRow("English, then German") << QStringLiteral("en_GB:de") << false;
    QTest::newRow("plain English, then German") << QStringLiteral("en:de_DE") << false;
    QTest::newRow("German, then English") << QStringLiteral("de:en") << true;
    QTest::newRow("a language without texts, then German") << QStringLiteral("fr_FR:de") << true;
    QTest::newRow("Austrian German, then English") << QStringLiteral("de_AT:en_GB") << true;
}

void tst_ShellWindow::languageList()
{
    QFETCH(QString, languages);
    QFETCH(bool, german);
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), languages);
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-shell"), { QStringLiteral("--help") });
    QVERIFY2(shell.waitForFinished(30000), qPrintable(shell.errorString()));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    // The demo's catalogue, then the library's.
    const QString demoText = german ? QStringLiteral("Notizen, Termine und Aufgaben in einem Fenster.")
                                    : QStringLiteral("Notes, agenda and tasks in one window.");
    const QString libraryText
        = german ? QStringLiteral("Zeigt Versionsinformationen an.") : QStringLiteral("Displays version information.");
    QVERIFY2(out.contains(demoText), qPrintable(out));
    QVERIFY2(out.contains(libraryText), qPrintable(out));
}

QTEST_MAIN(tst_ShellWindow)
#include "tst_shellwindow.moc"
