// SPDX-License-Identifier: LGPL-2.1-or-later
#include "closeprompt.h"
#include "componentpart.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

// Alternates between saving the part and asking the user until the save succeeds or the user
// settles whether the window may close. A part that saves at the first try, or has no
// ComponentPart interface, shows no dialog. Only Save Again goes round the loop, and each round
// calls flush() again and builds a new box from what that call reported.
bool VantrelDemo::flushOrAskBeforeClosing(QObject *part, QWidget *window, const QString &title)
{
    ComponentPart *component = componentPart(part);
    if (!component)
        return true;
    for (;;) {
        // Declared inside the loop so that a retry starts with no reason left from the round
        // before.
        QString error;
        if (component->flush(&error))
            return true;
        // flush() may fail without giving a reason; the part's current problem is shown then.
        if (error.isEmpty())
            error = component->problem();
        QMessageBox box(window);
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(title);
        box.setText(
            QCoreApplication::translate("ClosePrompt", "Your latest changes in %1 could not be saved.").arg(title));
        box.setInformativeText(QCoreApplication::translate("ClosePrompt",
            "%1\n\nSave Again tries once more. Close Anyway closes now: what could not be saved is kept for the next "
            "start where possible, and is lost otherwise. Cancel keeps the window open.")
                                   .arg(error.trimmed()));
        QPushButton *again
            = box.addButton(QCoreApplication::translate("ClosePrompt", "&Save Again"), QMessageBox::AcceptRole);
        again->setObjectName(QStringLiteral("saveAgain"));
        QPushButton *close
            = box.addButton(QCoreApplication::translate("ClosePrompt", "Close &Anyway"), QMessageBox::DestructiveRole);
        close->setObjectName(QStringLiteral("closeAnyway"));
        QPushButton *cancel = box.addButton(QMessageBox::Cancel);
        cancel->setObjectName(QStringLiteral("cancel"));
        box.setDefaultButton(again);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == again)
            continue;
        // Cancel gives false, and so does Escape, which is tied to that button above.
        return box.clickedButton() == close;
    }
}
