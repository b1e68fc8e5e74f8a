#pragma once
// The naming dialog: names a new toolbar, renames one, and (in a designer) adds, inserts and
// renames categories. OK stays disabled while the name is empty; a toolbar name another bar
// has already (compared exactly, so a change of case is a new name) is refused with message
// 39011 and the dialog stays open. Category names may repeat.

#include "bars/model/ksBar.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

class TksBarNameEd : public QDialog
{
    Q_OBJECT

public:
    // Mode: 0 new toolbar / add category, 1 rename toolbar / insert category, 2 rename category.
    TksBarNameEd(bool IsCategory, int Mode, TksBar *Bar, TksBarManager *Manager);

    QLabel *LName;
    QLineEdit *EName;
    QPushButton *BOK;
    QPushButton *BCancel;

    // Whether the name may be accepted (the close-query check); reports a taken name.
    bool FormCloseQuery();
    void done(int Result) override;

private:
    void ENameChange();

    bool FIsCategory;
    QPointer<TksBar> FBar;
    QPointer<TksBarManager> FManager;
};

// Shows the dialog modally with Name; on OK Name takes the text and the result is true.
bool ShowBarNameDialog(QString &Name, bool IsCategory, int Mode, TksBar *Bar, TksBarManager *Manager);
