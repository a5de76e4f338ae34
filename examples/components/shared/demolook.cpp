// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demolook.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>

namespace
{
const char *const themeNames[] = { "Adwaita", "Papirus", "Tango", "gnome" };

// The demo's own icons, drawn when it was built (drawicons.cpp), in its
// resources: QIcon finds them there when the theme has no icon of a name.
const QString ownIcons = QStringLiteral(":/vantrel-demo/icons");
}

void VantrelDemo::setUpLook()
{
    if (QIcon::fromTheme(QStringLiteral("document-new")).isNull()) {
        const QStringList searchPaths = QIcon::themeSearchPaths();
        bool found = false;
        for (const char *theme : themeNames) {
            for (const QString &path : searchPaths) {
                if (QFileInfo::exists(
                        path + QLatin1Char('/') + QLatin1String(theme) + QStringLiteral("/index.theme"))) {
                    QIcon::setThemeName(QLatin1String(theme));
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
    }
    QStringList paths = QIcon::fallbackSearchPaths();
    if (!paths.contains(ownIcons)) {
        paths.append(ownIcons);
        QIcon::setFallbackSearchPaths(paths);
    }
}

QIcon VantrelDemo::icon(const QString &name)
{
    // One icon per name for the whole process: an icon made anew for each
    // caller keeps images of its own for as long as the caller lives (a list
    // row, for instance).
    // Kept until the process ends, never destroyed after the application.
    static auto *made = new QHash<QString, QIcon>;
    const auto found = made->constFind(name);
    if (found != made->cend())
        return *found;
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = drawnIcon(name);
    made->insert(name, icon);
    return icon;
}

QIcon VantrelDemo::drawnIcon(const QString &name)
{
    const QString file = ownIcons + QLatin1Char('/') + name + QStringLiteral(".png");
    return QIcon(QFileInfo::exists(file) ? file : ownIcons + QStringLiteral("/help-about.png"));
}
