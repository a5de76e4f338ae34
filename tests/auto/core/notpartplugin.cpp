// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin whose factory answers every request with a plain QObject (or
// with nothing when the first argument is "nothing"), never with a part. It
// counts the objects it made that are still alive and remembers the interface
// it was last asked for, so tests can see that a wrong object was deleted.
#include <Zo/zopluginfactory.h>

class NotPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "notpartplugin.json")
    Q_PROPERTY(int liveObjects MEMBER m_liveObjects)
    Q_PROPERTY(QByteArray lastInterface MEMBER m_lastInterface)
public:
    QObject *create(const char *iface, QWidget *parentWidget, QObject *parent, const QVariantList &args) override
    {
        Q_UNUSED(parentWidget)
        m_lastInterface = iface;
        if (!args.isEmpty() && args.first().toString() == QLatin1String("nothing"))
            return nullptr;
        auto *object = new QObject(parent);
        ++m_liveObjects;
        connect(object, &QObject::destroyed, this, [this] { --m_liveObjects; });
        return object;
    }

private:
    int m_liveObjects = 0;
    QByteArray m_lastInterface;
};

#include "notpartplugin.moc"
