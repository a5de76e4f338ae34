// SPDX-License-Identifier: LGPL-2.1-or-later
// A style plug-in that offers a style named "tovenna", so that a test can see
// the application select it by that name.
#include <QtWidgets/QCommonStyle>
#include <QtWidgets/QStylePlugin>

class TovennaStylePlugin : public QStylePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "tovennastyle.json")

public:
    QStyle *create(const QString &key) override
    {
        return key.compare(QLatin1String("tovenna"), Qt::CaseInsensitive) == 0 ? new QCommonStyle : nullptr;
    }
};

#include "tovennastyle.moc"
