#pragma once
// The "Customize" dialog. While it is open its manager customizes (ksBarCustomizing.h): the
// bars and menus are edited instead of run. Three pages:
//   Toolbars  the manager's bars with a check for Visible; new, rename, delete, reset
//   Commands  the visible categories and, for the chosen one, its commands, drawn as menu
//             items; a command dragged out of the list onto a bar or into a menu becomes a
//             link there
//   Options   the personalization and look settings, written to the manager at once; the
//             standard look has no recently-used menus, so its panel leaves them out
// One form exists per process. The presentation creates it when customizing starts
// (TksBarPresentation::SetCustomizingFormFactory) and frees it when customizing ends; closing
// it (Close, Esc, the window's close button) ends customizing. It is not window-modal: the
// owner forms are disabled by the model and the bars behind them still take the mouse.

#include "bars/model/ksBar.h"

#include <QDialog>
#include <QListWidget>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The commands of a category, drawn like menu items of the manager's look. A press and a move
// past the drag distance drags the command.
class TCommandsListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TCommandsListBox(QWidget *Parent);
    TksBarManager *BarManager() const { return FManager; }
    void SetBarManager(TksBarManager *Value) { FManager = Value; }
    TksBarItem *ItemAt(int Row) const;
    static constexpr int ItemHeight = 22;

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    QPointer<TksBarManager> FManager;
    QPointer<TksBarItem> FPressed;
    QPoint FPressGlobal;
};

class TksBarCustomizingForm : public QDialog
{
    Q_OBJECT

public:
    explicit TksBarCustomizingForm(TksBarManager *AManager);
    ~TksBarCustomizingForm() override;

    // The open form of the process, or nullptr.
    static TksBarCustomizingForm *Current();
    TksBarManager *BarManager() const { return FManager; }

    // Fills the lists again from the manager, keeping the choices where they still exist.
    void Refresh();
    void RefreshToolbars();
    void RefreshCommands();
    void RefreshOptions();
    // The manager reported a change: Refresh once the current event is over.
    void RefreshLater();

    // [SECTION] Controls (named as in the form definition)
    QTabWidget *PageControl;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    QListWidget *BarsListBox;
    QPushButton *BBarNew, *BBarRename, *BBarDelete, *BBarReset;
    QListWidget *LCategories;
    TCommandsListBox *LCommands;
    QLabel *LabelDescription, *DescriptionLabel;
    QWidget *StandardOptionsPanel, *EnhancedOptionsPanel;
    QCheckBox *CBLargeIcons, *CBShowHint, *CBShowShortCutInHint;
    QComboBox *ComboMenuAnimations;
    QCheckBox *CBLargeIconsS, *CBShowHintS, *CBShowShortCutInHintS;
    QComboBox *ComboMenuAnimationsS;
    QCheckBox *CBRecentItemsFirst, *CBFullMenusAfterDelay;
    QPushButton *BResetUsageData;
    QPushButton *BHelp, *BClose;

    // The bar of a toolbars list row, and the row of a bar (-1 when not listed).
    TksBar *BarOfRow(int Row) const;
    int RowOfBar(const TksBar *Bar) const;
    TksBar *SelectedBar() const;
    // "Custom " and the smallest number no bar's caption has yet.
    static QString ProposedBarName(const TksBarManager *Manager);
    // The category a row of the categories list stands for.
    int CategoryOfRow(int Row) const;

    // [SECTION] Handlers of the buttons
    void BBarNewClick();
    void BBarRenameClick();
    void BBarDeleteClick();
    void BBarResetClick();
    void BHelpClick();
    void BResetUsageDataClick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    void BuildToolbarsPage();
    void BuildCommandsPage();
    void BuildOptionsPage();
    QWidget *BuildOptionsPanel(bool Enhanced);
    void UpdateBarButtons();
    void BarsListItemChanged(QListWidgetItem *Item);
    void CategoryChanged();
    void CommandChanged();
    void OptionChanged();

    QPointer<TksBarManager> FManager;
    bool FFilling = false;
    bool FRefreshPending = false;
};
