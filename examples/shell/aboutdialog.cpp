// SPDX-License-Identifier: LGPL-2.1-or-later
#include "aboutdialog.h"

#include <VantrelInterface/Version>
#include <VantrelInterface/plugin.h>

#include <Zo/zoaboutdata.h>

#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

// Builds one HTML text from the application's about data, the library and Qt versions, the licence
// and an entry for each plug-in passed in. The label shows that HTML, while a plain-text copy is
// kept for text() and for assistive tools. The plug-in pointers are read only during construction
// and not stored, so the dialog shows the state at that moment.
AboutDialog::AboutDialog(const QList<VantrelInterface::Plugin *> &plugins, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    const ZoAboutData about = ZoAboutData::applicationData();
    setWindowTitle(tr("About %1").arg(about.displayName()));

    // Values from the about data are escaped so that characters such as < or & appear as text
    // instead of being read as markup.
    QString html = QStringLiteral("<h3>%1 %2</h3><p>%3</p>")
                       .arg(about.displayName().toHtmlEscaped(), about.version().toHtmlEscaped(),
                           about.shortDescription().toHtmlEscaped());
    html += QStringLiteral("<p>%1</p>")
                .arg(tr("Built on VantrelInterface %1, running with Qt %2.")
                         .arg(QStringLiteral(VANTRELINTERFACE_VERSION_STRING), QString::fromLatin1(qVersion())));
    html += QStringLiteral("<p>%1</p>")
                .arg(tr("Licence: GNU Lesser General Public License, version 2.1 or later (LGPL-2.1-or-later). "
                        "This program comes with no warranty."));
    html += QStringLiteral("<h4>%1</h4><ul>").arg(tr("Components"));
    for (VantrelInterface::Plugin *plugin : plugins) {
        const ZoAboutData data = plugin->aboutData();
        // A plug-in whose about data has no display name is listed under its title.
        const QString name = data.displayName().isEmpty() ? plugin->title() : data.displayName();
        QString entry = QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped());
        // Version and description are each left out when empty. For example, Notes with version
        // 1.2 and description Keeps notes reads "Notes version 1.2: Keeps notes"; without a
        // version it reads "Notes: Keeps notes".
        if (!data.version().isEmpty())
            entry += QLatin1Char(' ') + tr("version %1").arg(data.version().toHtmlEscaped());
        if (!data.shortDescription().isEmpty())
            entry += QStringLiteral(": ") + data.shortDescription().toHtmlEscaped();
        html += QStringLiteral("<li>%1</li>").arg(entry);
    }
    html += QStringLiteral("</ul>");

    // A temporary document strips the tags, so the plain text follows from the same HTML and the
    // two cannot drift apart.
    QTextDocument document;
    document.setHtml(html);
    m_text = document.toPlainText();

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(html, this);
    label->setObjectName(QStringLiteral("aboutText"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(tr("About %1").arg(about.displayName()));
    label->setAccessibleDescription(m_text);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so pressing it emits rejected() and not accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString AboutDialog::text() const
{
    return m_text;
}
