// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOSHORTCUTSDIALOG_P_H
#define ZOSHORTCUTSDIALOG_P_H

#include <QtWidgets/QDialog>

#include <memory>

class ZoXmlGuiWindow;
class ZoShortcutsDialogPrivate;

// Lets the user set, clear and reset the shortcuts of every action of a
// window's clients; a shortcut taken by another action is refused with the
// other action's name. Changes go to each client's local file on OK.
class ZoShortcutsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZoShortcutsDialog(ZoXmlGuiWindow *window);
    ~ZoShortcutsDialog() override;

    void accept() override;

private:
    std::unique_ptr<ZoShortcutsDialogPrivate> d;
};

#endif
