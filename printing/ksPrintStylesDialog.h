#pragma once
// The dialog that defines the print styles of a style manager: the styles on the left, the
// chosen one's name, header and footer texts, bands, background and page setup on the right.
// It works on copies; Apply() hands them to the manager once the dialog is confirmed.

#include <QDialog>
#include <QImage>
#include <QList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class TksPrintStyle;
class TksPrintStyleManager;

class TksPrintStylesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TksPrintStylesDialog(TksPrintStyleManager *Manager, QWidget *Parent = nullptr);
    ~TksPrintStylesDialog() override;

    // The working copies and which of them is current.
    const QList<TksPrintStyle *> &Styles() const { return FStyles; }
    int Current() const { return FCurrent; }
    // The style being edited, -1 when none.
    int Selected() const;
    void Select(int Index);

    void AddStyle();
    void CopyStyle();
    void DeleteStyle();
    void SetCurrent();
    void PageSetup();

    // Gives the working copies to the manager.
    void Apply();

    QListWidget *List = nullptr;
    QLineEdit *CaptionEdit = nullptr;
    QLineEdit *HeaderEdits[3] = {};
    QLineEdit *FooterEdits[3] = {};
    QCheckBox *SolidBandsCheck = nullptr;
    QCheckBox *BackgroundCheck = nullptr;

private:
    void FillList();
    void ShowStyle();
    void StoreStyle();

    TksPrintStyleManager *FManager;
    QList<TksPrintStyle *> FStyles;
    QList<QImage> FOriginalBackgrounds;
    int FCurrent = -1;
    int FShown = -1;
    bool FFilling = false;
};
