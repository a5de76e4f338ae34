// Covers reaching summaries by keyboard: moving them up and down, Return on their buttons, their accessible names.
#include "summary.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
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

// An overview page as a shell lays it out: two columns of summaries, each
// summary with a button that takes the focus. Column 0 holds a, b, hidden,
// c from the top; column 1 holds d alone.
class Overview : public QWidget
{
public:
    Overview()
    {
        auto *columns = new QHBoxLayout(this);
        auto *left = new QVBoxLayout;
        auto *right = new QVBoxLayout;
        columns->addLayout(left);
        columns->addLayout(right);
        for (const char *name : { "a", "b", "hidden", "c", "d" }) {
            auto *summary = new Summary(this);
            summary->setObjectName(QLatin1String(name));
            auto *layout = new QVBoxLayout(summary);
            auto *button = new QToolButton(summary);
            button->setText(QStringLiteral("Open"));
            layout->addWidget(button);
            (qstrcmp(name, "d") == 0 ? right : left)->addWidget(summary);
            QObject::connect(summary, &Summary::summaryWidgetDropped, summary,
                [this, summary](QWidget *target, QObject *source, int alignment) {
                    drops.append(Drop { summary, target, source, alignment });
                });
        }
        findChild<Summary *>(QStringLiteral("hidden"))->hide();
    }

    Summary *summary(const QString &name) const { return findChild<Summary *>(name); }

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
    QTest::newRow("alone in its column") << "d" << int(Qt::Key_Up) << "" << 0;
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
    QAccessibleInterface *headerAccess = QAccessible::queryAccessibleInterface(header);
    QVERIFY(headerAccess);
    QCOMPARE(headerAccess->text(QAccessible::Name), QStringLiteral("Agenda"));
    QVERIFY(!headerAccess->text(QAccessible::Description).isEmpty());

    // A summary that names itself keeps its name; a later header does not take it.
    Summary *named = m_overview->summary(QStringLiteral("b"));
    named->setAccessibleName(QStringLiteral("Tasks due today"));
    named->createHeader(named, QStringLiteral("view-task"), QStringLiteral("Tasks"));
    QCOMPARE(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name), QStringLiteral("Tasks due today"));
    summary->createHeader(summary, QStringLiteral("view-task"), QStringLiteral("Second heading"));
    QCOMPARE(summaryAccess->text(QAccessible::Name), QStringLiteral("Agenda"));

    // The moving actions are there for a shell's menus and for assistive tools.
    QStringList actions;
    for (QAction *action : summary->actions())
        actions.append(action->objectName() + QLatin1Char('=') + action->shortcut().toString());
    QCOMPARE(actions,
        (QStringList {
            QStringLiteral("moveSummaryUp=Alt+Shift+Up"), QStringLiteral("moveSummaryDown=Alt+Shift+Down") }));
}

QTEST_MAIN(tst_SummaryKeyboard)
#include "tst_summarykeyboard.moc"
