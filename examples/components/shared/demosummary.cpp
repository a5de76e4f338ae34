// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demosummary.h"
#include "itemstore.h"
#include "summarysettings.h"

#include <VantrelInterface/core.h>
#include <VantrelInterface/plugin.h>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace VantrelDemo;

// Shows a few lines of an item store in a painted panel and puts off opening the store. The first
// paint queues fill(), which calls updateSummary(); a subclass reads store() there and hands its
// lines to setContent(), which writes the labels and marks the panel as filled. After that, store
// changes come in through takeChanges() and settings through configChanged(), both ending in
// updateSummary() again. lines() and summaryHeight() fill at once if no paint has done so yet.
DemoSummary::DemoSummary(
    VantrelInterface::Plugin *plugin, std::function<QSharedPointer<ItemStore>()> makeStore, QWidget *parent)
    : Summary(parent)
    , m_plugin(plugin)
    , m_makeStore(std::move(makeStore))
    , m_body(new QLabel(this))
    , m_footer(new QLabel(this))
    , m_open(new QToolButton(this))
{
    setObjectName(plugin->identifier() + QStringLiteral("Summary"));
    setMinimumWidth(300);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 10);
    layout->setSpacing(8);
    QWidget *header = createHeader(this, plugin->icon(), plugin->title());
    QFont headingFont = header->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
    headingFont.setBold(true);
    // The header's labels are told apart by their pixmap: one without a pixmap holds text and gets
    // the heading font, while one showing an icon is left alone.
    for (QLabel *label : header->findChildren<QLabel *>()) {
        if (label->pixmap().isNull()) {
            label->setFont(headingFont);
            label->setIndent(8);
        }
    }
    header->setAutoFillBackground(false);
    layout->addWidget(header);

    // The lines are plain text without interaction, so that a press anywhere
    // on the panel reaches the summary and can start a drag.
    m_body->setTextFormat(Qt::PlainText);
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_body->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(m_body);

    auto *footer = new QHBoxLayout;
    QFont small = m_footer->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_footer->setFont(small);
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    footer->addWidget(m_footer, 1);
    m_open->setText(tr("Open %1").arg(plugin->title()));
    m_open->setObjectName(QStringLiteral("openButton"));
    m_open->setAutoRaise(true);
    m_open->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_open, &QToolButton::clicked, this, &DemoSummary::open);
    footer->addWidget(m_open);
    layout->addLayout(footer);
    // The footer's line is there before its text.
    m_footer->setMinimumHeight(QFontMetrics(small).lineSpacing());
    // Needs m_plugin and m_body set. Called from the constructor, configModules() resolves to this
    // class's version, even if a subclass overrides it.
    reserveLines();
}

DemoSummary::~DemoSummary() = default;

ItemStore *DemoSummary::store() const
{
    // The store is made and connected in the same step, so itemsChanged is connected once however
    // often store() is called. The shared pointer then keeps the store alive as long as the
    // summary.
    if (!m_store) {
        auto *self = const_cast<DemoSummary *>(this);
        m_store = m_makeStore();
        connect(m_store.data(), &ItemStore::itemsChanged, self, &DemoSummary::takeChanges);
    }
    return m_store.data();
}

void DemoSummary::fill() const
{
    if (!m_filled)
        const_cast<DemoSummary *>(this)->updateSummary(true);
}

void DemoSummary::reserveLines()
{
    const int lines = summaryLines(configModules().constFirst());
    // A minimum, not a fixed height: 4 lines at a spacing of 17 pixels reserve 68, and wrapped
    // lines can still make the label taller.
    m_body->setMinimumHeight(m_body->fontMetrics().lineSpacing() * lines);
}

QStringList DemoSummary::configModules() const
{
    // The list has one entry even after the plugin is gone, so the callers' constFirst() is valid.
    return { m_plugin ? m_plugin->identifier() + QStringLiteral("-summary") : QString() };
}

void DemoSummary::takeChanges(const ItemStore::Changes &)
{
    updateSummary(false);
}

void DemoSummary::configChanged()
{
    // The room is set for the new number of lines before the content is cut to it.
    reserveLines();
    updateSummary(true);
}

int DemoSummary::summaryHeight() const
{
    fill();
    // At least 1, because an empty list still shows the empty text.
    return qMax(1, int(m_lines.size()));
}

QStringList DemoSummary::lines() const
{
    fill();
    return m_lines;
}

void DemoSummary::setContent(const QStringList &lines, const QString &emptyText, const QString &footer)
{
    m_filled = true;
    // Keeps the first lines up to the configured number: of 6 lines with a limit of 4, the last 2
    // are dropped. The bullets go only into the label's text, so lines() returns the entries
    // without them.
    m_lines = lines.mid(0, summaryLines(configModules().constFirst()));
    if (lines.isEmpty()) {
        m_body->setForegroundRole(QPalette::PlaceholderText);
        m_body->setText(emptyText);
    } else {
        m_body->setForegroundRole(QPalette::WindowText);
        QStringList bulleted;
        for (const QString &line : std::as_const(m_lines))
            bulleted.append(QStringLiteral("\u2022 ") + line);
        m_body->setText(bulleted.join(QLatin1Char('\n')));
    }
    m_footer->setText(footer);
}

void DemoSummary::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Base));
    // The half-pixel inset keeps the 1 pixel border inside the widget: at a width of 300 the path
    // runs from 0.5 to 299.5 and its stroke covers 0 to 300.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Filled once the frame this paint belongs to is on the screen.
    if (!m_fillQueued && !m_filled) {
        // Set before queueing, so further paints ahead of the fill queue nothing more. The call is
        // dropped if the summary is destroyed first, and fill() does nothing if lines() has filled
        // the panel meanwhile.
        m_fillQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { fill(); }, Qt::QueuedConnection);
    }
}

void DemoSummary::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        open();
}

void DemoSummary::open()
{
    if (m_plugin)
        m_plugin->core()->selectPlugin(m_plugin->identifier());
}
