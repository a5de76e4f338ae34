// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoparts_mainwindow.h"
#include "zoparts_part.h"

#include <Zo/zoxmlguifactory.h>

#include <QtCore/QPointer>

class ZoParts::MainWindowPrivate
{
public:
    QPointer<Part> activePart;
};

ZoParts::MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags flags)
    : ZoXmlGuiWindow(parent, flags)
    , d(new MainWindowPrivate)
{ }

ZoParts::MainWindow::~MainWindow() = default;

ZoParts::Part *ZoParts::MainWindow::activePart() const
{
    return d->activePart;
}

void ZoParts::MainWindow::activatePart(Part *part)
{
    if (d->activePart == part)
        return;
    Part *previous = d->activePart;
    d->activePart = part;
    // One build for the switch: the old part leaves and the new one joins
    // before the GUI is built.
    guiFactory()->replaceClient(previous, part);
}
