// SPDX-License-Identifier: LGPL-2.1-or-later
// A small part for the fixture plugins: a label as its widget and a GUI document.
#ifndef TST_CORE_TESTPART_H
#define TST_CORE_TESTPART_H

#include <Zo/zoparts_part.h>

#include <QtCore/QVariantList>
#include <QtWidgets/QLabel>

class TestPart : public ZoParts::Part
{
    Q_OBJECT
public:
    TestPart(QWidget *parentWidget, QObject *parent, const QVariantList &args)
        : ZoParts::Part(parent)
    {
        setWidget(new QLabel(QStringLiteral("test part"), parentWidget));
        setProperty("args", args);
        setXML(QStringLiteral(
            "<gui name=\"testpart\"><ToolBar name=\"mainToolBar\"><Action name=\"test_action\"/></ToolBar></gui>"));
    }
};

#endif
