/*
 * Lets the user edit working copies of the manager's print styles, which reach the manager only
 * through Apply. The constructor copies each style into FStyles and records its starting
 * background picture in FOriginalBackgrounds, a list that add, copy and delete keep index-parallel
 * to FStyles. One set of editor widgets shows the style at index FShown. StoreStyle writes the
 * widgets back into that style and must run before the selection or the list changes; ShowStyle
 * then loads the newly selected row. FCurrent marks the style handed to the manager as current,
 * shown bold in the list.
 */
#include "printing/ksPrintStylesDialog.h"

#include "platform/Format.h"
#include "printing/ksPrintStrs.h"
#include "printing/ksPrinting.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Converts a UTF-8 constant from ksPrintStrs into a QString for the widgets.
QString Text(const char *Value)
{
    return QString::fromUtf8(Value);
}
} // namespace

TksPrintStylesDialog::TksPrintStylesDialog(TksPrintStyleManager *Manager, QWidget *Parent)
    : QDialog(Parent)
    , FManager(Manager)
{
    setWindowTitle(Text(ksPrintStrs::DefineStylesCaption));
    // Edits go to these copies, and the destructor frees them.
    for (int i = 0; i < Manager->Count(); ++i) {
        auto *copy = new TksPrintStyle;
        copy->Assign(Manager->Styles(i));
        FStyles.append(copy);
        FOriginalBackgrounds.append(copy->Background());
    }
    FCurrent = Manager->CurrentStyleIndex();

    auto *main = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *listLabel = new QLabel(Text(ksPrintStrs::StylesLabel), this);
    List = new QListWidget(this);
    List->setObjectName("List");
    listLabel->setBuddy(List);
    left->addWidget(listLabel);
    left->addWidget(List, 1);
    auto *listButtons = new QHBoxLayout;
    // Makes a button wired to a member slot. autoDefault is off so that pressing Enter in an edit
    // field does not click one of these buttons.
    auto button = [this](const char *Caption, void (TksPrintStylesDialog::*Slot)(), const char *Name) {
        auto *b = new QPushButton(Text(Caption), this);
        b->setObjectName(Name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, Slot);
        return b;
    };
    listButtons->addWidget(button(ksPrintStrs::AddButton, &TksPrintStylesDialog::AddStyle, "Add"));
    listButtons->addWidget(button(ksPrintStrs::CopyButton, &TksPrintStylesDialog::CopyStyle, "Copy"));
    listButtons->addWidget(button(ksPrintStrs::DeleteButton, &TksPrintStylesDialog::DeleteStyle, "Delete"));
    left->addLayout(listButtons);
    main->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    CaptionEdit = new QLineEdit(this);
    form->addRow(Text(ksPrintStrs::CaptionLabel), CaptionEdit);
    right->addLayout(form);
    // Builds a titled box of three edits and stores them in Edits in left, center, right order,
    // the order that ShowStyle and StoreStyle index them by.
    auto bandBox = [this](const char *Title, QLineEdit **Edits) {
        auto *box = new QGroupBox(Text(Title), this);
        auto *layout = new QFormLayout(box);
        const char *labels[3] = {ksPrintStrs::LeftLabel, ksPrintStrs::CenterLabel, ksPrintStrs::RightLabel};
        for (int i = 0; i < 3; ++i) {
            Edits[i] = new QLineEdit(box);
            layout->addRow(Text(labels[i]), Edits[i]);
        }
        return box;
    };
    right->addWidget(bandBox(ksPrintStrs::HeaderLabel, HeaderEdits));
    right->addWidget(bandBox(ksPrintStrs::FooterLabel, FooterEdits));
    auto *hint = new QLabel(Text(ksPrintStrs::FieldsHint), this);
    hint->setWordWrap(true);
    QFont small = hint->font();
    // Shows the field hint at nine tenths of the dialog's font size.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    right->addWidget(hint);
    SolidBandsCheck = new QCheckBox(Text(ksPrintStrs::SolidBandsLabel), this);
    BackgroundCheck = new QCheckBox(Text(ksPrintStrs::BackgroundLabel), this);
    right->addWidget(SolidBandsCheck);
    right->addWidget(BackgroundCheck);
    auto *styleButtons = new QHBoxLayout;
    styleButtons->addWidget(
        button(ksPrintStrs::PageSetupButton, &TksPrintStylesDialog::PageSetup, "PageSetup"));
    styleButtons->addWidget(
        button(ksPrintStrs::SetCurrentButton, &TksPrintStylesDialog::SetCurrent, "SetCurrent"));
    styleButtons->addStretch();
    right->addLayout(styleButtons);
    right->addStretch();
    main->addLayout(right, 3);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *all = new QVBoxLayout(this);
    all->addLayout(main, 1);
    all->addWidget(buttons);

    // Saves the edits of the style still in FShown before the new row is shown. Signals raised
    // while FillList rebuilds the list are ignored, so nothing is stored from a list that is only
    // partly built.
    connect(List, &QListWidget::currentRowChanged, this, [this](int) {
        if (FFilling)
            return;
        StoreStyle();
        ShowStyle();
    });
    FillList();
    Select(FCurrent);
}

TksPrintStylesDialog::~TksPrintStylesDialog()
{
    qDeleteAll(FStyles);
}

int TksPrintStylesDialog::Selected() const
{
    return List->currentRow();
}

// Selecting the row that is already current emits no currentRowChanged, so ShowStyle is also
// called directly. When the row does change, the slot has already stored and shown, and these
// calls repeat that work harmlessly.
void TksPrintStylesDialog::Select(int Index)
{
    StoreStyle();
    List->setCurrentRow(Index);
    ShowStyle();
}

void TksPrintStylesDialog::FillList()
{
    // Stops the row-change slot from storing or showing while items are rebuilt and the row is
    // restored.
    FFilling = true;
    const int row = List->currentRow();
    List->clear();
    for (int i = 0; i < FStyles.size(); ++i) {
        auto *item = new QListWidgetItem(FStyles[i]->StyleCaption(), List);
        // The current style stands out.
        QFont font = item->font();
        font.setBold(i == FCurrent);
        item->setFont(font);
    }
    // Keeps the previous row, clamped to the new end: row 3 with two styles left becomes row 1,
    // and an empty list gives -1, meaning no selection.
    List->setCurrentRow(std::min(row, int(FStyles.size()) - 1));
    FFilling = false;
}

void TksPrintStylesDialog::ShowStyle()
{
    // With no selection FShown becomes -1, the fields are cleared and disabled (the lookup below
    // includes the name edit), and StoreStyle then writes nothing.
    FShown = Selected();
    const TksPrintStyle *style = FShown >= 0 ? FStyles[FShown] : nullptr;
    for (QWidget *w : findChildren<QLineEdit *>())
        w->setEnabled(style);
    SolidBandsCheck->setEnabled(style);
    CaptionEdit->setText(style ? style->StyleCaption() : QString());
    const QString header[3] = {style ? style->HeaderLeft() : QString(),
        style ? style->HeaderCenter() : QString(), style ? style->HeaderRight() : QString()};
    const QString footer[3] = {style ? style->FooterLeft() : QString(),
        style ? style->FooterCenter() : QString(), style ? style->FooterRight() : QString()};
    for (int i = 0; i < 3; ++i) {
        HeaderEdits[i]->setText(header[i]);
        FooterEdits[i]->setText(footer[i]);
    }
    SolidBandsCheck->setChecked(style && style->SolidBands());
    // Only a style that came with a picture can show it; the dialog makes none.
    const bool picture = style && !FOriginalBackgrounds.value(FShown).isNull();
    BackgroundCheck->setEnabled(picture);
    BackgroundCheck->setChecked(style && !style->Background().isNull());
}

// Writes to the style the widgets were loaded from, not the one now selected. Callers therefore
// set FShown to -1 after changing the list, so that stale widget contents are not written into
// whichever style now holds that index.
void TksPrintStylesDialog::StoreStyle()
{
    if (FShown < 0 || FShown >= FStyles.size())
        return;
    TksPrintStyle *style = FStyles[FShown];
    style->SetStyleCaption(CaptionEdit->text());
    style->SetHeaderLeft(HeaderEdits[0]->text());
    style->SetHeaderCenter(HeaderEdits[1]->text());
    style->SetHeaderRight(HeaderEdits[2]->text());
    style->SetFooterLeft(FooterEdits[0]->text());
    style->SetFooterCenter(FooterEdits[1]->text());
    style->SetFooterRight(FooterEdits[2]->text());
    style->SetSolidBands(SolidBandsCheck->isChecked());
    // Unchecking drops the picture from the working copy. Checking again restores the picture kept
    // in FOriginalBackgrounds, because the dialog cannot pick a new one.
    style->SetBackground(BackgroundCheck->isChecked() ? FOriginalBackgrounds.value(FShown) : QImage());
    if (QListWidgetItem *item = List->item(FShown))
        item->setText(style->StyleCaption());
}

void TksPrintStylesDialog::AddStyle()
{
    StoreStyle();
    auto *style = new TksPrintStyle;
    style->SetStyleCaption(Text(ksPrintStrs::NewStyleCaption));
    style->SetFooterCenter(QStringLiteral("[Page # of Pages #]"));
    FStyles.append(style);
    FOriginalBackgrounds.append(QImage());
    // With no current style the first one becomes current.
    if (FCurrent < 0)
        FCurrent = 0;
    // The edits were stored above; clearing FShown keeps the StoreStyle call inside Select from
    // writing the widgets into whatever index they point at after FillList.
    FShown = -1;
    FillList();
    Select(int(FStyles.size()) - 1);
}

void TksPrintStylesDialog::CopyStyle()
{
    StoreStyle();
    const int from = Selected();
    if (from < 0)
        return;
    auto *style = new TksPrintStyle;
    style->Assign(FStyles[from]);
    style->SetStyleCaption(Format(ksPrintStrs::CopyOfCaption, {FStyles[from]->StyleCaption()}));
    FStyles.append(style);
    // The copy inherits the source's starting picture, so its background box stays usable.
    FOriginalBackgrounds.append(FOriginalBackgrounds.value(from));
    FShown = -1;
    FillList();
    Select(int(FStyles.size()) - 1);
}

void TksPrintStylesDialog::DeleteStyle()
{
    const int index = Selected();
    if (index < 0)
        return;
    // The deleted style's unsaved edits are dropped, because StoreStyle is not called first.
    delete FStyles.takeAt(index);
    FOriginalBackgrounds.removeAt(index);
    // Keeps FCurrent on the same style when an earlier one is removed, or moves it back one when
    // it runs past the end. With FCurrent 2, deleting index 0 gives 1, and deleting the last of
    // three when it is current also gives 1. Deleting the only style gives -1. Deleting the
    // current style anywhere else leaves the index unchanged, so the next style becomes current.
    if (FCurrent >= FStyles.size() || index < FCurrent)
        FCurrent = std::max(FStyles.isEmpty() ? -1 : 0, FCurrent - 1);
    FShown = -1;
    FillList();
    // Selects the row that now holds the following style, or the new last row.
    Select(std::min(index, int(FStyles.size()) - 1));
}

void TksPrintStylesDialog::SetCurrent()
{
    StoreStyle();
    if (Selected() < 0)
        return;
    FCurrent = Selected();
    FShown = -1;
    // Rebuilds the list so the bold mark moves to the new current style.
    FillList();
    ShowStyle();
}

void TksPrintStylesDialog::PageSetup()
{
    StoreStyle();
    const int index = Selected();
    if (index < 0)
        return;
    // The layout goes through a temporary printer because QPageSetupDialog edits a QPrinter.
    // Cancel leaves the style's layout unchanged.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(FStyles[index]->PageLayout());
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        FStyles[index]->SetPageLayout(printer.pageLayout());
}

// Stores the edits still shown so the last changes are included, then hands the working copies and
// the current index to the manager.
void TksPrintStylesDialog::Apply()
{
    StoreStyle();
    FManager->AssignStyles(FStyles, FCurrent);
}
