// SPDX-License-Identifier: LGPL-2.1-or-later
// A part plugin with a label for a widget and one tool bar action.
#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtGui/QAction>
#include <QtWidgets/QLabel>

// Shows a fixed greeting in a label and changes its text when the tool bar action is triggered.
// The constructor does all the work, and the factory below registers the class so that the part
// can be created from the plugin file.
class HelloPart : public ZoParts::Part
{
    Q_OBJECT
public:
    HelloPart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : ZoParts::Part(parent)
    {
        auto *label = new QLabel(QStringLiteral("Hello from a part loaded from a plugin file."), parentWidget);
        label->setAlignment(Qt::AlignCenter);
        setWidget(label);

        auto *greet = new QAction(QStringLiteral("Greet"), this);
        // The label is the connection's context object, so deleting it ends the connection and the
        // lambda cannot run with a dangling pointer.
        connect(greet, &QAction::triggered, label, [label] { label->setText(QStringLiteral("Hello again.")); });
        addAction(QStringLiteral("hello_greet"), greet);
        // The document refers to the action by the name registered just above; change both
        // together.
        setXML(QStringLiteral("<gui name=\"hellopart\"><ToolBar name=\"mainToolBar\"><text>Main</text>"
                              "<Action name=\"hello_greet\"/></ToolBar></gui>"));
    }
};

class HelloPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "hellopart.json")
public:
    HelloPartFactory() { registerPlugin<HelloPart>(); }
};

#include "hellopart.moc"
