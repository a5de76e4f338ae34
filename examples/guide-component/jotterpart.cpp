// SPDX-License-Identifier: LGPL-2.1-or-later
//! [part-includes]
// The Jotter part: a line to jot something down and the list of jots, with a
// Clear action and a Keep Above action for the window that shows it.
#include "jotterinterface.h"

#include <Zo/ZoPluginFactory>
#include <ZoParts/Part>

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>
//! [part-includes]

//! [part]
class JotterPart : public ZoParts::Part, public Jotter::PartInterface
{
    Q_OBJECT
    Q_INTERFACES(Jotter::PartInterface)
public:
    // The constructor every part class has: the factory passes the widget
    // to put the part's widget in and the part's QObject parent.
    JotterPart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : ZoParts::Part(parent)
    {
        auto *page = new QWidget(parentWidget);
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("jotEdit"));
        edit->setPlaceholderText(tr("Jot something down and press Enter"));
        m_list = new QListWidget(page);
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(edit);
        layout->addWidget(m_list);
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            addJot(edit->text());
            edit->clear();
        });
        setWidget(page); // the part owns its widget from now on
        createActions();
    }

    // The part's interface, which the shell's plug-in and the program call.
    QStringList jots() const override { return m_jots; }

    void addJot(const QString &text) override
    {
        const QString jot = text.trimmed();
        if (jot.isEmpty())
            return;
        m_jots.prepend(jot);
        if (m_list)
            m_list->insertItem(0, jot);
    }

private:
    //! [part]
    //! [actions]
    void createActions()
    {
        auto *clear = new QAction(QIcon::fromTheme(QStringLiteral("edit-clear")), tr("&Clear Jots"), this);
        connect(clear, &QAction::triggered, this, [this] {
            m_jots.clear();
            if (m_list)
                m_list->clear();
        });
        addAction(QStringLiteral("jotter_clear"), clear);

        // Pins the window that shows the part: right for the small program,
        // wrong for a shell that hosts several components.
        auto *keepAbove = new QAction(QIcon::fromTheme(QStringLiteral("window-pin")), tr("Keep Window &Above"), this);
        keepAbove->setCheckable(true);
        connect(keepAbove, &QAction::toggled, this, [this](bool above) {
            if (QWidget *page = widget()) {
                page->window()->setWindowFlag(Qt::WindowStaysOnTopHint, above);
                page->window()->show();
            }
        });
        addAction(QStringLiteral("jotter_keep_above"), keepAbove);

        setXML(QStringLiteral("<gui name=\"guide_jotter\">"
                              "<MenuBar><Menu name=\"jotter\"><text>&amp;Jotter</text>"
                              "<Action name=\"jotter_clear\"/><Action name=\"jotter_keep_above\"/></Menu></MenuBar>"
                              "<ToolBar name=\"mainToolBar\"><text>Main Toolbar</text>"
                              "<Action name=\"jotter_clear\"/><Action name=\"jotter_keep_above\"/></ToolBar>"
                              "</gui>"));
    }

    QStringList m_jots;
    QPointer<QListWidget> m_list; // gone when a host deletes the widget first
};
//! [actions]

//! [factory]
// The root object of the plugin file: Core::createPart() and
// ZoPluginFactory::instantiatePlugin<ZoParts::Part>() get the part from it.
class JotterPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "jotterpart.json")
public:
    JotterPartFactory() { registerPlugin<JotterPart>(); }
};

#include "jotterpart.moc" // the file's Q_OBJECT classes, made by moc
//! [factory]
