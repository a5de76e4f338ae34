// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demolook.h"

#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtGui/QIconEngine>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>

namespace
{
const char *const themeNames[] = { "Adwaita", "Papirus", "Tango", "gnome" };

// The demo's own icons, drawn when it was built (drawicons.cpp), in its
// resources: QIcon finds them there when the theme has no icon of a name.
const QString ownIcons = QStringLiteral(":/vantrel-demo/icons");

// An icon made the first time it is drawn or measured (deferredIcon()).
// Once made, it behaves as the icon made then.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return loaded().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().availableSizes(mode, state);
    }

    bool isNull() override { return loaded().isNull(); }

    // Written to a stream as the icon made (a drag's data, say), so that
    // the icon read back is that icon: its engine's key, then its data.
    QString key() const override { return streamed(QDataStream::Qt_DefaultCompiledVersion).first; }

    bool write(QDataStream &out) const override
    {
        const QByteArray data = streamed(out.version()).second;
        return out.writeRawData(data.constData(), int(data.size())) == data.size();
    }

    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon &loaded()
    {
        if (m_make) {
            m_icon = m_make();
            m_make = nullptr;
        }
        return m_icon;
    }

    QPair<QString, QByteArray> streamed(int version) const
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(version);
            out << const_cast<DeferredIconEngine *>(this)->loaded();
        }
        QDataStream in(bytes);
        in.setVersion(version);
        QString key;
        in >> key;
        return { key, bytes.mid(in.device()->pos()) };
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};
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
    QString file = ownIcons + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QFileInfo::exists(file))
        file = ownIcons + QStringLiteral("/help-about.png");
    // Read when first drawn: an icon that only sits in a menu is never read.
    // QIcon(file) reads the image at once, and its reader, told neither the
    // format nor to keep to it, asks every image plug-in installed (loading
    // them, libjpeg with them) whether it reads the file before it falls
    // back to Qt's own PNG reader. The files are PNG, so the reader is told
    // that and nothing else; the icon made from the image is what QIcon(file)
    // makes too.
    return deferredIcon([file] {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    });
}

QIcon VantrelDemo::deferredIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}
