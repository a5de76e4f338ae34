// Covers reaching summaries by keyboard: moving them up and down, Return on their buttons, their accessible names.
#include "summary.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using VantrelInterface::Summary;

namespace
{
// One emission of summaryWidgetDropped, with the summary that emitted it.
struct Drop
{
    QObject *emitter;
    QWidget *target;
    QObject *source;
    int alignment;
};

// An overview page as a shell lays it out: columns of summaries, each
// summary with a button that takes the focus. Column 0 holds a, b, hidden,
// c from the top; column 1 holds d and e; column 2 is empty. Spacing
// separates the columns. They are on a page of the window, which a shell
// may hide while it shows something else.
class Overview : public QWidget
{
public:
    Overview()
        : page(new QWidget(this))
    {
        (new QVBoxLayout(this))->addWidget(page);
        auto *columns = new QHBoxLayout(page);
        auto *left = new QVBoxLayout;
        auto *right = new QVBoxLayout;
        columns->addLayout(left);
        columns->addSpacing(18);
        columns->addLayout(right);
        columns->addSpacing(18);
        columns->addLayout(new QVBoxLayout);
        for (const char *name : { "a", "b", "hidden", "c", "d", "e" }) {
            auto *summary = new Summary(page);
            summary->setObjectName(QLatin1String(name));
            auto *layout = new QVBoxLayout(summary);
            auto *button = new QToolButton(summary);
            button->setText(QStringLiteral("Open"));
            layout->addWidget(button);
            (qstrlen(name) == 1 && name[0] >= 'd' ? right : left)->addWidget(summary);
            QObject::connect(summary, &Summary::summaryWidgetDropped, summary,
                [this, summary](QWidget *target, QObject *source, int alignment) {
                    drops.append(Drop { summary, target, source, alignment });
                });
        }
        findChild<Summary *>(QStringLiteral("hidden"))->hide();
    }

    Summary *summary(const QString &name) const { return findChild<Summary *>(name); }

    // What a shell does with a drop: takes the summary out and places it
    // anew, at \a row of \a column.
    void place(const QString &name, int column, int row)
    {
        Summary *moved = summary(name);
        QLayout *columns = page->layout();
        for (int i = 0; i < columns->count(); ++i) {
            if (auto *inner = qobject_cast<QBoxLayout *>(columns->itemAt(i)->layout()))
                inner->removeWidget(moved);
        }
        int index = 0;
        for (int i = 0; i < columns->count(); ++i) {
            auto *inner = qobject_cast<QBoxLayout *>(columns->itemAt(i)->layout());
            if (inner && index++ == column)
                inner->insertWidget(row, moved);
        }
    }

    QWidget *page;
    QList<Drop> drops;
};
}

class tst_SummaryKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void moveByKeyboard_data();
    void moveByKeyboard();
    void tabFollowsTheScreen_data();
    void tabFollowsTheScreen();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void accessibleNames();

private:
    std::unique_ptr<Overview> m_overview;
};

void tst_SummaryKeyboard::init()
{
    m_overview = std::make_unique<Overview>();
    m_overview->show();
    m_overview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_overview.get()));
}

void tst_SummaryKeyboard::cleanup()
{
    m_overview.reset();
}

void tst_SummaryKeyboard::moveByKeyboard_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target"); // empty: nothing is emitted
    QTest::addColumn<int>("alignment");

    QTest::newRow("up onto the one above") << "b" << int(Qt::Key_Up) << "a" << int(Qt::AlignTop);
    QTest::newRow("down skips a hidden summary") << "b" << int(Qt::Key_Down) << "c" << int(Qt::AlignBottom);
    QTest::newRow("up skips a hidden summary") << "c" << int(Qt::Key_Up) << "b" << int(Qt::AlignTop);
    QTest::newRow("up at the top") << "a" << int(Qt::Key_Up) << "" << 0;
    QTest::newRow("down at the bottom") << "c" << int(Qt::Key_Down) << "" << 0;
    QTest::newRow("up stays in its column") << "d" << int(Qt::Key_Up) << "" << 0;
    QTest::newRow("right, first row") << "a" << int(Qt::Key_Right) << "d" << int(Qt::AlignTop);
    QTest::newRow("right, same row") << "b" << int(Qt::Key_Right) << "e" << int(Qt::AlignTop);
    QTest::newRow("right, below a shorter column") << "c" << int(Qt::Key_Right) << "e" << int(Qt::AlignBottom);
    QTest::newRow("left, same row") << "e" << int(Qt::Key_Left) << "b" << int(Qt::AlignTop);
    QTest::newRow("left from the first column") << "a" << int(Qt::Key_Left) << "" << 0;
    QTest::newRow("right into an empty column") << "d" << int(Qt::Key_Right) << "" << 0;
}

// The keys make the neighbour emit what a drop on it would: the shell moves
// the summary with the code that handles drops.
void tst_SummaryKeyboard::moveByKeyboard()
{
    QFETCH(QString, moved);
    QFETCH(int, key);
    QFETCH(QString, target);
    QFETCH(int, alignment);

    Summary *summary = m_overview->summary(moved);
    auto *button = summary->findChild<QToolButton *>();
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());

    QTest::keyClick(button, Qt::Key(key), Qt::AltModifier | Qt::ShiftModifier);
    if (target.isEmpty()) {
        QVERIFY(m_overview->drops.isEmpty());
        return;
    }
    QCOMPARE(m_overview->drops.size(), 1);
    const Drop drop = m_overview->drops.first();
    QCOMPARE(drop.emitter, m_overview->summary(target));
    QCOMPARE(drop.target, m_overview->summary(target));
    QCOMPARE(drop.source, summary);
    QCOMPARE(drop.alignment, alignment);

    // Without the modifiers the arrows stay the focus's.
    QTest::keyClick(button, Qt::Key(key));
    QCOMPARE(m_overview->drops.size(), 1);
}

void tst_SummaryKeyboard::tabFollowsTheScreen_data()
{
    QTest::addColumn<QString>("moved"); // empty: nothing moves
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("whileHidden"); // moved while the page is not shown
    QTest::addColumn<QString>("visits"); // the summaries Tab visits from the first

    QTest::newRow("as made") << "" << 0 << 0 << false << "a b c d e";
    QTest::newRow("down its column") << "a" << 0 << 1 << false << "b a c d e";
    QTest::newRow("to the top of the first column") << "d" << 0 << 0 << false << "d a b c e";
    QTest::newRow("to the other column") << "a" << 1 << 1 << false << "b c d a e";
    QTest::newRow("to an empty column") << "b" << 2 << 0 << false << "a c d e b";
    QTest::newRow("while the page is hidden") << "c" << 0 << 0 << true << "c a b d e";
}

// After a shell has placed a summary anew, Tab goes through the summaries in
// the order they are shown, not the order they were made in.
void tst_SummaryKeyboard::tabFollowsTheScreen()
{
    QFETCH(QString, moved);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, whileHidden);
    QFETCH(QString, visits);
    const QStringList order = visits.split(QLatin1Char(' '));

    if (whileHidden)
        m_overview->page->hide();
    if (!moved.isEmpty())
        m_overview->place(moved, column, row);
    // The shell's layouts settle in the event loop.
    QCoreApplication::processEvents();
    if (whileHidden)
        m_overview->page->show();

    auto *first = m_overview->summary(order.first())->findChild<QToolButton *>();
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QStringList visited { order.first() };
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        visited.append(focused->parentWidget()->objectName());
    }
    QCOMPARE(visited, order);
}

void tst_SummaryKeyboard::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("pressed");

    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space, the button's own") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("a letter") << int(Qt::Key_X) << int(Qt::NoModifier) << false;
}

void tst_SummaryKeyboard::returnPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, pressed);

    auto *button = m_overview->summary(QStringLiteral("b"))->findChild<QToolButton *>();
    QSignalSpy clicked(button, &QToolButton::clicked);
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (pressed) {
        QTRY_COMPARE(clicked.size(), 1);
    } else {
        // animateClick() would click within a tenth of a second.
        QVERIFY(!QTest::qWaitFor([&clicked] { return clicked.size() > 0; }, 300));
    }
}

// What a screen reader hears, through Qt's accessibility interfaces.
void tst_SummaryKeyboard::accessibleNames()
{
    Summary *summary = m_overview->summary(QStringLiteral("a"));
    QWidget *header = summary->createHeader(summary, QStringLiteral("view-calendar"), QStringLiteral("Agenda"));

    QAccessibleInterface *summaryAccess = QAccessible::queryAccessibleInterface(summary);
    QVERIFY(summaryAccess);
    QCOMPARE(summaryAccess->text(QAccessible::Name), QStringLiteral("Agenda"));
    QVERIFY(summaryAccess->text(QAccessible::Description).contains(QStringLiteral("Alt+Shift+Up")));
    QVERIFY(summaryAccess->text(QAccessible::Description).contains(QStringLiteral("Alt+Shift+Left")));
    QAccessibleInterface *headerAccess = QAccessible::queryAccessibleInterface(header);
    QVERIFY(headerAccess);
    QCOMPARE(headerAccess->text(QAccessible::Name), QStringLiteral("Agenda"));
    QVERIFY(!headerAccess->text(QAccessible::Description).isEmpty());
    // The header's image is named for the summary, not for its theme icon.
    const auto imageName = [](QWidget *header) {
        QAccessibleInterface *image = QAccessible::queryAccessibleInterface(header->findChildren<QLabel *>().first());
        return image ? image->text(QAccessible::Name) : QString();
    };
    QCOMPARE(imageName(header), QStringLiteral("Agenda"));

    // A summary that names itself keeps its name; a later header does not take it.
    Summary *named = m_overview->summary(QStringLiteral("b"));
    named->setAccessibleName(QStringLiteral("Tasks due today"));
    QWidget *namedHeader = named->createHeader(named, QStringLiteral("view-task"), QStringLiteral("Tasks"));
    QCOMPARE(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name), QStringLiteral("Tasks due today"));
    QCOMPARE(imageName(namedHeader), QStringLiteral("Tasks due today"));
    summary->createHeader(summary, QStringLiteral("view-task"), QStringLiteral("Second heading"));
    QCOMPARE(summaryAccess->text(QAccessible::Name), QStringLiteral("Agenda"));

    // The moving actions are there for a shell's menus and for assistive tools.
    QStringList actions;
    for (QAction *action : summary->actions())
        actions.append(action->objectName() + QLatin1Char('=') + action->shortcut().toString());
    QCOMPARE(actions,
        (QStringList { QStringLiteral("moveSummaryUp=Alt+Shift+Up"), QStringLiteral("moveSummaryDown=Alt+Shift+Down"),
            QStringLiteral("moveSummaryLeft=Alt+Shift+Left"), QStringLiteral("moveSummaryRight=Alt+Shift+Right") }));
}

QTEST_MAIN(tst_SummaryKeyboard)
#include "tst_summarykeyboard.moc"
