/*
 * A fixed-size dialog that asks for a toolbar or category name, with its label, edit and OK/Cancel
 * buttons at fixed pixel positions. OK is enabled only while the text is non-empty. done validates
 * acceptance and keeps the dialog open on a bad name. ShowBarNameDialog fills the edit with the
 * caller's name and writes the text back only on acceptance.
 */
#include "bars/presentation/ksBarNameEd.h"

#include "platform/Application.h"
#include "platform/Format.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TksBarNameEd::TksBarNameEd(bool IsCategory, int Mode, TksBar *Bar, TksBarManager *Manager)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , FIsCategory(IsCategory)
    , FBar(Bar)
    , FManager(Manager)
{
    // Uses the customizing form's font when there is a manager with such a form; otherwise the
    // default font stays.
    if (QWidget *form = Manager ? Manager->CustomizingForm() : nullptr)
        setFont(form->font());
    setFixedSize(266, 87);
    if (IsCategory) {
        static const QString captions[]
            = {ksBarStrs::sksAddCategory, ksBarStrs::sksInsertCategory, ksBarStrs::sksRenameCategory};
        // Mode is clamped into 0..2, so -1 shows the add caption and 5 the rename caption, never
        // reading past the array.
        setWindowTitle(captions[std::clamp(Mode, 0, 2)]);
    } else {
        setWindowTitle(Mode == 0 ? ksBarStrs::sksCustomBar : ksBarStrs::sksRenameToolbar);
    }
    LName = new QLabel(IsCategory ? ksBarStrs::sksCategoryName : ksBarStrs::sksToolbarName, this);
    LName->setObjectName("LName");
    LName->setGeometry(8, 8, 251, 16);
    EName = new QLineEdit(this);
    EName->setObjectName("EName");
    EName->setGeometry(8, 27, 251, 21);
    LName->setBuddy(EName);
    BOK = new QPushButton(ksBarStrs::sksOK, this);
    BOK->setObjectName("BOK");
    BOK->setGeometry(106, 58, 73, 23);
    BOK->setDefault(true);
    BCancel = new QPushButton(ksBarStrs::sksCancel, this);
    BCancel->setObjectName("BCancel");
    BCancel->setGeometry(186, 58, 73, 23);
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(EName, &QLineEdit::textChanged, this, &TksBarNameEd::ENameChange);
    // Called once by hand because no textChanged has fired yet, so OK starts disabled.
    ENameChange();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TksBarNameEd::ENameChange()
{
    BOK->setEnabled(!EName->text().isEmpty());
}

bool TksBarNameEd::FormCloseQuery()
{
    if (FIsCategory || !FManager)
        return true;
    const QString name = EName->text();
    TksBar *other = FManager->BarByCaption(name);
    // A match with the bar being renamed is only its own current name, which may be kept.
    if (other && other != FBar) {
        Application().MessageBox(
            Format(ksBarStrs::sksToolbarExists, {name}), Application().Title(), mtError, mbOK);
        return false;
    }
    return true;
}

void TksBarNameEd::done(int Result)
{
    // Only acceptance is checked. On failure QDialog::done is not called, so exec keeps running
    // with the text selected for retyping.
    if (Result == Accepted && (EName->text().isEmpty() || !FormCloseQuery())) {
        EName->setFocus();
        EName->selectAll();
        return;
    }
    QDialog::done(Result);
}

bool ShowBarNameDialog(QString &Name, bool IsCategory, int Mode, TksBar *Bar, TksBarManager *Manager)
{
    TksBarNameEd dialog(IsCategory, Mode, Bar, Manager);
    dialog.EName->setText(Name);
    dialog.EName->selectAll();
    dialog.EName->setFocus();
    // Any result but Accepted leaves Name untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Name = dialog.EName->text();
    return true;
}
