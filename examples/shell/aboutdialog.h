// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_ABOUTDIALOG_H
#define VANTRELDEMO_ABOUTDIALOG_H

#include <QtWidgets/QDialog>

namespace VantrelInterface
{
class Plugin;
}

/*!
 * The shell's About box: the program's name, version and licence, the
 * version of the library it runs on, and one entry per component from its
 * about-data (Plugin::aboutData()).
 */
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    AboutDialog(const QList<VantrelInterface::Plugin *> &plugins, QWidget *parent = nullptr);

    /*! The text shown, as plain text, for scripts and tests. */
    QString text() const;

private:
    QString m_text;
};

#endif
