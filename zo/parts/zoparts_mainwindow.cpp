// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoparts_mainwindow.h"
#include "zoparts_part.h"

#include <Zo/zoxmlguifactory.h>

ZoParts::MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags flags)
    : ZoXmlGuiWindow(parent, flags)
{ }

ZoParts::MainWindow::~MainWindow() = default;

ZoParts::Part *ZoParts::MainWindow::activePart() const
{
    return m_activePart;
}

void ZoParts::MainWindow::createGUI(Part *part)
{
    if (m_activePart == part)
        return;
    if (m_activePart)
        guiFactory()->removeClient(m_activePart);
    m_activePart = part;
    if (part)
        guiFactory()->addClient(part);
}
