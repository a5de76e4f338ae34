// SPDX-License-Identifier: LGPL-2.1-or-later
#include "unsavedentries.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QLineEdit>

using namespace VantrelDemo;

UnsavedEntries::UnsavedEntries(ItemStore *store, const QString &title, MakeItem makeItem, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_title(title)
    , m_makeItem(std::move(makeItem))
    , m_recoveryName(QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(quintptr(this), 0, 16))
{
    connect(m_store, &ItemStore::writableAgain, this, [this] { flush(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this] { flush(); });
}

UnsavedEntries::~UnsavedEntries() = default;

void UnsavedEntries::setEntryLine(QLineEdit *line)
{
    m_line = line;
}

QJsonObject UnsavedEntries::add(const QString &text, QString *errorString)
{
    // The last addition that failed, tried again, is the same item: it keeps
    // its id (and the agenda's entry its day), and its recovery file stays
    // as written.
    const bool again = !m_unsaved.isEmpty() && text == m_unsaved;
    QJsonObject item = again ? m_unsavedItem : m_makeItem(text);
    if (item.value(QStringLiteral("title")).toString().trimmed().isEmpty()) {
        if (errorString)
            *errorString = text.trimmed().isEmpty() ? tr("Nothing to add: the text is empty.")
                                                    : tr("Nothing to add: \u201c%1\u201d has no title.").arg(text);
        return QJsonObject();
    }
    if (!again)
        item.insert(QStringLiteral("id"), ItemStore::newId());
    if (!m_store->addItem(item)) {
        if (!again && !m_unsaved.isEmpty())
            m_waiting.append(ItemStore::Unsaved { m_unsavedItem, {}, 0 });
        if (m_line && m_line->text() != text) {
            m_line->setText(text);
            m_line->setFocus();
        }
        m_unsaved = text;
        m_unsavedItem = item;
        keepForRecovery(false);
        if (errorString)
            *errorString = m_store->problem();
        return QJsonObject();
    }
    if (again) {
        m_unsaved.clear();
        m_unsavedItem = QJsonObject();
    }
    Q_EMIT added(item);
    return item;
}

bool UnsavedEntries::flush(QString *errorString)
{
    bool saved = true;
    while (saved && !m_waiting.isEmpty()) {
        const ItemStore::Unsaved entry = m_waiting.constFirst();
        saved = m_store->saveItem(entry.item, entry.base, entry.revision).outcome != ItemStore::Saved::Failed;
        if (saved)
            m_waiting.removeFirst();
    }
    if (!m_unsaved.isEmpty() && m_line && m_line->text() != m_unsaved) {
        m_unsaved.clear();
        m_unsavedItem = QJsonObject();
    }
    if (saved && !m_unsaved.isEmpty()) {
        saved = !add(m_unsaved).isEmpty();
        if (saved && m_line)
            m_line->clear();
    }
    keepForRecovery(saved);
    if (!saved && errorString)
        *errorString = m_store->problem();
    return saved;
}

QStringList UnsavedEntries::texts() const
{
    QStringList texts;
    for (const ItemStore::Unsaved &entry : m_waiting)
        texts.append(entry.item.value(QStringLiteral("title")).toString());
    if (!m_unsaved.isEmpty())
        texts.append(m_unsaved);
    return texts;
}

QString UnsavedEntries::restoreRecovered()
{
    const QList<ItemStore::Unsaved> recovered = m_store->takeRecovered();
    if (recovered.isEmpty())
        return QString();
    m_waiting = recovered + m_waiting;
    return (flush() ? tr("Additions to %1 that could not be saved when it last ended were saved now: %2.")
                    : tr("Additions to %1 that could not be saved when it last ended are kept, and will be saved as "
                         "soon as possible: %2."))
        .arg(m_title)
        .arg(recovered.size());
}

void UnsavedEntries::keepForRecovery(bool allSaved)
{
    if (allSaved) {
        if (m_recoveryKept)
            m_store->keepForRecovery(m_recoveryName, {});
        m_recoveryKept = false;
        return;
    }
    QList<ItemStore::Unsaved> entries = m_waiting;
    if (!m_unsaved.isEmpty())
        entries.append(ItemStore::Unsaved { m_unsavedItem, {}, 0 });
    m_recoveryKept = m_store->keepForRecovery(m_recoveryName, entries) || m_recoveryKept;
}
