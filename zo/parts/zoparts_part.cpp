// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoparts_part.h"

ZoParts::Part::Part(QObject *parent)
    : QObject(parent)
{ }

ZoParts::Part::~Part()
{
    delete m_widget.data();
}

QWidget *ZoParts::Part::widget() const
{
    return m_widget;
}

void ZoParts::Part::setWidget(QWidget *widget)
{
    m_widget = widget;
}
