/*
 * Builds a modeless find dialog and, on top of it, a replace dialog; neither searches, each only
 * reports the user's choices to its owner through OnFind or OnReplace. The base lays out a grid
 * with the search text in row 0, row 1 left free, the two check boxes in rows 2 and 3, the
 * direction box beside them and a button column in column 3. The replace dialog fills row 1 and
 * slots its buttons into that column. While an event runs, FTransient holds the action flags, so a
 * handler reading Options sees which button fired.
 */
#include "richedit/FindDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Qt::Tool makes a small floating window over its parent, and setModal(false) keeps the parent
// usable while it stays open.
TFindDialog::TFindDialog(QWidget *AParent)
    : QDialog(AParent, Qt::Tool)
{
    setWindowTitle(tr("Find"));
    setModal(false);
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(tr("Fi&nd what:"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName("FindEdit");
    label->setBuddy(FindEdit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindEdit, 0, 1, 1, 2);
    WholeWordCheck = new QCheckBox(tr("Match &whole word only"), this);
    MatchCaseCheck = new QCheckBox(tr("Match &case"), this);
    grid->addWidget(WholeWordCheck, 2, 0, 1, 2);
    grid->addWidget(MatchCaseCheck, 3, 0, 1, 2);
    auto *direction = new QGroupBox(tr("Direction"), this);
    auto *directionLayout = new QHBoxLayout(direction);
    UpRadio = new QRadioButton(tr("&Up"), direction);
    DownRadio = new QRadioButton(tr("&Down"), direction);
    DownRadio->setChecked(true);
    directionLayout->addWidget(UpRadio);
    directionLayout->addWidget(DownRadio);
    FDirection = direction;
    grid->addWidget(direction, 2, 2, 2, 1);
    auto *buttons = new QVBoxLayout;
    FindNextButton = new QPushButton(tr("&Find Next"), this);
    FindNextButton->setDefault(true);
    CancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(FindNextButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    // The button column spans rows 0 to 4 and is anchored at row 0, column 3, which is where
    // TReplaceDialog looks it up.
    grid->addLayout(buttons, 0, 3, 5, 1);
    connect(FindNextButton, &QPushButton::clicked, this, &TFindDialog::FindNext);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(FindEdit, &QLineEdit::textChanged, this, &TFindDialog::UpdateButtons);
    UpdateButtons();
}

QString TFindDialog::FindText() const
{
    return FindEdit->text();
}

void TFindDialog::SetFindText(const QString &Value)
{
    FindEdit->setText(Value);
}

TFindOptions TFindDialog::Options() const
{
    // FTransient is non-empty only while OnFind or OnReplace runs, and FHidden returns the hide
    // flags last given to SetOptions, so reading Options and writing it back keeps them.
    TFindOptions options = FTransient | FHidden;
    if (DownRadio->isChecked())
        options |= frDown;
    if (WholeWordCheck->isChecked())
        options |= frWholeWord;
    if (MatchCaseCheck->isChecked())
        options |= frMatchCase;
    return options;
}

void TFindDialog::SetOptions(TFindOptions Value)
{
    // Exactly one of the two radios is set checked: without frDown, Up is checked, and Options
    // then leaves frDown out.
    DownRadio->setChecked(Value & frDown);
    UpRadio->setChecked(!(Value & frDown));
    WholeWordCheck->setChecked(Value & frWholeWord);
    MatchCaseCheck->setChecked(Value & frMatchCase);
    // Only the hide bits are stored; every other bit is read back from the widgets.
    FHidden = Value & (frHideMatchCase | frHideWholeWord | frHideUpDown);
    WholeWordCheck->setVisible(!(Value & frHideWholeWord));
    MatchCaseCheck->setVisible(!(Value & frHideMatchCase));
    FDirection->setVisible(!(Value & frHideUpDown));
}

void TFindDialog::Execute()
{
    show();
    raise();
    activateWindow();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

void TFindDialog::UpdateButtons()
{
    FindNextButton->setEnabled(!FindEdit->text().isEmpty());
}

void TFindDialog::FindNext()
{
    // The Find Next button is disabled on empty text, but FindNext is public, so it guards the
    // same case itself.
    if (FindEdit->text().isEmpty())
        return;
    FTransient = frFindNext;
    Fire(OnFind, this);
    // Cleared after the event, so Options read later carries no action flag.
    FTransient = {};
}

TReplaceDialog::TReplaceDialog(QWidget *AParent)
    : TFindDialog(AParent)
{
    setWindowTitle(tr("Replace"));
    // The base constructor installed a QGridLayout on this dialog, which this cast relies on.
    auto *grid = static_cast<QGridLayout *>(layout());
    auto *label = new QLabel(tr("Re&place with:"), this);
    ReplaceEdit = new QLineEdit(this);
    ReplaceEdit->setObjectName("ReplaceEdit");
    label->setBuddy(ReplaceEdit);
    grid->addWidget(label, 1, 0);
    grid->addWidget(ReplaceEdit, 1, 1, 1, 2);
    // A replace dialog always searches down.
    FDirection->hide();
    // Find Next sits at index 0 and Cancel at 1; inserting at 1 and 2 puts Replace and Replace All
    // between them and pushes Cancel and the stretch down.
    auto *buttons = static_cast<QVBoxLayout *>(grid->itemAtPosition(0, 3)->layout());
    ReplaceButton = new QPushButton(tr("&Replace"), this);
    ReplaceAllButton = new QPushButton(tr("Replace &All"), this);
    buttons->insertWidget(1, ReplaceButton);
    buttons->insertWidget(2, ReplaceAllButton);
    connect(ReplaceButton, &QPushButton::clicked, this, [this] { Replace(false); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { Replace(true); });
    // The base's UpdateButtons covers Find Next; this applies the same rule to the two replace
    // buttons.
    connect(FindEdit, &QLineEdit::textChanged, this, [this](const QString &Text) {
        ReplaceButton->setEnabled(!Text.isEmpty());
        ReplaceAllButton->setEnabled(!Text.isEmpty());
    });
    ReplaceButton->setEnabled(false);
    ReplaceAllButton->setEnabled(false);
}

QString TReplaceDialog::ReplaceText() const
{
    return ReplaceEdit->text();
}

void TReplaceDialog::SetReplaceText(const QString &Value)
{
    ReplaceEdit->setText(Value);
}

void TReplaceDialog::Replace(bool All)
{
    if (FindEdit->text().isEmpty())
        return;
    // Replace All sends both flags, so a handler can test frReplace for either button and
    // frReplaceAll to tell them apart.
    FTransient = All ? TFindOptions(frReplace | frReplaceAll) : TFindOptions(frReplace);
    Fire(OnReplace, this);
    FTransient = {};
}
