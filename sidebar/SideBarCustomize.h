#pragma once
// The customize dialog of a template store: the categories that have templates on the left,
// the templates of the chosen one with their large images on the right. Templates are
// dragged from it into side bars; side bar items dragged onto it are deleted.

#include "sidebar/SideBar.h"

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;
class TksImageListBox;

// Common base of the store's customize forms.
class TksSideBarStoreCustomizeForm : public QDialog, public TksSideBarDropTarget
{
    Q_OBJECT

public:
    explicit TksSideBarStoreCustomizeForm(QWidget *Parent = nullptr)
        : QDialog(Parent)
    { }
    TksSideBarStore *Store() const { return FStore; }

protected:
    QPointer<TksSideBarStore> FStore;
};

class TfrmSideBarCustomize : public TksSideBarStoreCustomizeForm
{
    Q_OBJECT

public:
    explicit TfrmSideBarCustomize(QWidget *Parent = nullptr);
    ~TfrmSideBarCustomize() override;

    // Creates the dialog when none exists, makes Store its store and shows it modeless.
    static TfrmSideBarCustomize *ShowForStore(TksSideBarStore *Store);
    // The open dialog, nullptr when none.
    static TfrmSideBarCustomize *Instance();
    // Where the dialog keeps its position in the registry.
    static QString SettingsKey();

    QListWidget *ListBox() const { return FListBox; }
    TksImageListBox *ImageListBox() const { return FImageListBox; }
    QPushButton *Button() const { return FButton; }

    void ListBoxClick();
    void ButtonClick() { close(); }
    // The template of the selected entry, nullptr when none.
    TksStoredSideItem *SelectedTemplate() const;

    bool SideBarDragOver(TksSideBarDragObject *Drag, QWidget *Widget, const QPoint &P) override;
    void SideBarDragDrop(TksSideBarDragObject *Drag, QWidget *Widget, const QPoint &P) override;

    // Esc closes the dialog as the Close button does: its place is remembered and it is freed,
    // not merely hidden.
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FillCategories();
    void StartDrag();
    void ReadPosition();
    void WritePosition();

    QListWidget *FListBox;
    TksImageListBox *FImageListBox;
    QPushButton *FButton;
};
