#pragma once
// The add-item dialog of the customizing form's design-time commands: a type among the item
// classes listed for designers, a category, a name and a caption. OK creates the item on the
// manager's form; a name the form cannot take (not an identifier, or taken) frees the item,
// proposes another name and keeps the dialog open, without a message.

#include "bars/model/ksBar.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;

class TksBarItemAddEditor : public QDialog
{
    Q_OBJECT

public:
    TksBarItemAddEditor(TksBarManager *Manager, int Category);

    QComboBox *ComboBox1; // type
    QComboBox *ComboBox2; // category
    QLineEdit *Edit1; // name
    QLineEdit *Edit2; // caption
    QPushButton *BOk;
    QPushButton *BCancel;

    TksBarItem *CreatedItem() const { return FItem; }
    // The class name without its first letter and the first number no item of the manager
    // has in its name (compared ignoring case).
    static QString ProposedName(const TksBarManager *Manager, const QMetaObject *Class);
    void ComboBox1Click();
    // Creates the item; false (and a new name proposed) when the name is refused.
    bool BOkClick();
    void done(int Result) override;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    const QMetaObject *ChosenClass() const;

    QPointer<TksBarManager> FManager;
    QPointer<TksBarItem> FItem;
};

// The new item, or nullptr when the dialog was cancelled.
TksBarItem *ShowAddItemDialog(TksBarManager *Manager, int Category);
