// SPDX-License-Identifier: LGPL-2.1-or-later
#include "shellwindow.h"
#include "aboutdialog.h"
#include "toolbarpanelstyle.h"

#include "demolocale.h"
#include "demolook.h"

#include <VantrelInterface/componentplugins.h>
#include <VantrelInterface/plugin.h>
#include <VantrelInterface/summary.h>

#include <Zo/zoconfiggroup.h>
#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>
#include <Zo/zopluginmetadata.h>
#include <Zo/zoxmlguifactory.h>

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using VantrelInterface::Plugin;
using VantrelInterface::Summary;

namespace
{
// Each side bar row carries an identifier under this role. Rows are matched by it, not by their
// translated title or their position.
const int identifierRole = Qt::UserRole + 1;
// Stands in for a component's identifier in the side bar, in componentShown() and in the saved
// session. selectPlugin() tests for it first, so a component must not use it as its own
// identifier.
const QString overviewId = QStringLiteral("overview");
// Sets the number of columns both when the overview is built and when a saved order is read, which
// keeps m_columns and m_columnLayouts the same length.
const int columnCount = 2;

// A component's back-up, which the demo's plug-ins put among their sync
// actions, marked so (DemoPlugin::addBackUpAction()).
bool isBackUp(const QAction *action)
{
    // An action without the property yields an invalid variant, which reads as false, so it counts
    // as a sync action.
    return action->property("backUp").toBool();
}
}

// Builds the frame without any component. loadPlugins() then fills the side bar, menus and
// overview, and restoreSession() belongs after that, since it matches saved identifiers against
// the components and summaries present.
ShellWindow::ShellWindow(QWidget *parent)
    : Core(parent)
    , m_sideBar(new QListWidget(this))
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("shellWindow"));
    setWindowIcon(VantrelDemo::icon(QStringLiteral("user-home")));
    // The demo's look for tool bars that the user has not shaped: tool bars
    // follow the window's settings until they are given their own, which is
    // how the size and text position the user chose come back.
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(22, 22));

    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_sideBar->setObjectName(QStringLiteral("sideBar"));
    m_sideBar->setAccessibleName(tr("Components"));
    m_sideBar->setAccessibleDescription(tr("Choose a component to show it; Return moves into it."));
    m_sideBar->setIconSize(QSize(32, 32));
    m_sideBar->setFixedWidth(190);
    m_sideBar->setSpacing(3);
    m_sideBar->setFrameShape(QFrame::NoFrame);
    m_sideBar->setBackgroundRole(QPalette::Window);
    QFont sideFont = m_sideBar->font();
    sideFont.setPointSizeF(sideFont.pointSizeF() * 1.1);
    m_sideBar->setFont(sideFont);
    // This is row 0, which showOverview() selects by number, so it has to be added before any
    // component's row.
    auto *overviewItem = new QListWidgetItem(VantrelDemo::icon(QStringLiteral("user-home")), tr("Overview"), m_sideBar);
    overviewItem->setData(identifierRole, overviewId);
    // A component chosen with a click or Return takes the focus from the side bar.
    for (auto signal : { &QListWidget::itemClicked, &QListWidget::itemActivated }) {
        connect(m_sideBar, signal, this, [this] {
            if (QWidget *page = m_stack->currentWidget())
                focusPart(page);
        });
    }
    connect(m_sideBar, &QListWidget::currentRowChanged, this, [this](int row) {
        // The list reports row -1 when it has no current row, and item(-1) would be null.
        if (row < 0)
            return;
        // An identifier with no component behind it makes plugin() return null, which activate()
        // answers with the overview.
        const QString id = m_sideBar->item(row)->data(identifierRole).toString();
        if (id == overviewId)
            showOverview();
        else
            activate(plugin(id));
    });
    layout->addWidget(m_sideBar);
    auto *line = new QFrame(central);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(m_stack, 1);

    // Plug-in files that could not be used are named above everything else
    // until the shell is restarted: a status bar message is too easily missed
    // or replaced.
    m_pluginProblems = new QLabel(this);
    m_pluginProblems->setObjectName(QStringLiteral("pluginProblems"));
    m_pluginProblems->setWordWrap(true);
    // File names and error texts may contain characters that look like markup; plain text shows
    // them as they are.
    m_pluginProblems->setTextFormat(Qt::PlainText);
    m_pluginProblems->setMargin(8);
    m_pluginProblems->setAutoFillBackground(true);
    m_pluginProblems->setBackgroundRole(QPalette::ToolTipBase);
    m_pluginProblems->setForegroundRole(QPalette::ToolTipText);
    m_pluginProblems->hide();
    auto *page = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_pluginProblems);
    pageLayout->addWidget(central, 1);
    setCentralWidget(page);

    setUpOverview();
    // One page serves all components that fail to open; activate() replaces its text each time.
    m_errorPage = new QLabel(m_stack);
    m_errorPage->setObjectName(QStringLiteral("errorPage"));
    m_errorPage->setAlignment(Qt::AlignCenter);
    m_errorPage->setWordWrap(true);
    m_errorPage->setMargin(40);
    m_stack->addWidget(m_errorPage);

    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("clock"));
    m_clock->setContentsMargins(8, 0, 8, 0);
    statusBar()->addPermanentWidget(m_clock);
    updateClock(QDateTime::currentDateTime());
    // The minute tick refreshes the greeting too, so it changes when the hour passes from morning
    // to afternoon or to evening without a timer of its own.
    connect(this, &Core::minuteChanged, this, [this](const QDateTime &now) {
        updateClock(now);
        updateGreeting();
    });
    connect(this, &Core::dayChanged, this, &ShellWindow::updateGreeting);

    // The menus and tool bar are built once, by loadPlugins(), with the
    // components' entries in them.
    setUpActions();
    showOverview();
    resize(1180, 760);
}

ShellWindow::~ShellWindow()
{
    // The plug-ins go first, while the window is whole: each deletes its
    // part (which saves what it was editing) and gives its bus name back.
    const QList<Plugin *> plugins = m_plugins;
    m_plugins.clear();
    qDeleteAll(plugins);
}

// Creates the shell's actions and registers each under its object name. The GUI document in
// setUpGuiDocument() refers to them by these names, so a name changed here must change there as
// well.
void ShellWindow::setUpActions()
{
    m_newMenu = new QMenu(this);
    m_newAction = new QAction(VantrelDemo::icon(QStringLiteral("document-new")), tr("&New"), this);
    m_newAction->setObjectName(QStringLiteral("shell_new"));
    m_newAction->setMenu(m_newMenu);
    m_newAction->setToolTip(tr("Create something new in the component shown"));
    connect(m_newAction, &QAction::triggered, this, [this] {
        // The component shown decides what is created. On the overview, or when that component
        // offers nothing new, the first plug-in in the sorted list is asked instead; if it has no
        // action either, nothing happens.
        QList<QAction *> actions = m_current ? m_current->newActions() : QList<QAction *>();
        if (actions.isEmpty() && !m_plugins.isEmpty())
            actions = m_plugins.first()->newActions();
        if (!actions.isEmpty())
            actions.first()->trigger();
    });
    ZoXMLGUIClient::addAction(m_newAction->objectName(), m_newAction);

    m_syncMenu = new QMenu(this);
    m_syncAction = new QAction(VantrelDemo::icon(QStringLiteral("view-refresh")), tr("S&ync"), this);
    m_syncAction->setObjectName(QStringLiteral("shell_sync"));
    m_syncAction->setMenu(m_syncMenu);
    m_syncAction->setToolTip(tr("Sync every component with its server"));
    connect(m_syncAction, &QAction::triggered, this, [this] {
        // The loop runs over its own copy of the list, so an action that changes the menu while it
        // is triggered does not disturb it.
        const QList<QAction *> actions = m_syncMenu->actions();
        for (QAction *action : actions) {
            // Actions that set sync up (an account dialog) are offered in
            // the menu only.
            if (!action->property("syncSetup").toBool())
                action->trigger();
        }
    });
    ZoXMLGUIClient::addAction(m_syncAction->objectName(), m_syncAction);

    m_backUpMenu = new QMenu(this);
    m_backUpAction = new QAction(tr("&Back Up"), this);
    m_backUpAction->setObjectName(QStringLiteral("shell_backup"));
    m_backUpAction->setMenu(m_backUpMenu);
    m_backUpAction->setToolTip(tr("Back up the data of every component"));
    connect(m_backUpAction, &QAction::triggered, this, [this] {
        // No action is left out here, unlike in the sync loop: addPlugin() puts in this menu just
        // the actions marked as back-ups.
        const QList<QAction *> actions = m_backUpMenu->actions();
        for (QAction *action : actions)
            action->trigger();
    });
    ZoXMLGUIClient::addAction(m_backUpAction->objectName(), m_backUpAction);

    auto *quit = new QAction(VantrelDemo::icon(QStringLiteral("application-exit")), tr("&Quit"), this);
    quit->setObjectName(QStringLiteral("shell_quit"));
    quit->setShortcut(QKeySequence::Quit);
    // Quitting closes the window, so it passes through closeEvent(), where the plug-ins can refuse
    // and the session is saved.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    ZoXMLGUIClient::addAction(quit->objectName(), quit);

    auto *overview = new QAction(VantrelDemo::icon(QStringLiteral("user-home")), tr("&Overview"), this);
    overview->setObjectName(QStringLiteral("go_overview"));
    overview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(overview, &QAction::triggered, this, &ShellWindow::showOverview);
    ZoXMLGUIClient::addAction(overview->objectName(), overview);

    m_sideBarAction = new QAction(tr("Show &Side Bar"), this);
    m_sideBarAction->setObjectName(QStringLiteral("shell_show_sidebar"));
    m_sideBarAction->setCheckable(true);
    m_sideBarAction->setChecked(true);
    // The action holds the state and the side bar follows it. toggled is emitted on a change
    // alone, which is enough because both start out shown; readProperties() therefore sets the
    // action and not the widget.
    connect(m_sideBarAction, &QAction::toggled, m_sideBar, &QWidget::setVisible);
    ZoXMLGUIClient::addAction(m_sideBarAction->objectName(), m_sideBarAction);

    auto *about = new QAction(VantrelDemo::icon(QStringLiteral("help-about")), tr("&About Vantrel"), this);
    about->setObjectName(QStringLiteral("help_about"));
    connect(about, &QAction::triggered, this, [this] {
        AboutDialog dialog(m_plugins, this);
        dialog.exec();
    });
    ZoXMLGUIClient::addAction(about->objectName(), about);

    auto *configure = new QAction(VantrelDemo::icon(QStringLiteral("configure")), tr("&Configure Vantrel\u2026"), this);
    configure->setObjectName(QStringLiteral("options_configure"));
    connect(configure, &QAction::triggered, this, [this] {
        // The dialog is built anew for each opening, so its boxes show the values stored at that
        // moment and edits that were not applied vanish with it.
        SettingsDialog dialog(settingsComponents(), this);
        dialog.exec();
    });
    ZoXMLGUIClient::addAction(configure->objectName(), configure);
}

QList<SettingsDialog::Component> ShellWindow::settingsComponents() const
{
    QList<SettingsDialog::Component> components;
    for (Plugin *plugin : m_plugins)
        components.append({ plugin, m_summaries.value(plugin->identifier()) });
    return components;
}

// The shell's own GUI document, with one Go entry per component in the side
// bar; setting it builds the window's GUI.
void ShellWindow::setUpGuiDocument()
{
    QString goEntries;
    // Counts the components in the side bar, not all plug-ins: the first gets Ctrl+1 and the ninth
    // Ctrl+9. A tenth gets no shortcut, and Ctrl+0 belongs to the overview.
    int shortcut = 1;
    for (Plugin *plugin : std::as_const(m_plugins)) {
        if (!plugin->showInSideBar())
            continue;
        const QString name = QStringLiteral("go_") + plugin->identifier();
        // An action that is already registered is used again, so running this a second time
        // rebuilds the document without creating duplicates.
        if (!action(name)) {
            auto *go = new QAction(VantrelDemo::icon(plugin->icon()), plugin->title(), this);
            go->setObjectName(name);
            if (shortcut <= 9)
                go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + shortcut)));
            // The identifier is captured instead of the plug-in pointer, and the component is
            // looked up when the action fires.
            connect(go, &QAction::triggered, this, [this, id = plugin->identifier()] { selectPlugin(id); });
            ZoXMLGUIClient::addAction(name, go);
        }
        // The number advances for an action that already existed too, so that a shortcut goes with
        // the position in the side bar.
        ++shortcut;
        goEntries += QStringLiteral("<Action name=\"%1\"/>").arg(name.toHtmlEscaped());
    }
    // The menu titles are this program's texts, translated with the rest.
    const auto text = [](const QString &title) { return title.toHtmlEscaped(); };
    setXML(QStringLiteral("<gui name=\"vantrel-shell\"><MenuBar>"
                          "<Menu name=\"file\"><text>%2</text><Action name=\"shell_new\"/><Action name=\"shell_sync\"/>"
                          "<Action name=\"shell_backup\"/>"
                          "<Separator/><Action name=\"shell_quit\"/></Menu>"
                          "<Menu name=\"go\"><text>%3</text><Action name=\"go_overview\"/><Separator/>%1</Menu>"
                          "<Menu name=\"settings\"><text>%4</text><Action name=\"shell_show_sidebar\"/><Separator/>"
                          "<Action name=\"options_configure_keybinding\"/><Action name=\"options_configure_toolbars\"/>"
                          "<Action name=\"options_configure\"/></Menu>"
                          "<Menu name=\"help\"><text>%5</text><Action name=\"help_about\"/></Menu>"
                          "</MenuBar>"
                          "<ToolBar name=\"mainToolBar\"><text>%6</text>"
                          "<Action name=\"shell_new\"/><Action name=\"shell_sync\"/><Separator/></ToolBar>"
                          "</gui>")
               .arg(goEntries, text(tr("&File")), text(tr("&Go")), text(tr("&Settings")), text(tr("&Help")),
                   text(tr("Main Toolbar"))));
}

// The base class builds the menus and tool bars, and the adjustments below work on its result.
// They are repeated on each build, so they have to give the same outcome when run again.
void ShellWindow::buildGUI(const QList<ZoXMLGUIClient *> &clients)
{
    Core::buildGUI(clients);
    // A component's menus come before Settings and Help, as in every program.
    for (const char *name : { "settings", "help" }) {
        if (QMenu *menu = this->menu(QLatin1String(name))) {
            // Taking a menu out and adding it again puts it last. From File, Go, Settings, Help,
            // Edit, moving Settings and then Help gives File, Go, Edit, Settings, Help, so the
            // order of the two names in the loop matters.
            menuBar()->removeAction(menu->menuAction());
            menuBar()->addAction(menu->menuAction());
        }
    }
    const QList<QToolBar *> bars = toolBars();
    QStyle *panelStyle = ToolBarPanelStyle::forToolBars();
    for (QToolBar *bar : bars) {
        bar->setMovable(false);
        // Without a panel style the bars keep the one they have, and a bar that already has it is
        // not given it again.
        if (panelStyle && bar->style() != panelStyle)
            bar->setStyle(panelStyle);
        for (QAction *withMenu : { m_newAction, m_syncAction }) {
            // The cast gives null for a bar that does not hold the action. In this mode the button
            // itself triggers the action and the arrow beside it opens the menu.
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(withMenu)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

// Creates the overview page with its empty columns. It must run just once, since it appends to
// m_columnLayouts and m_columns, and before showOverview(), which needs m_overview.
void ShellWindow::setUpOverview()
{
    auto *scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("overviewPage"));
    scroll->setAccessibleName(tr("Overview"));
    scroll->setAccessibleDescription(tr("A summary of each component. Alt+Shift+Up and Alt+Shift+Down move the "
                                        "summary that has the focus, Alt+Shift+Left and Alt+Shift+Right move it to "
                                        "the other column."));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    // addPlugin() finds this widget by its name to make it the parent of the summaries.
    content->setObjectName(QStringLiteral("overviewContent"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(28, 22, 28, 22);
    layout->setSpacing(14);

    m_greeting = new QLabel(content);
    m_greeting->setObjectName(QStringLiteral("greeting"));
    m_greeting->setTextFormat(Qt::RichText);
    layout->addWidget(m_greeting);
    auto *hint = new QLabel(
        tr("Drag a panel onto another to put it above or below it. Double-click a panel to open it."), content);
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(18);
    // The two lists grow in step: entry i of m_columns holds the identifiers, from top to bottom,
    // that placeSummaries() lays out in entry i of m_columnLayouts.
    for (int i = 0; i < columnCount; ++i) {
        auto *column = new QVBoxLayout;
        column->setSpacing(18);
        columns->addLayout(column, 1);
        m_columnLayouts.append(column);
        m_columns.append(QStringList());
    }
    layout->addLayout(columns);
    // The spare height goes below the columns, which keeps them at the top of a tall window.
    layout->addStretch(1);
    scroll->setWidget(content);
    m_overview = scroll;
    m_stack->addWidget(scroll);
    updateGreeting();
}

void ShellWindow::updateGreeting()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int hour = now.time().hour();
    // Hours 5 to 11 are morning and 12 to 17 afternoon; the rest are evening. So 04:59 still gives
    // the evening greeting, 12:00 the afternoon one and 18:00 the evening one again.
    const QString hello = hour >= 5 && hour < 12 ? tr("Good morning")
        : hour >= 12 && hour < 18                ? tr("Good afternoon")
                                                 : tr("Good evening");
    m_greeting->setText(QStringLiteral("<span style=\"font-size:x-large; font-weight:600\">%1</span><br/>%2")
                            .arg(hello, QLocale().toString(now.date(), QLocale::LongFormat)));
}

void ShellWindow::updateClock(const QDateTime &now)
{
    m_clock->setText(VantrelDemo::shortDay(now.date()) + QStringLiteral("  ") + VantrelDemo::clockTime(now.time()));
}

// Creates the plug-ins, sorts them, adds each to the window and then builds the menus. Call it
// once, as it goes through the whole of m_plugins and a second run would add the same components
// again. The texts returned cover damaged files and plug-ins that could not be created.
QStringList ShellWindow::loadPlugins()
{
    // The library lists the installed components and names the damaged
    // plugin files it met among them.
    QMap<QString, QString> damaged;
    const QList<ZoPluginMetaData> found = VantrelInterface::installedComponentPlugins(&damaged);
    QStringList errors = damaged.values();
    for (const ZoPluginMetaData &metaData : found) {
        const ZoPluginFactory::Result<Plugin> result
            = ZoPluginFactory::instantiatePlugin<Plugin>(metaData, this, { metaData.fileName() });
        // One failure is noted and the loop goes on, so the other components still load.
        if (!result.plugin) {
            errors.append(tr("%1: %2").arg(QDir::toNativeSeparators(metaData.fileName()), result.errorString));
            continue;
        }
        // A disabled plug-in is deleted before anything refers to it, and it is not reported as an
        // error.
        if (result.plugin->disabled()) {
            delete result.plugin;
            continue;
        }
        m_plugins.append(result.plugin);
    }
    // Side bar rows, menu entries and columns follow this order, so sorting comes before any
    // plug-in is added. The stable sort keeps plug-ins of equal weight as they were found: weights
    // 10, 5, 10 become 5, then the first 10, then the second.
    std::stable_sort(
        m_plugins.begin(), m_plugins.end(), [](const Plugin *a, const Plugin *b) { return a->weight() < b->weight(); });
    for (Plugin *plugin : std::as_const(m_plugins))
        addPlugin(plugin);
    // Both steps wait until all plug-ins are added: the first lays out the finished columns, the
    // second writes the complete Go menu.
    placeSummaries();
    setUpGuiDocument();
    if (!errors.isEmpty()) {
        statusBar()->showMessage(tr("Some components could not be loaded: %1").arg(errors.join(QStringLiteral("; "))));
        m_pluginProblems->setText(
            tr("Some components could not be loaded:") + QLatin1Char('\n') + errors.join(QLatin1Char('\n')));
        m_pluginProblems->show();
    }
    return errors;
}

// Gives one component its side bar row, its menu entries and its place on the overview. The place
// is just recorded in m_columns here; placeSummaries() does the layout. A component that stays out
// of the side bar still contributes its actions and its summary.
void ShellWindow::addPlugin(Plugin *plugin)
{
    if (plugin->showInSideBar()) {
        auto *item = new QListWidgetItem(VantrelDemo::icon(plugin->icon()), plugin->title(), m_sideBar);
        item->setData(identifierRole, plugin->identifier());
        item->setToolTip(plugin->isRunningStandalone() ? tr("%1 (also open as its own program)").arg(plugin->title())
                                                       : plugin->title());
    }
    const QList<QAction *> newActions = plugin->newActions();
    for (QAction *action : newActions)
        m_newMenu->addAction(action);
    // The library keeps a component's back-ups among its sync actions; the
    // shell offers them apart, as they copy the data here and send nothing.
    const QList<QAction *> syncActions = plugin->syncActions();
    for (QAction *action : syncActions)
        (isBackUp(action) ? m_backUpMenu : m_syncMenu)->addAction(action);

    QWidget *content = m_overview->findChild<QWidget *>(QStringLiteral("overviewContent"));
    // A component without a summary gets no entry in m_summaries, and the rest of the window uses
    // that to tell the two kinds apart.
    if (Summary *summary = plugin->createSummaryWidget(content)) {
        m_summaries.insert(plugin->identifier(), summary);
        connect(summary, &Summary::summaryWidgetDropped, this, &ShellWindow::summaryDropped);
        connect(summary, &Summary::message, statusBar(),
            [this](const QString &text) { statusBar()->showMessage(text, 8000); });
        // New summaries go to the shorter column.
        QStringList *shortest = &m_columns.first();
        for (QStringList &column : m_columns) {
            // The strict comparison lets the left column win a tie, so four summaries go left,
            // right, left, right.
            if (column.size() < shortest->size())
                shortest = &column;
        }
        shortest->append(plugin->identifier());
    }
}

// Lays the summaries out afresh from m_columns. Callers change that list first and then call this,
// so the identifiers stay the single record of the order.
void ShellWindow::placeSummaries()
{
    for (int i = 0; i < m_columnLayouts.size(); ++i) {
        QVBoxLayout *layout = m_columnLayouts.at(i);
        // Deleting a layout item does not delete the widget in it, so the summaries survive to be
        // added again. The stretch from the last run goes as well; otherwise one more would pile
        // up at each call.
        while (QLayoutItem *item = layout->takeAt(0))
            delete item;
        for (const QString &id : std::as_const(m_columns.at(i))) {
            if (Summary *summary = m_summaries.value(id))
                layout->addWidget(summary);
        }
        layout->addStretch(1);
    }
}

// Finds the identifier a summary is stored under. The empty result for one that is not in the map
// is what lets summaryDropped() turn away foreign objects.
QString ShellWindow::identifierOf(const Summary *summary) const
{
    for (auto it = m_summaries.cbegin(); it != m_summaries.cend(); ++it) {
        if (it.value() == summary)
            return it.key();
    }
    return QString();
}

// A summary dropped on another goes above or below it, by the half of the
// target the drop landed in; the dragged one leaves its old place.
void ShellWindow::summaryDropped(QWidget *target, QObject *source, int alignment)
{
    const QString targetId = identifierOf(qobject_cast<Summary *>(target));
    const QString sourceId = identifierOf(qobject_cast<Summary *>(source));
    if (targetId.isEmpty() || sourceId.isEmpty() || targetId == sourceId)
        return;
    // The source is taken out before the target's index is looked up, because the removal can
    // shift it. With a, b, c in a column and a dropped below c, the column becomes b, c; c is at
    // 1, a goes in at 2, and the result is b, c, a.
    for (QStringList &column : m_columns)
        column.removeAll(sourceId);
    for (QStringList &column : m_columns) {
        const qsizetype index = column.indexOf(targetId);
        if (index < 0)
            continue;
        column.insert(alignment == Qt::AlignTop ? index : index + 1, sourceId);
        break;
    }
    placeSummaries();
    // Both lookups succeed, since identifiers get into m_summaries through addPlugin(), which is
    // called for plug-ins in m_plugins.
    const Plugin *moved = plugin(sourceId);
    const Plugin *anchor = plugin(targetId);
    statusBar()->showMessage(alignment == Qt::AlignTop ? tr("%1 moved above %2").arg(moved->title(), anchor->title())
                                                       : tr("%1 moved below %2").arg(moved->title(), anchor->title()),
        8000);
    Q_EMIT summariesRearranged();
}

QList<Plugin *> ShellWindow::plugins() const
{
    return m_plugins;
}

// Returns null for an unknown identifier. activate() takes that as a request for the overview,
// while selectPlugin() ignores it.
Plugin *ShellWindow::plugin(const QString &identifier) const
{
    for (Plugin *plugin : m_plugins) {
        if (plugin->identifier() == identifier)
            return plugin;
    }
    return nullptr;
}

// Gives the summaries as they are arranged, columns from left to right and each from top to
// bottom.
QList<QList<Summary *>> ShellWindow::summaryColumns() const
{
    QList<QList<Summary *>> columns;
    for (const QStringList &ids : m_columns) {
        QList<Summary *> column;
        for (const QString &id : ids)
            column.append(m_summaries.value(id));
        columns.append(column);
    }
    return columns;
}

Summary *ShellWindow::summary(const QString &identifier) const
{
    return m_summaries.value(identifier);
}

QListWidget *ShellWindow::sideBar() const
{
    return m_sideBar;
}

QWidget *ShellWindow::currentPage() const
{
    return m_stack->currentWidget();
}

// saveProperties() stores this value and readProperties() hands it back to selectPlugin(), so the
// overview needs a name of its own here.
QString ShellWindow::currentComponent() const
{
    return m_current ? m_current->identifier() : overviewId;
}

// Leaves the current component and shows the summaries. The constructor calls this before any
// plug-in exists, so it must not rely on one.
void ShellWindow::showOverview()
{
    m_current = nullptr;
    m_stack->setCurrentWidget(m_overview);
    activatePart(nullptr);
    {
        // Without the blocker, selecting the row would emit currentRowChanged, whose handler calls
        // this method again.
        const QSignalBlocker blocker(m_sideBar);
        m_sideBar->setCurrentRow(0);
    }
    setWindowTitle(tr("Overview \u2014 Vantrel"));
    Q_EMIT componentShown(overviewId);
}

// Shows a component's page, or the error page when it has no part or widget. In both cases it
// becomes the current component, so the title, the side bar and the saved session name what the
// user chose.
void ShellWindow::activate(Plugin *plugin)
{
    if (!plugin) {
        showOverview();
        return;
    }
    ZoParts::Part *part = plugin->part();
    QWidget *page = part ? part->widget() : nullptr;
    if (page) {
        // The component hears of this before its page comes to the front, so it can get the page
        // ready.
        plugin->aboutToSelect();
        // The page may be in the stack already, from pluginPartCreated() or an earlier visit.
        if (m_stack->indexOf(page) < 0)
            m_stack->addWidget(page);
        m_stack->setCurrentWidget(page);
        activatePart(part);
        // Typing goes to the component chosen, unless its select() hook
        // already put the focus in it, or the user walks the side bar with
        // the arrow keys (Return, or a click, then enters the component).
        QWidget *focused = focusWidget();
        // isAncestorOf() does not count the widget itself, hence the separate test for the page.
        const bool inPart = focused && (focused == page || page->isAncestorOf(focused));
        if (!inPart && focused != m_sideBar)
            focusPart(page);
    } else {
        m_errorPage->setText(tr("%1 could not be loaded.\n\n%2").arg(plugin->title(), lastErrorMessage()));
        m_stack->setCurrentWidget(m_errorPage);
        // With the error page in front no part is active, so the component shown before does not
        // stay the active one.
        activatePart(nullptr);
    }
    // Until this line currentPlugin() still names the component that was shown before, including
    // during aboutToSelect() and activatePart().
    m_current = plugin;
    {
        // As in showOverview(), the row change must not call back into this method. The row is
        // searched by identifier because plug-ins left out of the side bar make row numbers differ
        // from positions in m_plugins; for such a plug-in the selection stays where it was.
        const QSignalBlocker blocker(m_sideBar);
        for (int row = 0; row < m_sideBar->count(); ++row) {
            if (m_sideBar->item(row)->data(identifierRole).toString() == plugin->identifier())
                m_sideBar->setCurrentRow(row);
        }
    }
    setWindowTitle(tr("%1 \u2014 Vantrel").arg(plugin->title()));
    if (plugin->isRunningStandalone())
        statusBar()->showMessage(
            tr("%1 is also open as its own program; both windows share its data.").arg(plugin->title()), 8000);
    Q_EMIT componentShown(plugin->identifier());
}

void ShellWindow::focusPart(QWidget *page)
{
    // A page that accepts Tab, or passes its focus on through a proxy, decides for itself where
    // the focus goes.
    if (page->focusPolicy() & Qt::TabFocus || page->focusProxy()) {
        page->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first widget of the part that Tab would reach.
    for (QWidget *widget = page->nextInFocusChain(); widget && widget != page; widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && widget->isEnabled() && !widget->isHidden()
            && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void ShellWindow::showPlugin(Plugin *plugin)
{
    // Asked for by a component's hand-over, whose handler has already shown
    // and activated this window (the handlers' main widget): only the
    // component changes here.
    activate(plugin);
}

// An empty name means the overview. An unknown one changes nothing, so a saved session that names
// a component no longer installed leaves the present page in place.
void ShellWindow::selectPlugin(const QString &identifier)
{
    if (identifier.isEmpty() || identifier == overviewId)
        showOverview();
    else if (Plugin *found = plugin(identifier))
        activate(found);
}

Plugin *ShellWindow::currentPlugin() const
{
    return m_current;
}

// Puts a new part's page in the stack without showing it: the stack already holds the overview,
// and adding to a stack that is not empty does not switch pages. A part without a widget is
// recorded with a null page.
void ShellWindow::pluginPartCreated(Plugin *plugin, ZoParts::Part *part)
{
    QWidget *page = part->widget();
    if (page && m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    m_pages.insert(plugin, page);
}

void ShellWindow::closeEvent(QCloseEvent *event)
{
    // Every plug-in has to agree before the session is saved. The first refusal keeps the window
    // open, and the plug-ins after it are not asked.
    for (const Plugin *plugin : std::as_const(m_plugins)) {
        if (!plugin->queryClose()) {
            event->ignore();
            return;
        }
    }
    saveSession();
    event->accept();
}

void ShellWindow::restoreSession()
{
    // The settings object is declared first because the group works on it through a pointer and
    // has to be destroyed before it.
    QSettings settings;
    const ZoConfigGroup group(&settings, QStringLiteral("MainWindow"));
    readProperties(group);
}

void ShellWindow::saveSession()
{
    QSettings settings;
    ZoConfigGroup group(&settings, QStringLiteral("MainWindow"));
    saveProperties(group);
    // Writes the settings out now instead of leaving it to a later moment.
    settings.sync();
}

void ShellWindow::saveProperties(ZoConfigGroup &group)
{
    group.writeEntry(QStringLiteral("CurrentComponent"), currentComponent());
    group.writeEntry(QStringLiteral("Geometry"), saveGeometry());
    group.writeEntry(QStringLiteral("State"), saveState());
    // The action's state is saved, not the widget's visibility, which would read as false whenever
    // the window itself is hidden.
    group.writeEntry(QStringLiteral("SideBarVisible"), m_sideBarAction->isChecked());
    // Produces the keys SummaryColumn0 and SummaryColumn1, each with the identifiers of its column
    // from top to bottom.
    for (int i = 0; i < m_columns.size(); ++i)
        group.writeEntry(QStringLiteral("SummaryColumn%1").arg(i), m_columns.at(i));
    for (Plugin *plugin : std::as_const(m_plugins)) {
        // Each component keeps its state in a subgroup under its identifier, and readProperties()
        // looks there, so a changed identifier loses the state saved before.
        ZoConfigGroup pluginGroup = group.group(plugin->identifier());
        plugin->saveProperties(pluginGroup);
    }
}

// Restores what saveProperties() wrote, with the component to show last. A missing key leaves the
// defaults: the size set by the constructor and the columns filled by addPlugin().
void ShellWindow::readProperties(const ZoConfigGroup &group)
{
    if (group.hasKey(QStringLiteral("Geometry")))
        restoreGeometry(group.readEntry(QStringLiteral("Geometry")).toByteArray());
    // Tool bars are matched by object name, so they have to exist by now; loadPlugins() has them
    // built.
    if (group.hasKey(QStringLiteral("State")))
        restoreState(group.readEntry(QStringLiteral("State")).toByteArray());
    m_sideBarAction->setChecked(group.readEntry(QStringLiteral("SideBarVisible"), true).toBool());

    // The saved order, for the summaries that are still there; new ones join
    // the shorter column.
    if (group.hasKey(QStringLiteral("SummaryColumn0"))) {
        QList<QStringList> columns;
        QStringList placed;
        for (int i = 0; i < columnCount; ++i) {
            QStringList column;
            const QStringList saved = group.readEntry(QStringLiteral("SummaryColumn%1").arg(i)).toStringList();
            for (const QString &id : saved) {
                // Drops identifiers without a summary and takes a repeated one once, as a widget
                // can sit in just one column. If notes and tasks have summaries, the saved lists
                // notes, gone and tasks, notes become notes and tasks.
                if (m_summaries.contains(id) && !placed.contains(id)) {
                    column.append(id);
                    placed.append(id);
                }
            }
            columns.append(column);
        }
        for (const Plugin *plugin : std::as_const(m_plugins)) {
            if (!m_summaries.contains(plugin->identifier()) || placed.contains(plugin->identifier()))
                continue;
            // min_element() returns the first of equal columns, so a tie goes to the left as it
            // does in addPlugin().
            auto shortest = std::min_element(columns.begin(), columns.end(),
                [](const QStringList &a, const QStringList &b) { return a.size() < b.size(); });
            shortest->append(plugin->identifier());
        }
        // The new lists replace the old ones as a whole, once each summary has exactly one place,
        // and the layout is then rebuilt from them.
        m_columns = columns;
        placeSummaries();
    }
    // The components get their state back before one of them is selected below, so the page that
    // opens belongs to a component already restored.
    for (Plugin *plugin : std::as_const(m_plugins))
        plugin->readProperties(group.group(plugin->identifier()));
    selectPlugin(group.readEntry(QStringLiteral("CurrentComponent"), overviewId).toString());
}
