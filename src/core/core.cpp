// SPDX-License-Identifier: LGPL-2.1-or-later
#include "core.h"
#include "core_p.h"
#include "vantrelinterface_log.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtCore/QTimer>

using namespace VantrelInterface;

CorePrivate::CorePrivate(Core *owner)
    : owner(owner)
    , currentDay(QDate::currentDate())
{ }

void CorePrivate::checkNewDay()
{
    const QDate today = QDate::currentDate();
    if (today != currentDay)
        Q_EMIT owner->dayChanged(today);
    currentDay = today;
}

void CorePrivate::checkNewMinute()
{
    Q_EMIT owner->minuteChanged(QDateTime::currentDateTime());
}

void CorePrivate::slotPartDestroyed(QObject *obj)
{
    for (auto it = partsByLibrary.begin(); it != partsByLibrary.end(); ++it) {
        if (it.value() == obj) {
            partsByLibrary.erase(it);
            return;
        }
    }
}

Core::Core(QWidget *parent, Qt::WindowFlags flags)
    : ZoParts::MainWindow(parent, flags)
    , d(new CorePrivate(this))
{
    auto *timer = new QTimer(this);
    // The day check is connected first so that on a tick that sees a new date
    // dayChanged comes before minuteChanged.
    connect(timer, &QTimer::timeout, this, [this] { d->checkNewDay(); });
    connect(timer, &QTimer::timeout, this, [this] { d->checkNewMinute(); });
    timer->start(60000);
}

Core::~Core()
{
    // Parts still alive are deleted below with the window's children, after
    // the registry is gone: cut their way back to it first.
    for (ZoParts::Part *part : std::as_const(d->partsByLibrary))
        disconnect(part, &QObject::destroyed, this, nullptr);
    d.reset();
}

ZoParts::Part *Core::createPart(const char *library)
{
    qCDebug(VANTRELINTERFACE_LOG).noquote() << QString::fromUtf8(library);

    // The look-up needs no copy of the name; a null name reads as the empty key.
    const auto it = d->partsByLibrary.constFind(QByteArray::fromRawData(library, library ? qstrlen(library) : 0));
    if (it != d->partsByLibrary.constEnd())
        return it.value();

    qCDebug(VANTRELINTERFACE_LOG) << "Creating new ZoPart";

    const ZoPluginFactory::Result<ZoParts::Part> result = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(
        ZoPluginMetaData(QString::fromLatin1(library)), this, QVariantList());

    if (ZoParts::Part *part = result.plugin) {
        d->partsByLibrary.insert(QByteArray(library), part);
        connect(part, &QObject::destroyed, this, [this](QObject *obj) { d->slotPartDestroyed(obj); });
        return part;
    }

    d->errorMessage = result.errorString;
    qCWarning(VANTRELINTERFACE_LOG) << d->errorMessage;
    return nullptr;
}

QString Core::lastErrorMessage() const
{
    return d->errorMessage;
}
