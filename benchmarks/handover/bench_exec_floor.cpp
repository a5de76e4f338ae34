// SPDX-License-Identifier: LGPL-2.1-or-later
// The exec floor of a Qt program: linked to Qt Widgets and Qt D-Bus like a
// component's program, but main() returns at once. What is left is what the
// dynamic loader costs to bring Qt in, before any Qt code runs.
#include <QtDBus/QDBusAbstractInterface>
#include <QtWidgets/QApplication>

int main()
{
    // One reference to each library, so that no linker drops them as unneeded.
    const QMetaObject *volatile widgets = &QApplication::staticMetaObject;
    const QMetaObject *volatile bus = &QDBusAbstractInterface::staticMetaObject;
    Q_UNUSED(widgets)
    Q_UNUSED(bus)
    return 0;
}
