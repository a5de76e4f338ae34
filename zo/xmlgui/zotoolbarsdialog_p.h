// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOTOOLBARSDIALOG_P_H
#define ZOTOOLBARSDIALOG_P_H

#include <QtWidgets/QDialog>

#include <memory>

class ZoXmlGuiWindow;
class ZoToolBarsDialogPrivate;

// Lets the user add, remove and reorder the actions of every tool bar of a
// window's clients. Each change goes to the local file of the client that
// owns the tool bar; the window's GUI is rebuilt once on OK.
class ZoToolBarsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZoToolBarsDialog(ZoXmlGuiWindow *window);
    ~ZoToolBarsDialog() override;

    void accept() override;

private:
    std::unique_ptr<ZoToolBarsDialogPrivate> d;
};

#endif
