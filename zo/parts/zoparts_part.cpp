// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoparts_part.h"

#include <QtCore/QPointer>

// Holds the part's widget in a QPointer, which turns null when the widget dies first, so the
// destructor's delete then does nothing.
class ZoParts::PartPrivate
{
public:
    QPointer<QWidget> widget;
};

ZoParts::Part::Part(QObject *parent)
    : QObject(parent)
    , d(new PartPrivate)
{ }

ZoParts::Part::~Part()
{
    delete d->widget.data();
}

QWidget *ZoParts::Part::widget() const
{
    return d->widget;
}

void ZoParts::Part::setWidget(QWidget *widget)
{
    d->widget = widget;
}
