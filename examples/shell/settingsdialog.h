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

namespace VantrelDemo::Sync
{
class Module;
}

/*!
 * The shell's settings: one page per configuration module that the
 * components' summaries name (Summary::configModules()). The demo's modules
 * are "<component>-summary", the number of lines the summary shows, kept in
 * the program's settings under the module's name. Accepting writes the
 * values, then tells each component whose values changed: Plugin::configUpdated()
 * and Summary::configChanged(). A last page sets up the calendar server the
 * agenda and tasks sync with; it is kept only when the user changed it, and
 * the dialog stays open when it cannot be kept.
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

    /*!
     * The sync account page: the sync module's AccountWidget, loaded with
     * the dialog; null when the module cannot be loaded (the page says why).
     */
    QWidget *accountPage() const;

    /*!
     * Writes the pages' values and tells the components whose values
     * changed; keeps the sync account when it was changed. Returns false
     * when the account could not be kept (the page says why).
     */
    bool apply();

private:
    struct Page
    {
        QString module;
        QSpinBox *lines;
        QPointer<VantrelInterface::Plugin> plugin;
        QPointer<VantrelInterface::Summary> summary;
    };
    QList<Page> m_pages;
    VantrelDemo::Sync::Module *m_sync = nullptr;
    QWidget *m_account = nullptr;
    bool m_accountEdited = false;
    bool m_accountFailed = false;
    bool m_acceptWhenSaved = false;
};

#endif
