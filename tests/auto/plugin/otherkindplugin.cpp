// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin file of another framework: a Qt plug-in whose interface is
// not the component factory's.
#include <QtCore/QObject>
#include <QtCore/QtPlugin>

class OtherKindPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.OtherInterface")
};

#include "otherkindplugin.moc"
