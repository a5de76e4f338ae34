// SPDX-License-Identifier: LGPL-2.1-or-later
// The smallest part plugin: a part without widget or GUI document.
#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

class BenchPart : public ZoParts::Part
{
    Q_OBJECT
public:
    BenchPart(QWidget *, QObject *parent, const QVariantList &)
        : ZoParts::Part(parent)
    { }
};

class BenchPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory")
public:
    BenchPartFactory() { registerPlugin<BenchPart>(); }
};

#include "benchpart.moc"
