// Covers Summary on the offscreen platform: defaults, meta-object and virtual layout, the header, drag start and drops.
#include "summary.h"

#include <QtCore/QDir>
#include <QtCore/QMetaMethod>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProxyStyle>

#include <cstring>
#include <memory>

using VantrelInterface::Summary;

namespace
{
const QString summaryFormat = QStringLiteral("application/x-vantrel-summary");
// The one name the private theme can resolve: initTestCase() uses it as the picture's file name
// and the header tests pass it to createHeader().
const QString knownIcon = QStringLiteral("vantrel-test-icon");

// Records what reaches the virtual updateSummary().
class RecordingSummary : public Summary
{
public:
    using Summary::Summary;
    // Keeps the argument of each call in order, so a test can tell both how often the virtual was
    // reached and with which value.
    void updateSummary(bool force) override { updates.append(force); }
    QList<bool> updates;
};

// A style whose tool-bar icons have the given size.
class IconSizeStyle : public QProxyStyle
{
public:
    explicit IconSizeStyle(int size)
        : QProxyStyle(QStringLiteral("fusion"))
        , m_size(size)
    { }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // Everything but the tool-bar icon size is passed on to Fusion, so two instances with
        // different sizes differ in nothing else that could influence a header.
        return metric == PM_ToolBarIconSize ? m_size : QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_size;
};

// The first virtual operation a class adds after all of QWidget's.
struct FirstAfterQWidget : QWidget
{
    // With no other new virtual in the class, the slot of probe() comes straight after QWidget's
    // last one. That is where the first virtual added by Summary has to be too.
    virtual void probe() { }
};

// Byte offset in the virtual table of a virtual member function (Itanium C++ ABI
// on x86: the pointer's first word is 1 + the offset).
template<typename F> std::ptrdiff_t vtableOffset(F function)
{
    // A member pointer is two words here, the function or table offset and the adjustment of this.
    // Any other size would make the copy below overrun or half fill the array, so it stops the
    // build instead.
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "unexpected member pointer layout");
    std::ptrdiff_t words[2];
    std::memcpy(words, &function, sizeof function);
    // An offset of 0 is stored as 1, which sets it apart from a null pointer. With 8-byte slots
    // the fourth slot has offset 24 and is stored as 25, and 25 - 1 gives 24 back.
    return words[0] - 1;
}

// Delivers the event synchronously, so its effects are there on return. The button argument is the
// one that changed and buttons is the set held down, so a move passes Qt::NoButton for the first.
// The position is local to the widget and the global one is derived from it.
void sendMouse(QWidget *widget, QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons buttons,
    bool *accepted = nullptr)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    if (accepted)
        *accepted = event.isAccepted();
}

// Presses the left button at the centre and moves 10 pixels right: a drag
// that returns at once on the offscreen platform and stays (until the event
// loop runs again) as the summary's child.
QDrag *startDrag(Summary *summary)
{
    // A summary of 120 by 60 is pressed at (60, 30) and the pointer then moves to (70, 30). Ten
    // pixels are well past the threshold that dragThreshold() pins down.
    const QPointF centre = QRectF(summary->rect()).center();
    sendMouse(summary, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(summary, QEvent::MouseMove, centre + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
    // The drag is found by its object name, and the result is null when none started. Callers
    // check that before they use it.
    return summary->findChild<QDrag *>(QStringLiteral("SummaryWidgetDrag"));
}

// Relies on the icon being the first layout item, which headerLayout() checks. The header must
// have a layout with at least one item; the result is null if that item is not a label.
QLabel *iconLabelOf(QWidget *header)
{
    return qobject_cast<QLabel *>(header->layout()->itemAt(0)->widget());
}

// SummaryDrag takes the MIME object of a drag that really started, while ForeignSummaryFormat is a
// plain QMimeData carrying the same format. NoFormats is an existing but empty object, NoMimeData
// a null pointer.
enum class Offer { SummaryDrag, ForeignSummaryFormat, Text, Urls, NoFormats, NoMimeData };
}

// Qt Test runs initTestCase() once before the tests and calls each test once per row of its
// _data() function. The tests build their own summaries and share only the icon theme set up at
// the start.
class tst_Summary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void defaults();
    void metaObjectMethods_data();
    void metaObjectMethods();
    void metaObjectClass();
    void virtualTableOrder();
    void updateSummaryByName();

    void headerLayout();
    void headerIconSize_data();
    void headerIconSize();
    void headerUnknownIcon();
    void headerWithoutParent();

    void dragThreshold_data();
    void dragThreshold();
    void dragObject();
    void dragPixmap_data();
    void dragPixmap();
    void dragMimeData();
    void dragMimeDataFormats_data();
    void dragMimeDataFormats();

    void dragEnter_data();
    void dragEnter();
    void dropAlignment_data();
    void dropAlignment();

private:
    // A member rather than a local of initTestCase(), because the directory is deleted with this
    // object and the icon file has to stay readable through all the tests.
    QTemporaryDir m_themeDir;
};

void tst_Summary::initTestCase()
{
    // A private icon theme with one icon, large enough to be scaled down to
    // any tool-bar size the tests ask for.
    QVERIFY2(m_themeDir.isValid(), qPrintable(m_themeDir.errorString()));
    const QString theme = m_themeDir.filePath(QStringLiteral("vantreltest"));
    QVERIFY(QDir().mkpath(theme + QStringLiteral("/128x128/apps")));
    QFile index(theme + QStringLiteral("/index.theme"));
    QVERIFY2(index.open(QIODevice::WriteOnly), qPrintable(index.errorString()));
    // The range of 8 to 512 lets the single 128-pixel picture match whatever size in between is
    // asked for, so no other directory or fallback theme is needed.
    index.write("[Icon Theme]\nName=vantreltest\nDirectories=128x128/apps\n\n"
                "[128x128/apps]\nSize=128\nType=Scalable\nMinSize=8\nMaxSize=512\n");
    index.close();
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(theme + QStringLiteral("/128x128/apps/") + knownIcon + QStringLiteral(".png")));
    // The search path is the directory above the theme, and the theme name is the name of its
    // subdirectory. Both are set only after the index and the picture are on disk, since the
    // lookup reads them from there.
    QIcon::setThemeSearchPaths({ m_themeDir.path() });
    QIcon::setThemeName(QStringLiteral("vantreltest"));
    // Checks the theme by itself first, so that a missing pixmap in a header test is not caused by
    // a broken setup.
    QVERIFY(!QIcon::fromTheme(knownIcon).isNull());
}

void tst_Summary::defaults()
{
    QWidget parent;
    // Child widgets inherit their parent's font. A large, italic, bold and underlined one makes it
    // plain in the comparison below whether the summary sets the system font itself.
    QFont parentFont(QStringLiteral("Serif"), 37);
    parentFont.setItalic(true);
    parentFont.setBold(true);
    parentFont.setUnderline(true);
    parent.setFont(parentFont);

    Summary summary(&parent);
    // The spies are in place before the default operations are called, so the zero counts at the
    // end prove that configChanged() and updateSummary() emit nothing of their own.
    QSignalSpy messages(&summary, &Summary::message);
    QSignalSpy dropped(&summary, &Summary::summaryWidgetDropped);

    QCOMPARE(summary.font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QVERIFY(summary.acceptDrops());
    QCOMPARE(summary.parentWidget(), &parent);
    QCOMPARE(summary.summaryHeight(), 1);
    QCOMPARE(summary.configModules(), QStringList());

    summary.configChanged();
    summary.updateSummary(true);
    summary.updateSummary(false);
    QCOMPARE(summary.summaryHeight(), 1);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(dropped.count(), 0);
}

void tst_Summary::metaObjectMethods_data()
{
    // The index counts from the class's first own method, with signals ahead of slots. An empty
    // parameter name stands for a parameter declared without one.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QList<QByteArray>>("parameterNames");

    QTest::newRow("message") << 0 << int(QMetaMethod::Signal) << QByteArray("message(QString)")
                             << QList<QByteArray> { QByteArray() };
    QTest::newRow("summaryWidgetDropped")
        << 1 << int(QMetaMethod::Signal) << QByteArray("summaryWidgetDropped(QWidget*,QObject*,int)")
        << QList<QByteArray> { QByteArray(), QByteArray(), QByteArray() };
    QTest::newRow("configChanged") << 2 << int(QMetaMethod::Slot) << QByteArray("configChanged()")
                                   << QList<QByteArray>();
    QTest::newRow("updateSummary(bool)") << 3 << int(QMetaMethod::Slot) << QByteArray("updateSummary(bool)")
                                         << QList<QByteArray> { QByteArray("force") };
    // A default argument gives the slot a second meta-object entry without the parameter. That is
    // why one C++ function takes up both index 3 and index 4.
    QTest::newRow("updateSummary()") << 4 << int(QMetaMethod::Slot) << QByteArray("updateSummary()")
                                     << QList<QByteArray>();
}

void tst_Summary::metaObjectMethods()
{
    QFETCH(int, index);
    QFETCH(int, type);
    QFETCH(QByteArray, signature);
    QFETCH(QList<QByteArray>, parameterNames);

    const QMetaObject &mo = Summary::staticMetaObject;
    // methodCount() includes what QWidget and QObject declare, so the offset is subtracted.
    // Comparing with 5 also catches a method added after the listed ones, which the rows alone
    // would miss.
    QCOMPARE(mo.methodCount() - mo.methodOffset(), 5);
    const QMetaMethod method = mo.method(mo.methodOffset() + index);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(int(method.methodType()), type);
    QCOMPARE(method.access(), QMetaMethod::Public);
    QCOMPARE(method.parameterNames(), parameterNames);
}

void tst_Summary::metaObjectClass()
{
    const QMetaObject &mo = Summary::staticMetaObject;
    QCOMPARE(mo.className(), "VantrelInterface::Summary");
    QCOMPARE(mo.superClass(), &QWidget::staticMetaObject);
    // The counts include inherited entries and the offset is where the class's own would begin, so
    // equal values mean that Summary adds none. The same holds for properties and enumerators
    // below.
    QCOMPARE(mo.classInfoCount(), mo.classInfoOffset());
    QCOMPARE(mo.propertyCount(), mo.propertyOffset());
    QCOMPARE(mo.enumeratorCount(), mo.enumeratorOffset());
    QCOMPARE(mo.constructorCount(), 0);
}

void tst_Summary::virtualTableOrder()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Plug-ins built against this header index these slots directly.
    const std::ptrdiff_t first = vtableOffset(&FirstAfterQWidget::probe);
    // Slots are one pointer wide. On a 64-bit build the four functions are expected at first,
    // first + 8, first + 16 and first + 24, so reordering or inserting a virtual in the header
    // fails here.
    const std::ptrdiff_t slot = sizeof(void *);
    QCOMPARE(vtableOffset(&Summary::summaryHeight), first);
    QCOMPARE(vtableOffset(&Summary::configModules), first + slot);
    QCOMPARE(vtableOffset(&Summary::configChanged), first + 2 * slot);
    QCOMPARE(vtableOffset(&Summary::updateSummary), first + 3 * slot);
#else
    QSKIP("The virtual table layout is only read on the Itanium ABI on x86");
#endif
}

void tst_Summary::updateSummaryByName()
{
    // The recorder has no meta-object of its own, so the calls by name go through Summary's and
    // must still arrive at the override by virtual dispatch.
    RecordingSummary summary;
    // Without an argument the name resolves to the parameterless entry, which supplies the
    // default. This call accounts for the first false in the expected list.
    QVERIFY(QMetaObject::invokeMethod(&summary, "updateSummary"));
    QVERIFY(QMetaObject::invokeMethod(&summary, "updateSummary", Q_ARG(bool, true)));
    QVERIFY(QMetaObject::invokeMethod(&summary, "updateSummary", Q_ARG(bool, false)));
    // The override declares no default argument, and defaults are taken from the static type of
    // the object expression. Only through a Summary reference can the call leave the argument out;
    // it is then recorded as false.
    static_cast<Summary &>(summary).updateSummary();
    QCOMPARE(summary.updates, (QList<bool> { false, true, false, false }));
}

void tst_Summary::headerLayout()
{
    // Held by pointer so that the parent can be destroyed while the summary still exists, which is
    // how the end of the test tells the two possible owners apart.
    auto parent = std::make_unique<QWidget>();
    Summary summary;
    QWidget *header = summary.createHeader(parent.get(), knownIcon, QStringLiteral("Upcoming Events"));
    QVERIFY(header);
    QCOMPARE(header->parentWidget(), parent.get());
    // Nothing of the header is the summary's; its only children are its
    // own keyboard actions.
    QVERIFY(summary.findChildren<QWidget *>().isEmpty());
    QCOMPARE(summary.findChildren<QObject *>().size(), summary.actions().size());
    QVERIFY(header->autoFillBackground());

    auto *layout = qobject_cast<QHBoxLayout *>(header->layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(layout->spacing(), 0);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(layout->stretch(i), 0);
        QCOMPARE(layout->itemAt(i)->alignment(), Qt::Alignment());
    }

    QLabel *icon = iconLabelOf(header);
    QVERIFY(icon);
    QCOMPARE(icon->parentWidget(), header);
    QVERIFY(!icon->pixmap().isNull());
    QVERIFY(icon->acceptDrops());
    // Minimum and maximum both equal to the size hint mean a fixed size: the label can neither
    // stretch with the header nor be squeezed below its picture.
    QCOMPARE(icon->minimumSize(), icon->sizeHint());
    QCOMPARE(icon->maximumSize(), icon->sizeHint());

    auto *heading = qobject_cast<QLabel *>(layout->itemAt(1)->widget());
    QVERIFY(heading);
    QCOMPARE(heading->parentWidget(), header);
    QCOMPARE(heading->text(), QStringLiteral("Upcoming Events"));
    QCOMPARE(heading->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(heading->textFormat(), Qt::AutoText);

    // The height is capped at the smallest one the contents need, so spare vertical space goes to
    // other widgets in the page and not to the header.
    QCOMPARE(header->maximumHeight(), header->minimumSizeHint().height());

    // The header belongs to the parent it was given.
    QPointer<QWidget> guard(header);
    parent.reset();
    QVERIFY(guard.isNull());
}

void tst_Summary::headerIconSize_data()
{
    QTest::addColumn<int>("summaryStyleSize");
    QTest::addColumn<bool>("parentIsSummary");
    QTest::addColumn<int>("expected");

    // A size of 0 in the first column means that the summary gets no style of its own and falls
    // back to the application's. The large rows add 24 so that their result can't be mistaken for
    // that size.
    const int applicationSize = QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    QTest::newRow("application style") << 0 << false << applicationSize;
    QTest::newRow("small summary style") << 16 << false << 16;
    QTest::newRow("large summary style") << applicationSize + 24 << false << applicationSize + 24;
    QTest::newRow("large summary style, summary as parent") << applicationSize + 24 << true << applicationSize + 24;
}

void tst_Summary::headerIconSize()
{
    QFETCH(int, summaryStyleSize);
    QFETCH(bool, parentIsSummary);
    QFETCH(int, expected);

    // The parent's own style must not decide the icon size.
    IconSizeStyle parentStyle(expected + 8);
    QWidget parent;
    parent.setStyle(&parentStyle);
    IconSizeStyle summaryStyle(summaryStyleSize);
    Summary summary;
    if (summaryStyleSize > 0)
        summary.setStyle(&summaryStyle);

    QWidget *header = summary.createHeader(parentIsSummary ? &summary : &parent, knownIcon, QStringLiteral("Mail"));
    QLabel *icon = iconLabelOf(header);
    QVERIFY(icon);
    QCOMPARE(icon->pixmap().size(), QSize(expected, expected));
    QCOMPARE(icon->minimumSize(), QSize(expected, expected));
    QCOMPARE(icon->maximumSize(), QSize(expected, expected));
}

void tst_Summary::headerUnknownIcon()
{
    QWidget parent;
    Summary summary;
    // An icon missing from the theme must not change the structure: the label stays as the first
    // of two items, without a pixmap and fixed at whatever size hint it then has.
    QWidget *header = summary.createHeader(&parent, QStringLiteral("vantrel-no-such-icon"), QStringLiteral("Notes"));
    QCOMPARE(header->layout()->count(), 2);
    QLabel *icon = iconLabelOf(header);
    QVERIFY(icon);
    QVERIFY(icon->pixmap().isNull());
    QCOMPARE(icon->minimumSize(), icon->sizeHint());
    QCOMPARE(icon->maximumSize(), icon->sizeHint());
}

void tst_Summary::headerWithoutParent()
{
    auto summary = std::make_unique<Summary>();
    // With no parent nobody else owns the header, so the test has to delete it. The guard then
    // shows that destroying the summary which made it leaves it alive.
    std::unique_ptr<QWidget> header(summary->createHeader(nullptr, knownIcon, QStringLiteral("Tasks")));
    QVERIFY(header);
    QCOMPARE(header->parent(), nullptr);
    QPointer<QWidget> guard(header.get());
    summary.reset();
    QVERIFY(!guard.isNull());
    QCOMPARE(header->layout()->count(), 2);
}

void tst_Summary::dragThreshold_data()
{
    // The distance is the sum of the horizontal and vertical parts between points rounded to whole
    // pixels, and a drag needs more than 4. Thus 3 right and 2 down counts as 5 and drags,
    // although the straight line is only about 3.6 long.
    QTest::addColumn<QPointF>("pressAt");
    QTest::addColumn<int>("pressButton"); // Qt::NoButton: no press at all
    QTest::addColumn<QPointF>("moveTo");
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("drags");

    const int left = Qt::LeftButton;
    QTest::newRow("4 right") << QPointF(10, 10) << left << QPointF(14, 10) << left << false;
    QTest::newRow("3 right, 2 down") << QPointF(10, 10) << left << QPointF(13, 12) << left << true;
    QTest::newRow("5 up") << QPointF(10, 10) << left << QPointF(10, 5) << left << true;
    QTest::newRow("2 left, 2 up") << QPointF(10, 10) << left << QPointF(8, 8) << left << false;
    QTest::newRow("4.4 right rounds to 4") << QPointF(10, 10) << left << QPointF(14.4, 10) << left << false;
    QTest::newRow("4.5 right rounds to 5") << QPointF(10, 10) << left << QPointF(14.5, 10) << left << true;
    // Each point is rounded before subtracting: 10.5 becomes 11 and 15.4 becomes 15, a distance of
    // 4. Rounding the raw difference of 4.9 would give 5 and start a drag.
    QTest::newRow("press at 10.5 rounds to 11") << QPointF(10.5, 10) << left << QPointF(15.4, 10) << left << false;
    QTest::newRow("right button far") << QPointF(10, 10) << int(Qt::RightButton) << QPointF(90, 40)
                                      << int(Qt::RightButton) << false;
    QTest::newRow("middle button far") << QPointF(10, 10) << int(Qt::MiddleButton) << QPointF(90, 40)
                                       << int(Qt::MiddleButton) << false;
    // The left button only has to be among those held; an exact comparison with Qt::LeftButton
    // would fail this row.
    QTest::newRow("left and right held") << QPointF(10, 10) << left << QPointF(15, 10)
                                         << int(Qt::LeftButton | Qt::RightButton) << true;
    // The start is remembered for whichever button was pressed. From (10, 10) the distance is 2;
    // had the right press been ignored, it would be 22 from the origin and a drag would start.
    QTest::newRow("right press sets the start")
        << QPointF(10, 10) << int(Qt::RightButton) << QPointF(12, 10) << left << false;
    // Before the first press the start is (0, 0), so these two rows measure from the corner: 4 + 0
    // stays, 3 + 2 drags.
    QTest::newRow("no press: 4 from the origin") << QPointF() << int(Qt::NoButton) << QPointF(4, 0) << left << false;
    QTest::newRow("no press: 5 from the origin") << QPointF() << int(Qt::NoButton) << QPointF(3, 2) << left << true;
}

void tst_Summary::dragThreshold()
{
    QFETCH(QPointF, pressAt);
    QFETCH(int, pressButton);
    QFETCH(QPointF, moveTo);
    QFETCH(int, held);
    QFETCH(bool, drags);

    Summary summary;
    summary.resize(100, 50);
    if (pressButton != Qt::NoButton) {
        // Both flags start with the opposite of what an undelivered or unhandled event should
        // leave behind, so the checks can't pass on the initial value.
        bool pressAccepted = true;
        sendMouse(&summary, QEvent::MouseButtonPress, pressAt, Qt::MouseButton(pressButton),
            Qt::MouseButtons(pressButton), &pressAccepted);
        QVERIFY2(!pressAccepted, "the press did not reach QWidget's handler");
    }
    bool moveAccepted = false;
    sendMouse(&summary, QEvent::MouseMove, moveTo, Qt::NoButton, Qt::MouseButtons(held), &moveAccepted);

    const QList<QDrag *> started = summary.findChildren<QDrag *>();
    QCOMPARE(started.count(), drags ? 1 : 0);
    // QWidget's handler ignores the event; it runs exactly when no drag starts.
    QCOMPARE(moveAccepted, drags);
}

void tst_Summary::dragObject()
{
    Summary summary;
    summary.resize(120, 60);
    QDrag *drag = startDrag(&summary);
    QVERIFY(drag);
    QCOMPARE(drag->parent(), &summary);
    QCOMPARE(drag->source(), &summary);
    QCOMPARE(drag->supportedActions(), Qt::MoveAction);
    QCOMPARE(drag->hotSpot(), QDrag(&summary).hotSpot()); // QDrag's own default
    QVERIFY(drag->mimeData());

    // A second drag from the same press point: the press position is kept.
    sendMouse(&summary, QEvent::MouseMove, QPointF(70, 30), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(summary.findChildren<QDrag *>().count(), 2);

    // The finished drags are released once the event loop runs.
    QTRY_COMPARE(summary.findChildren<QDrag *>().count(), 0);
}

void tst_Summary::dragPixmap_data()
{
    QTest::addColumn<QSize>("snapshot");
    QTest::addColumn<QSize>("expected");

    // Only a width above 300 triggers scaling, which then fits the picture into 300 by 300 and
    // keeps its proportions. At 301 by 100 the height is 300 * 100 / 301 = 99.67, cut to 99. At
    // 400 by 1000 the height is the limit, which gives 120 by 300, whereas 200 by 1000 stays as
    // tall as it is.
    QTest::newRow("300 wide stays") << QSize(300, 100) << QSize(300, 100);
    QTest::newRow("301 wide is scaled") << QSize(301, 100) << QSize(300, 99);
    QTest::newRow("400 x 1000") << QSize(400, 1000) << QSize(120, 300);
    QTest::newRow("1000 x 100") << QSize(1000, 100) << QSize(300, 30);
    QTest::newRow("200 x 1000 stays") << QSize(200, 1000) << QSize(200, 1000);
}

void tst_Summary::dragPixmap()
{
    QFETCH(QSize, snapshot);
    QFETCH(QSize, expected);

    Summary summary;
    // A filled white background gives the pixels inside the outline one known colour, whatever
    // palette the platform starts with.
    summary.setAutoFillBackground(true);
    QPalette palette = summary.palette();
    palette.setColor(QPalette::Window, Qt::white);
    summary.setPalette(palette);
    summary.resize(snapshot);
    // Holds only when a logical pixel is one device pixel. It guards the sizes expected below,
    // which are compared with the pixels of the image.
    QCOMPARE(summary.grab().size(), snapshot);

    QDrag *drag = startDrag(&summary);
    QVERIFY(drag);
    const QImage image = drag->pixmap().toImage();
    QCOMPARE(image.size(), expected);

    // A one-pixel outline along the top and left edges; the rectangle is as
    // large as the picture, so its right and bottom lines fall just outside.
    const QRgb outline = qRgb(0, 0, 16);
    const int w = image.width();
    const int h = image.height();
    // For a picture 300 wide the right line would be drawn at x = 300, one past the last column
    // 299. The corners at w - 1 and h - 1 are therefore coloured only as the ends of the top and
    // left lines, and the middles of the right and bottom edges stay white.
    for (const QPoint &p : { QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w / 2, 0), QPoint(0, h / 2) })
        QCOMPARE(image.pixel(p), outline);
    for (const QPoint &p : { QPoint(1, 1), QPoint(w / 2, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1) })
        QCOMPARE(image.pixel(p), qRgb(255, 255, 255));
}

void tst_Summary::dragMimeData()
{
    Summary summary;
    summary.resize(50, 20);
    QDrag *drag = startDrag(&summary);
    QVERIFY(drag);
    QMimeData *mime = drag->mimeData();
    QVERIFY(mime);

    const QMetaObject *mo = mime->metaObject();
    QCOMPARE(mo->className(), "VantrelInterface::SummaryMimeData");
    QCOMPARE(mo->superClass(), &QMimeData::staticMetaObject);
    QCOMPARE(mo->methodCount(), mo->methodOffset());
    QCOMPARE(mo->propertyCount(), mo->propertyOffset());
    QCOMPARE(mo->classInfoCount(), mo->classInfoOffset());

    // The object lists no format and holds no data, yet answers yes for the summary format. That
    // answer can't be derived from its contents, so code which enumerates formats() won't find it.
    QVERIFY(mime->formats().isEmpty());
    QCOMPARE(mime->data(summaryFormat), QByteArray());
    QVERIFY(mime->hasFormat(summaryFormat));

    // Data stored under another format is there, but the object denies it.
    mime->setData(QStringLiteral("text/plain"), QByteArrayLiteral("stored"));
    QVERIFY(!mime->hasFormat(QStringLiteral("text/plain")));
    // hasText() asks the virtual hasFormat(), so the denial of text/plain reaches the convenience
    // functions as well.
    QVERIFY(!mime->hasText());
}

void tst_Summary::dragMimeDataFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("answers");

    // The match is exact. Case, a trailing space and a name one character short each make it fail,
    // though MIME types are usually compared without regard to case.
    QTest::newRow("summary format") << summaryFormat << true;
    QTest::newRow("upper case") << summaryFormat.toUpper() << false;
    QTest::newRow("trailing space") << summaryFormat + QLatin1Char(' ') << false;
    QTest::newRow("prefix") << summaryFormat.chopped(1) << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("other type") << QStringLiteral("text/uri-list") << false;
}

void tst_Summary::dragMimeDataFormats()
{
    QFETCH(QString, format);
    QFETCH(bool, answers);

    Summary summary;
    summary.resize(50, 20);
    QDrag *drag = startDrag(&summary);
    QVERIFY(drag);
    QCOMPARE(drag->mimeData()->hasFormat(format), answers);
}

void tst_Summary::dragEnter_data()
{
    QTest::addColumn<Offer>("offer");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("summary drag") << Offer::SummaryDrag << true;
    QTest::newRow("other program with the summary format") << Offer::ForeignSummaryFormat << true;
    QTest::newRow("text") << Offer::Text << false;
    QTest::newRow("files") << Offer::Urls << false;
    QTest::newRow("no formats") << Offer::NoFormats << false;
    QTest::newRow("no MIME data") << Offer::NoMimeData << false;
}

void tst_Summary::dragEnter()
{
    QFETCH(Offer, offer);
    QFETCH(bool, accepted);

    // Must outlive both events below: the MIME data belongs to a drag that is this summary's
    // child. Sending events directly does not run the event loop, so the finished drag isn't
    // released in between.
    Summary source;
    source.resize(50, 20);
    QMimeData foreign;
    const QMimeData *mime = &foreign;
    switch (offer) {
    case Offer::SummaryDrag: {
        QDrag *drag = startDrag(&source);
        QVERIFY(drag);
        mime = drag->mimeData();
        break;
    }
    case Offer::ForeignSummaryFormat:
        // The payload is empty on purpose, as the decision depends on the name of the format and
        // not on what is stored under it.
        foreign.setData(summaryFormat, QByteArray());
        break;
    case Offer::Text:
        // The format's name as plain text is content, not a format, and must not be enough.
        foreign.setText(QStringLiteral("application/x-vantrel-summary"));
        break;
    case Offer::Urls:
        foreign.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/summary")) });
        break;
    case Offer::NoFormats:
        break;
    case Offer::NoMimeData:
        mime = nullptr;
        break;
    }

    Summary target;
    target.resize(100, 100);
    QSignalSpy dropped(&target, &Summary::summaryWidgetDropped);

    QDragEnterEvent enter(QPoint(20, 70), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Sets an action that differs from the proposed copy, so the check after delivery can tell
    // whether the handler took the proposal or left the action as it was.
    enter.setDropAction(Qt::MoveAction);
    QCOMPARE(enter.proposedAction(), Qt::CopyAction);
    QApplication::sendEvent(&target, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    // Accepting takes the proposed action, not the one set before.
    QCOMPARE(enter.dropAction(), accepted ? Qt::CopyAction : Qt::MoveAction);

    // A drop follows only an accepted enter; events sent here carry no source.
    QDropEvent drop(QPointF(20, 70), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    QCOMPARE(dropped.count(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(dropped.at(0).at(0).value<QWidget *>(), &target);
        QCOMPARE(dropped.at(0).at(1).value<QObject *>(), nullptr);
        // The drop is at y = 70 in a target 100 high, which is the lower half.
        QCOMPARE(dropped.at(0).at(2).toInt(), int(Qt::AlignBottom));
    }
}

void tst_Summary::dropAlignment_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<int>("alignment");

    const int top = Qt::AlignTop;
    const int bottom = Qt::AlignBottom;
    // The boundary is the height halved as an integer, and y is compared without rounding. For 101
    // it is 50, so 50.2 is already the bottom although the true middle is 50.5. For 100, 49.6
    // stays at the top where rounding to 50 would put it at the bottom.
    QTest::newRow("101 high, y 49.9") << 101 << QPointF(10, 49.9) << top;
    QTest::newRow("101 high, y 50.0") << 101 << QPointF(10, 50.0) << bottom;
    QTest::newRow("101 high, y 50.2") << 101 << QPointF(10, 50.2) << bottom;
    QTest::newRow("100 high, y 49.6") << 100 << QPointF(10, 49.6) << top;
    QTest::newRow("100 high, y 49.9") << 100 << QPointF(10, 49.9) << top;
    QTest::newRow("100 high, y 50.0") << 100 << QPointF(10, 50.0) << bottom;
    QTest::newRow("x outside plays no part") << 100 << QPointF(-500, 10) << top;
    // Half of 1 is 0 in integers and 0 is not less than 0, so a summary of the default height
    // reports the bottom.
    QTest::newRow("1 high, y 0") << 1 << QPointF(0, 0) << bottom;
}

void tst_Summary::dropAlignment()
{
    QFETCH(int, height);
    QFETCH(QPointF, position);
    QFETCH(int, alignment);

    Summary target;
    target.resize(100, height);
    // A minimum size could overrule resize(), and the boundary would then move away from the one
    // the row was written for.
    QCOMPARE(target.height(), height);
    QSignalSpy dropped(&target, &Summary::summaryWidgetDropped);

    QMimeData mime;
    mime.setData(summaryFormat, QByteArray());
    // The position is rounded here, so 49.9 arrives as 50. That does no harm, since only the drop
    // event's own position decides the alignment.
    QDragEnterEvent enter(position.toPoint(), Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());

    QDropEvent drop(position, Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::LinkAction);
    QApplication::sendEvent(&target, &drop);

    QCOMPARE(dropped.count(), 1);
    const QList<QVariant> arguments = dropped.takeFirst();
    QCOMPARE(arguments.at(0).value<QWidget *>(), &target);
    QCOMPARE(arguments.at(1).value<QObject *>(), nullptr);
    QCOMPARE(arguments.at(2).toInt(), alignment);
    // The drop handler leaves acceptance and action alone.
    QVERIFY(!drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::LinkAction);
}

QTEST_MAIN(tst_Summary)
#include "tst_summary.moc"
