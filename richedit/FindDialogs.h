#pragma once
// The find and replace dialogs: modeless, they keep what to look for and how, and hand the
// work to their owner through OnFind and OnReplace; the owner searches.

#include "platform/Events.h"

#include <QDialog>
#include <QFlags>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ksFindDialogs {
Q_NAMESPACE
// Sets are flags, one bit per value in declaration order.
enum TFindOption {
    frDown = 0x1,
    frFindNext = 0x2,
    frHideMatchCase = 0x4,
    frHideWholeWord = 0x8,
    frHideUpDown = 0x10,
    frMatchCase = 0x20,
    frReplace = 0x40,
    frReplaceAll = 0x80,
    frWholeWord = 0x100,
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_FLAG_NS(TFindOptions)
} // namespace ksFindDialogs

Q_DECLARE_OPERATORS_FOR_FLAGS(ksFindDialogs::TFindOptions)
using ksFindDialogs::TFindOption;
using ksFindDialogs::TFindOptions;
using enum ksFindDialogs::TFindOption;

class TFindDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString FindText READ FindText WRITE SetFindText)
    Q_PROPERTY(ksFindDialogs::TFindOptions Options READ Options WRITE SetOptions)

public:
    explicit TFindDialog(QWidget *AParent = nullptr);

    QString FindText() const;
    void SetFindText(const QString &Value);
    // The dialog's choices as they stand (what the user ticked) and the hide flags.
    TFindOptions Options() const;
    void SetOptions(TFindOptions Value);

    // Shows the dialog without blocking, in front, its text selected.
    void Execute();
    void CloseDialog() { close(); }

    // "Find Next": frFindNext is set while it runs.
    TNotifyEvent OnFind;

    QLineEdit *FindEdit = nullptr;
    QCheckBox *WholeWordCheck = nullptr;
    QCheckBox *MatchCaseCheck = nullptr;
    QRadioButton *UpRadio = nullptr;
    QRadioButton *DownRadio = nullptr;
    QPushButton *FindNextButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Runs OnFind as the Find Next button does.
    void FindNext();

protected:
    QWidget *FDirection = nullptr;
    TFindOptions FTransient; // frFindNext, frReplace, frReplaceAll while an event runs
    TFindOptions FHidden;
    void UpdateButtons();
};

class TReplaceDialog : public TFindDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ReplaceText READ ReplaceText WRITE SetReplaceText)

public:
    explicit TReplaceDialog(QWidget *AParent = nullptr);

    QString ReplaceText() const;
    void SetReplaceText(const QString &Value);

    // "Replace" (frReplace) and "Replace All" (frReplace and frReplaceAll).
    TNotifyEvent OnReplace;
    void Replace(bool All);

    QLineEdit *ReplaceEdit = nullptr;
    QPushButton *ReplaceButton = nullptr;
    QPushButton *ReplaceAllButton = nullptr;
};
