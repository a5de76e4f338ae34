// SPDX-License-Identifier: LGPL-2.1-or-later
#include "standalonewindow.h"
#include "closeprompt.h"
#include "demolook.h"
#include "windowbus.h"

#include <Zo/zoaboutdata.h>
#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>
#include <Zo/zoxmlguifactory.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

using namespace VantrelDemo;

// Builds a main window around one part loaded from a plug-in and keeps its geometry between runs.
// The constructor sets up its own File and Help menus first, then loads the part and merges it in.
// m_part is what the other methods go by: when loading fails it stays null, a label takes the
// part's place and m_error holds the reason. closeEvent() lets the part's unsaved work decide
// whether the window may close, then stores the geometry under the key the constructor reads.
StandaloneWindow::StandaloneWindow(const QString &partLibrary, const QString &title)
    : m_title(title)
{
    setObjectName(QStringLiteral("standaloneWindow"));
    setWindowTitle(title);

    auto *quit = new QAction(icon(QStringLiteral("application-exit")), tr("&Quit"), this);
    quit->setObjectName(QStringLiteral("file_quit"));
    quit->setShortcut(QKeySequence::Quit);
    // Quit goes through close(), so closeEvent() can still refuse it, just as with the window's
    // own close button.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    ZoXMLGUIClient::addAction(QStringLiteral("file_quit"), quit);
    auto *about = new QAction(icon(QStringLiteral("help-about")), tr("&About %1").arg(title), this);
    about->setObjectName(QStringLiteral("help_about"));
    connect(about, &QAction::triggered, this, [this] {
        // Read when the dialog is asked for, so it shows the about data set at that moment.
        const ZoAboutData data = ZoAboutData::applicationData();
        QMessageBox::about(this, tr("About %1").arg(m_title),
            tr("<h3>%1 %2</h3><p>%3</p><p>Part of the Vantrel demo. Started while the Vantrel shell "
               "runs, this program hands over to the shell.</p>")
                .arg(m_title, data.version(), data.shortDescription()));
    });
    ZoXMLGUIClient::addAction(QStringLiteral("help_about"), about);
    // The action names here must match those given to addAction() above, which is how the menu
    // entries find their actions.
    setXML(QStringLiteral("<gui name=\"standalone\"><MenuBar>"
                          "<Menu name=\"file\"><text>&amp;File</text><Action name=\"file_quit\"/></Menu>"
                          "<Menu name=\"help\"><text>&amp;Help</text><Action name=\"help_about\"/></Menu>"
                          "</MenuBar></gui>"));
    guiFactory()->rebuild();

    const ZoPluginFactory::Result<ZoParts::Part> result
        = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(ZoPluginMetaData(partLibrary), this);
    // Held in a QPointer, which turns null if the part is deleted elsewhere, so part() and the
    // destructor never meet a dangling pointer.
    m_part = result.plugin;
    if (m_part) {
        m_part->setComponentDisplayName(title);
        setCentralWidget(m_part->widget());
        activatePart(m_part.data());
        // The part's menu goes before Help, as in every program.
        if (QMenu *help = menu(QStringLiteral("help"))) {
            // addAction() appends, so taking Help out and adding it again moves it behind the
            // menus that activatePart() brought in.
            menuBar()->removeAction(help->menuAction());
            menuBar()->addAction(help->menuAction());
        }
        statusBar()->showMessage(tr("Ready"));
    } else {
        m_error = result.errorString;
        auto *label = new QLabel(tr("The %1 component could not be loaded:\n%2").arg(title, m_error), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        setCentralWidget(label);
    }
    // Done after the part is activated, so that the tool bars it brings are covered too.
    for (QToolBar *bar : toolBars())
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    if (WindowBus::scriptingRequested()) {
        auto *bus = new WindowBus(this);
        // Both callbacks rest on the application name: the first returns it, the second accepts
        // that id alone.
        bus->setComponentAccess([] { return QCoreApplication::applicationName(); },
            [](const QString &id) { return id == QCoreApplication::applicationName(); });
    }

    QSettings settings;
    // With nothing stored, as on a first start, the byte array is empty and restoreGeometry()
    // returns false, which leads to the default size.
    if (!restoreGeometry(settings.value(QStringLiteral("StandaloneWindow/Geometry")).toByteArray()))
        resize(760, 520);
}

// After a failed load the pointer is null and the delete does nothing.
StandaloneWindow::~StandaloneWindow()
{
    // The part goes while the window is whole: it saves what is being edited.
    delete m_part.data();
}

ZoParts::Part *StandaloneWindow::part() const
{
    return m_part;
}

QString StandaloneWindow::errorString() const
{
    return m_error;
}

void StandaloneWindow::closeEvent(QCloseEvent *event)
{
    // On a false answer the event is ignored: the window stays open and no geometry is written.
    if (!flushOrAskBeforeClosing(m_part.data(), this, m_title)) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue(QStringLiteral("StandaloneWindow/Geometry"), saveGeometry());
    event->accept();
}
