// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoxmlguiwindow.h"
#include "zoxmlguifactory.h"

ZoXmlGuiWindow::ZoXmlGuiWindow(QWidget *parent, Qt::WindowFlags flags)
    : ZoMainWindow(parent, flags)
    , ZoXMLGUIBuilder(this)
    , m_factory(new ZoXMLGUIFactory(this, this))
{
    m_factory->addClient(this);
}

ZoXmlGuiWindow::~ZoXmlGuiWindow()
{
    // The factory goes first: clients destroyed later with the window's
    // children must find no factory that would rebuild into a half-destroyed
    // window.
    delete m_factory;
    m_factory = nullptr;
}

ZoXMLGUIFactory *ZoXmlGuiWindow::guiFactory() const
{
    return m_factory;
}

bool ZoXmlGuiWindow::createGUI(const QString &xmlFile)
{
    if (!setXMLFile(xmlFile))
        return false;
    m_factory->rebuild();
    return true;
}
