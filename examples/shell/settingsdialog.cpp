// SPDX-License-Identifier: LGPL-2.1-or-later
#include "settingsdialog.h"
#include "summarysettings.h"
#include "syncmodule.h"

#include <VantrelInterface/plugin.h>
#include <VantrelInterface/summary.h>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

using VantrelInterface::Plugin;
using VantrelInterface::Summary;

// Builds the component pages, then the account page, then the buttons. Nothing is written here:
// the boxes start from the stored values, and apply() later compares against those to find what
// changed.
SettingsDialog::SettingsDialog(const QList<Component> &components, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(tr("Configure Vantrel"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("settingsPages"));
    tabs->setAccessibleName(tr("Settings pages"));
    // Every page's tab stays in sight: the dialog is at least as wide as its tabs.
    tabs->setUsesScrollButtons(false);
    layout->addWidget(tabs);

    for (const Component &component : components) {
        Summary *summary = component.second;
        if (!summary)
            continue;
        const QStringList modules = summary->configModules();
        for (const QString &module : modules) {
            // The page built below can edit one number of lines, so a module of another kind gets
            // no page.
            if (!module.endsWith(QLatin1String("-summary")))
                continue;
            auto *page = new QWidget(tabs);
            auto *form = new QFormLayout(page);
            auto *lines = new QSpinBox(page);
            lines->setObjectName(module);
            // The range is set before the value because a spin box clamps to its current range. A
            // stored number outside it shows as the nearest bound, and apply() then sees a
            // difference and writes that bound.
            lines->setRange(1, VantrelDemo::maximumSummaryLines);
            lines->setValue(VantrelDemo::summaryLines(module));
            auto *label = new QLabel(tr("&Lines on the overview:"), page);
            label->setBuddy(lines);
            lines->setAccessibleName(tr("Lines on the overview"));
            lines->setAccessibleDescription(tr("How many items the summary lists on the overview page"));
            form->addRow(label, lines);
            const QString title = component.first ? component.first->title() : module;
            tabs->addTab(page, title);
            m_pages.append(Page { module, lines, component.first, summary });
        }
    }
    if (m_pages.isEmpty()) {
        auto *none = new QLabel(tr("No component has settings."), tabs);
        none->setAlignment(Qt::AlignCenter);
        tabs->addTab(none, tr("Components"));
    }

    // The account's page comes from the sync module, which opening the
    // settings loads.
    QString error;
    // A null result leaves the reason in the error text for the page below, and makes apply() skip
    // the account.
    m_sync = VantrelDemo::Sync::Module::instance(&error);
    if (m_sync) {
        m_account = m_sync->makeAccountWidget(tabs);
        tabs->addTab(m_account, tr("Sync Account"));
        const QList<QLineEdit *> fields = m_account->findChildren<QLineEdit *>();
        // textEdited reports typing but not setText(), so filling the fields from code does not
        // count as a change by the user.
        for (QLineEdit *field : fields)
            connect(field, &QLineEdit::textEdited, this, [this] { m_accountEdited = true; });
        m_sync->watchAccountWidget(
            m_account, this,
            [this] {
                // Clearing the mark is how apply() learns of a save that was answered while it was
                // still in its call.
                m_accountEdited = false;
                // Reading and resetting in one step means a later save started with Apply does not
                // close the dialog on the strength of an earlier OK.
                if (std::exchange(m_acceptWhenSaved, false))
                    accept();
            },
            [this](const QString &) {
                // The edited mark stays set, so the next OK or Apply tries to keep the account
                // again.
                m_accountFailed = true;
                m_acceptWhenSaved = false;
            });
    } else {
        auto *why = new QLabel(error, tabs);
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        tabs->addTab(why, tr("Sync Account"));
    }

    auto *buttons
        = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (apply()) {
            accept();
        } else if (m_accountEdited && m_account->isEnabled()) {
            // The account is being kept: close once the secret store has
            // it; a failure keeps the dialog open on the page that says why.
            m_acceptWhenSaved = true;
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Apply does not emit accepted(), so it needs its own connection; the result is not used here.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &SettingsDialog::apply);
}

QStringList SettingsDialog::modules() const
{
    QStringList names;
    for (const Page &page : m_pages)
        names.append(page.module);
    return names;
}

QSpinBox *SettingsDialog::linesBox(const QString &module) const
{
    // If two summaries name the same module, the first page is the one found.
    for (const Page &page : m_pages) {
        if (page.module == module)
            return page.lines;
    }
    return nullptr;
}

QWidget *SettingsDialog::accountPage() const
{
    return m_account;
}

bool SettingsDialog::apply()
{
    for (const Page &page : std::as_const(m_pages)) {
        // With 3 stored and 5 in the box, 5 is written and the component is told; a box still at 3
        // causes neither. The value is stored before the calls, so that a component reading it
        // then finds the new one.
        if (page.lines->value() == VantrelDemo::summaryLines(page.module))
            continue;
        VantrelDemo::setSummaryLines(page.module, page.lines->value());
        // Either pointer may have been null from the start, or have become null because its object
        // was deleted while the dialog was open.
        if (page.plugin)
            page.plugin->slotConfigUpdated();
        if (page.summary)
            page.summary->configChanged();
    }
    if (!m_accountEdited || !m_sync)
        return true;
    // The password goes to the secret store, which may answer later; a
    // failure is shown on the page.
    m_accountFailed = false;
    m_sync->saveAccountWidget(m_account);
    if (m_accountFailed)
        return false;
    // Still edited: the secret store has not answered yet.
    return !m_accountEdited;
}
