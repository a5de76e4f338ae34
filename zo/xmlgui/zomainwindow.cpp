// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zomainwindow.h"
#include "zoconfiggroup.h"

// Supplies a plain QMainWindow subclass whose save and restore hooks have empty bodies; a subclass
// that overrides neither stores nothing through them.
class ZoMainWindowPrivate
{
};

ZoMainWindow::ZoMainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , d(new ZoMainWindowPrivate)
{ }

ZoMainWindow::~ZoMainWindow() = default;

void ZoMainWindow::saveProperties(ZoConfigGroup &group)
{
    Q_UNUSED(group)
}

void ZoMainWindow::readProperties(const ZoConfigGroup &group)
{
    Q_UNUSED(group)
}
