// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-demo-draw-icons OUTDIR: draws the demo's own icons, the ones it
// shows where the icon theme has none, as 64 x 64 PNG files into OUTDIR.
// Run by the build: the programs find them in their resources and never draw
// an icon at their start.
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstdio>

namespace
{
// Paints a fixed list of icons with QPainter and saves each one as a PNG file. For every name in
// drawnNames, main() makes a fresh transparent image and passes its painter to drawIcon(), which
// compares the name branch by branch, draws in fixed 64 x 64 coordinates and returns at the match.
// Many branches start with drawBadge() for a coloured background and then set a pen from outline()
// for the white sign. A new icon needs both a branch in drawIcon() and an entry in drawnNames.
QPen outline(const QColor &colour, qreal width = 4.0)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fills a rounded square from 4 to 60 on both axes, leaving a 4 pixel margin. It leaves the
// painter without a pen and with the badge's colour as brush, so a caller sets its own pen before
// drawing lines, and its own brush before filling a shape in another colour.
void drawBadge(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
}

// Draws icon \a name on a 64 x 64 image. Returns false for names it does not know.
bool drawIcon(const QString &name, QPainter &p)
{
    const QColor white(Qt::white);
    if (name == QLatin1String("accessories-text-editor")) {
        p.setPen(outline(QColor(0xb0, 0x8d, 0x00), 2));
        p.setBrush(QColor(0xff, 0xe0, 0x66));
        QPainterPath sheet;
        sheet.moveTo(12, 6);
        sheet.lineTo(42, 6);
        // The slanted edge from (42, 6) to (54, 18) cuts off the sheet's top right corner.
        sheet.lineTo(54, 18);
        sheet.lineTo(54, 58);
        sheet.lineTo(12, 58);
        sheet.closeSubpath();
        p.drawPath(sheet);
        p.setPen(outline(QColor(0x8a, 0x6d, 0x00), 3));
        // Four text lines, at y = 24, 32, 40 and 48.
        for (int y = 24; y <= 48; y += 8)
            p.drawLine(20, y, 46, y);
        return true;
    }
    // Names joined by || share one picture, which main() saves once under each name.
    if (name == QLatin1String("x-office-calendar") || name == QLatin1String("appointment-new")) {
        p.setPen(outline(QColor(0x77, 0x77, 0x77), 2));
        p.setBrush(white);
        p.drawRoundedRect(QRectF(8, 10, 48, 46), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd9, 0x3b, 0x3b));
        // Painted over the page's top 14 pixels with the same corner radius, so the red band
        // follows the page's rounded top.
        p.drawRoundedRect(QRectF(8, 10, 48, 14), 6, 6);
        p.setBrush(QColor(0x55, 0x55, 0x55));
        // Three rows of four dots: columns start at x = 15, 25, 35 and 45, rows at y = 30, 38 and
        // 46. The last dot ends at (50, 51), inside the page's edge at 56.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col)
                p.drawEllipse(QRectF(15 + col * 10, 30 + row * 8, 5, 5));
        }
        return true;
    }
    if (name == QLatin1String("task-due")) {
        drawBadge(p, QColor(0x2e, 0x8b, 0x57));
        p.setPen(outline(white, 7));
        p.drawPolyline(QPolygonF({ QPointF(18, 33), QPointF(28, 43), QPointF(47, 21) }));
        return true;
    }
    if (name == QLatin1String("user-home") || name == QLatin1String("go-home")) {
        p.setPen(outline(QColor(0x35, 0x5e, 0x9c), 3));
        p.setBrush(QColor(0x72, 0x9f, 0xcf));
        p.drawPolygon(QPolygonF({ QPointF(32, 8), QPointF(58, 32), QPointF(50, 32), QPointF(50, 56), QPointF(14, 56),
            QPointF(14, 32), QPointF(6, 32) }));
        // Only the brush changes, so the door keeps the house's blue outline.
        p.setBrush(white);
        p.drawRect(QRectF(27, 40, 10, 16));
        return true;
    }
    if (name == QLatin1String("document-new") || name == QLatin1String("list-add")) {
        drawBadge(p, QColor(0x3a, 0x7b, 0xd5));
        p.setPen(outline(white, 7));
        p.drawLine(32, 18, 32, 46);
        p.drawLine(18, 32, 46, 32);
        return true;
    }
    if (name == QLatin1String("edit-delete") || name == QLatin1String("list-remove")) {
        drawBadge(p, QColor(0xc0, 0x39, 0x2b));
        p.setPen(outline(white, 7));
        p.drawLine(21, 21, 43, 43);
        p.drawLine(43, 21, 21, 43);
        return true;
    }
    if (name == QLatin1String("edit-clear-all")) {
        drawBadge(p, QColor(0x7f, 0x8c, 0x8d));
        p.setPen(outline(white, 5));
        for (int y = 20; y <= 44; y += 12)
            p.drawLine(18, y, 46, y);
        return true;
    }
    if (name == QLatin1String("view-refresh")) {
        drawBadge(p, QColor(0x16, 0xa0, 0x85));
        p.setPen(outline(white, 6));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
        // from 60 to 330 degrees and leaves its gap on the right; the triangle below sits on the
        // arc's start as the arrow head.
        p.drawArc(QRectF(17, 17, 30, 30), 60 * 16, 270 * 16);
        p.setBrush(white);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({ QPointF(38, 10), QPointF(50, 20), QPointF(36, 26) }));
        return true;
    }
    if (name == QLatin1String("application-exit")) {
        drawBadge(p, QColor(0x6c, 0x6c, 0x6c));
        p.setPen(outline(white, 6));
        p.setBrush(Qt::NoBrush);
        // Starts at 120 degrees and spans 300, ending at 60, so a gap of 60 degrees is left at the
        // top, centred on 90. The vertical line passes through it to form the power sign.
        p.drawArc(QRectF(18, 18, 28, 28), 120 * 16, 300 * 16);
        p.drawLine(32, 13, 32, 31);
        return true;
    }
    if (name == QLatin1String("go-previous") || name == QLatin1String("go-next") || name == QLatin1String("go-top")) {
        drawBadge(p, QColor(0x55, 0x6b, 0x8d));
        p.setPen(outline(white, 7));
        // The three arrows share badge and pen and differ only in their points; the last branch is
        // go-top.
        if (name == QLatin1String("go-previous"))
            p.drawPolyline(QPolygonF({ QPointF(38, 18), QPointF(24, 32), QPointF(38, 46) }));
        else if (name == QLatin1String("go-next"))
            p.drawPolyline(QPolygonF({ QPointF(26, 18), QPointF(40, 32), QPointF(26, 46) }));
        else
            p.drawPolyline(QPolygonF({ QPointF(18, 38), QPointF(32, 24), QPointF(46, 38) }));
        return true;
    }
    if (name == QLatin1String("go-jump-today")) {
        drawBadge(p, QColor(0xd9, 0x3b, 0x3b));
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawEllipse(QRectF(22, 22, 20, 20));
        return true;
    }
    if (name == QLatin1String("help-about") || name == QLatin1String("dialog-warning")) {
        const bool warning = name == QLatin1String("dialog-warning");
        drawBadge(p, warning ? QColor(0xe6, 0x7e, 0x22) : QColor(0x34, 0x98, 0xdb));
        p.setPen(outline(white, 7));
        if (warning) {
            p.drawLine(32, 16, 32, 36);
            // With the round cap from outline(), a single point becomes a round dot as wide as the
            // pen, 7 pixels. It is the dot of the exclamation mark here and of the "i" in the
            // other branch.
            p.drawPoint(32, 47);
        } else {
            p.drawPoint(32, 17);
            p.drawLine(32, 28, 32, 47);
        }
        return true;
    }
    return false;
}

// Listed in CMakeLists.txt too, as the files the build makes.
const char *const drawnNames[] = { "accessories-text-editor", "x-office-calendar", "appointment-new", "task-due",
    "user-home", "go-home", "document-new", "list-add", "edit-delete", "list-remove", "edit-clear-all", "view-refresh",
    "application-exit", "go-previous", "go-next", "go-top", "go-jump-today", "help-about", "dialog-warning" };

}

// Returns 2 for a wrong number of arguments, 1 when the folder or a file cannot be written, and 0
// once every icon is saved.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrel-demo-draw-icons OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // mkpath() also makes missing parent folders and succeeds when the folder exists already, so
    // the program can be run again on the same one.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "vantrel-demo-draw-icons: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const char *name : drawnNames) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before anything is drawn.
        image.fill(Qt::transparent);
        // One painter per icon, so no pen or brush carries over from the icon before.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawIcon(QLatin1String(name), painter);
        // Drawing is ended before the image is saved.
        painter.end();
        const QString file = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
        // The first failure ends the run; files written before it stay in the folder.
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "vantrel-demo-draw-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
