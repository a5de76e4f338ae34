// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SETTINGSDIALOG_H
#define VANTRELDEMO_SETTINGSDIALOG_H

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

QT_BEGIN_NAMESPACE
class QSpinBox;
QT_END_NAMESPACE

namespace VantrelInterface
{
class Plugin;
class Summary;
}

/*!
 * The shell's settings: one page per configuration module that the
 * components' summaries name (Summary::configModules()). The demo's modules
 * are "<component>-summary", the number of lines the summary shows, kept in
 * the program's settings under the module's name. Accepting writes the
 * values, then tells each component whose values changed: Plugin::configUpdated()
 * and Summary::configChanged().
 */
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    /*! One entry per component: its plug-in and its summary (either may be null). */
    using Component = QPair<VantrelInterface::Plugin *, VantrelInterface::Summary *>;

    SettingsDialog(const QList<Component> &components, QWidget *parent = nullptr);

    /*! The modules shown, in the order of the pages. */
    QStringList modules() const;
    /*! The spin box of \a module's page, for scripts and tests; null for an unknown module. */
    QSpinBox *linesBox(const QString &module) const;

    /*! Writes the pages' values and tells the components whose values changed. */
    void apply();

private:
    struct Page
    {
        QString module;
        QSpinBox *lines;
        QPointer<VantrelInterface::Plugin> plugin;
        QPointer<VantrelInterface::Summary> summary;
    };
    QList<Page> m_pages;
};

#endif
