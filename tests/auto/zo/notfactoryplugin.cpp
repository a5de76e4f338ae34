// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin that declares the factory interface but whose root object is
// a plain QObject.
#include <QtCore/QObject>
#include <QtCore/QtPlugin>

class NotAFactory : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "notfactoryplugin.json")
};

#include "notfactoryplugin.moc"
