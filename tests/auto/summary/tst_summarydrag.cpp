// Covers a real summary drag and drop on an X server, driven by X input events from xdotool.
#include "pointerscript.h"
#include "summary.h"

#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <functional>

using VantrelInterface::Summary;

namespace
{
// Notes the events the test waits for.
class EventWatch : public QObject
{
public:
    // Installed on both summaries and always returns false, so it only looks on and the widgets
    // still handle the events themselves.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressedOn = watched;
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            dragOver = watched;
            // Drag enter and drag move events both derive from QDropEvent, which makes the cast
            // valid. The position is local to the watched widget, so it is meaningful only
            // together with dragOver.
            dragPosition = static_cast<QDropEvent *>(event)->position();
            break;
        default:
            break;
        }
        return false;
    }

    QObject *pressedOn = nullptr;
    QObject *dragOver = nullptr;
    QPointF dragPosition;
};

QStringList moveTo(QPoint global)
{
    return { QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()) };
}
}

class tst_SummaryDrag : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dragOntoSummary_data();
    void dragOntoSummary();

private:
    QString m_xdotool;
};

void tst_SummaryDrag::initTestCase()
{
    // The offscreen platform has no X server for xdotool to act on. A failure here keeps the rows
    // from running at all.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_xdotool = QStringLiteral(VANTREL_TEST_XDOTOOL);
}

void tst_SummaryDrag::dragOntoSummary_data()
{
    QTest::addColumn<bool>("ontoItself");
    // With targets 120 high, 0.75 gives y = 90 and 0.2 gives y = 24, on either side of the middle
    // at 60.
    QTest::addColumn<qreal>("dropAtHeight"); // fraction of the target's height
    QTest::addColumn<int>("alignment");

    QTest::newRow("lower half of the other") << false << 0.75 << int(Qt::AlignBottom);
    QTest::newRow("upper half of itself") << true << 0.2 << int(Qt::AlignTop);
}

void tst_SummaryDrag::dragOntoSummary()
{
    QFETCH(bool, ontoItself);
    QFETCH(qreal, dropAtHeight);
    QFETCH(int, alignment);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new Summary(&window);
    auto *second = new Summary(&window);
    for (Summary *summary : { first, second }) {
        summary->setFixedSize(240, 120);
        summary->setAutoFillBackground(true);
        layout->addWidget(summary);
    }
    first->setPalette(QPalette(Qt::darkCyan));
    second->setPalette(QPalette(Qt::darkYellow));
    window.move(40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // xdotool counts device pixels and Qt logical ones. The two agree only at a ratio of 1, and
    // the pointer checks below compare them directly.
    QCOMPARE(window.devicePixelRatio(), 1.0);

    EventWatch watch;
    first->installEventFilter(&watch);
    second->installEventFilter(&watch);
    Summary *source = first;
    Summary *target = ontoItself ? first : second;
    QSignalSpy dropped(target, &Summary::summaryWidgetDropped);
    QSignalSpy sourceDropped(source, &Summary::summaryWidgetDropped);

    const QPoint start = source->mapToGlobal(QPoint(source->width() / 2, source->height() / 2));
    const QPoint end = target->mapToGlobal(QPoint(target->width() / 2, int(target->height() * dropAtHeight)));
    // The inner lambda copies the point, because the script calls it long after the loop variable
    // it was made from is gone.
    auto pointerAt = [](QPoint p) { return [p] { return QCursor::pos() == p; }; };

    QList<PointerScript::Step> steps;
    steps.append({ QStringLiteral("move to the source"), moveTo(start), pointerAt(start) });
    steps.append({ QStringLiteral("press"), { QStringLiteral("mousedown"), QStringLiteral("1") },
        [&] { return watch.pressedOn == source; } });
    // Small moves: the drag starts once the pointer is more than 4 pixels away.
    for (int dy : { 2, 4, 6, 8 }) {
        const QPoint p = start + QPoint(0, dy);
        steps.append({ QStringLiteral("nudge"), moveTo(p), pointerAt(p) });
    }
    // No command is sent in this step; it only holds the script back until the drag object exists.
    steps.append({ QStringLiteral("wait for the drag"), {},
        [&] { return source->findChild<QDrag *>(QStringLiteral("SummaryWidgetDrag")) != nullptr; } });
    const QPoint from = start + QPoint(0, 8);
    for (int i = 1; i <= 6; ++i) {
        // The sixth step lands exactly on the end point. Dropping on itself, the pointer goes from
        // y = 68 to 24: the first step adds -44 / 6, rounded to -7, and the last the full -44.
        const QPoint p = from + (end - from) * i / 6;
        steps.append({ QStringLiteral("move towards the target"), moveTo(p), pointerAt(p) });
    }
    const bool upperHalf = alignment == Qt::AlignTop;
    // Drag events reach the target some time after the pointer has moved. Releasing before one
    // from the right half has arrived could drop at an earlier position.
    steps.append({ QStringLiteral("wait for the drag over the target's half"), {},
        [&] { return watch.dragOver == target && (watch.dragPosition.y() < target->height() / 2) == upperHalf; } });
    steps.append(
        { QStringLiteral("release"), { QStringLiteral("mouseup"), QStringLiteral("1") }, [] { return true; } });

    PointerScript script(m_xdotool, steps);
    script.start();
    // The release and the signal it causes are separate events, so both are awaited. A failed
    // script ends the wait at once instead of using up the 30 seconds.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (script.isFinished() && !dropped.isEmpty()) || script.hasFailed(), qPrintable(script.report()), 30000);
    QVERIFY2(!script.hasFailed(), qPrintable(script.report()));

    QCOMPARE(dropped.count(), 1);
    const QList<QVariant> arguments = dropped.takeFirst();
    QCOMPARE(arguments.at(0).value<QWidget *>(), target);
    // The drag began in this same process, so the drop can name its source.
    QCOMPARE(arguments.at(1).value<QObject *>(), source);
    QCOMPARE(arguments.at(2).toInt(), alignment);
    // When a summary is dropped on itself both spies watch the same object, and the second one has
    // rightly counted the drop.
    if (!ontoItself)
        QCOMPARE(sourceDropped.count(), 0);
}

QTEST_MAIN(tst_SummaryDrag)
#include "tst_summarydrag.moc"
