#pragma once
// Item controls: one lightweight object (not a window) per shown link of a toolbar or
// submenu. It measures, paints and reacts for its link inside its parent bar control; items
// that edit text add a native editor that exists with the control and is shown only while
// the user edits.
//
// Class family (the control class name is the one registered with RegisterBarItem):
//   TksBarItemControl
//     TksBarButtonControl           glyph/caption by paint style, Lowered, checked, drop-down
//     TksBarWinControl              owns the in-place editor
//       TksBarEditControl           caption + edit area of the item's Width
//         TCustomksBarComboControl  drop-down button, dropped state
//           TksBarComboControl      text from the item's Items at ItemIndex
//     TksBarSubItemControl          opens a submenu
//       TksBarContainerItemControl
//
// States of a toolbar button (the look paints them, ksBarPainter.h):
//   selected   the parent's selected control (hot under the pointer or chosen by keyboard)
//   pressed    the mouse button is held on it (not on the drop-down part)
//   down       Down of a bsChecked button
//   dropped    its drop-down menu is open
//   disabled   the item is not enabled: no hot or pressed look

#include "bars/model/ksBarTypes.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QLineEdit;
class QPainter;
class QWidget;
class TImageList;
class TCustomksBarControl;
class TksBarButton;

// How an item is painted: in a horizontal toolbar, a menu, or a vertical toolbar whose
// captions are turned 90 degrees clockwise.
enum TksItemPaintMode { ipmHorizontal = 0, ipmMenu = 1, ipmRotated = 2 };

class TksBarItemControl : public IksBarItemControl
{
public:
    TksBarItemControl(TksBarItemLink *ALink, TCustomksBarControl *AParent);
    ~TksBarItemControl() override;
    TksBarItemControl(const TksBarItemControl &) = delete;
    TksBarItemControl &operator=(const TksBarItemControl &) = delete;

    TksBarItemLink *ItemLink() const { return FLink; }
    TksBarItem *Item() const;
    TksBarManager *BarManager() const;
    TCustomksBarControl *ParentBarControl() const { return FParent; }
    QRect ItemRect() const;

    // IksBarItemControl
    void ItemControlChanged(TksItemControlChange Change) override;
    bool IsActive() const override { return FPressed; }
    bool CanSelect() const override;

    // Values shown (the link's overrides first).
    virtual QString GetCaption() const;
    virtual bool GetEnabled() const;
    virtual QPixmap GetGlyph() const;
    virtual int GetImageIndex() const;
    virtual TImageList *GetImages() const;
    virtual QString GetHint() const;
    virtual int GetShortCut() const;
    // Size in an unrotated toolbar; a rotated vertical bar swaps it for buttons with captions.
    virtual int GetWidth() const { return 0; }
    virtual int GetHeight() const { return 0; }
    virtual int GetMinWidth() const { return GetWidth(); }
    virtual int GetMinHeight() const { return GetHeight(); }
    // Whether a rotated vertical bar exchanges this item's width and height.
    virtual bool RotatesWhenVertical() const { return false; }
    virtual bool ClosesMenu() const { return true; }
    virtual void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode);
    // In a menu the control paints its whole row and is measured by GetWidth and GetHeight
    // (edits and combos, a progress bar, an in-place sub item's band); otherwise the menu
    // draws it as a command (glyph column, caption, shortcut).
    virtual bool DrawsOwnMenuRow() const { return false; }
    // The toolbar placed the link (ItemRect is new): controls that keep a window at their
    // place move it.
    virtual void Arranged() { }
    void Invalidate();

    // Mouse and keyboard, called by the parent bar control.
    virtual void Select();
    virtual void Unselect();
    // Pos in the parent's coordinates.
    virtual void MouseDown(const QPoint &Pos);
    virtual void MouseUp(const QPoint &Pos);
    virtual void DoubleClick(const QPoint &Pos) { MouseDown(Pos); }
    virtual bool KeyDown(int Key);
    virtual bool WantsKey(int Key) const;
    // Release over the item while it is enabled.
    virtual void Click();

    bool Selected() const;
    bool Pressed() const { return FPressed; }
    void SetPressed(bool Value);

    QRect SeparatorRect;
    bool SeparatorAcrossLines = false;
    bool WrapBefore = false;
    bool LastInLine = false;
    int LineThickness = 0;

    // Process-wide: a control that may outlive a call checks this first.
    static bool IsLive(const TksBarItemControl *Control);

protected:
    TksItemPaintMode PaintModeOfParent() const;
    bool InToolbar() const;

    TksBarItemLink *FLink;
    TCustomksBarControl *FParent;
    bool FPressed = false;
    bool FReleasing = false;
};

class TksBarButtonControl : public TksBarItemControl
{
public:
    using TksBarItemControl::TksBarItemControl;

    TksBarButton *Button() const;
    // The link's paint style; in a toolbar psStandard without a usable glyph counts as psCaption.
    TksBarPaintStyle EffectivePaintStyle() const;
    bool HasUsableGlyph() const;
    bool ShowsCaption() const;
    bool IsDown() const;
    bool IsDropDown() const;
    bool DroppedDown() const { return FDropped; }
    void SetDroppedDown(bool Value);
    // The separate drop-down part of a bsDropDown button, in parent coordinates.
    virtual QRect DropDownRect() const;
    // The state the look paints for the main part.
    bool PaintsPressed() const;

    int GetWidth() const override;
    int GetHeight() const override;
    bool RotatesWhenVertical() const override { return ShowsCaption(); }
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;
    void MouseDown(const QPoint &Pos) override;
    void MouseUp(const QPoint &Pos) override;
    bool WantsKey(int Key) const override;
    bool KeyDown(int Key) override;
    void Click() override;
    // Opens the drop-down menu under the button (ByKeyboard from the arrow keys).
    void DropDown(bool ByKeyboard);

private:
    bool FDropped = false;
};

class TksBarWinControl : public TksBarItemControl
{
public:
    TksBarWinControl(TksBarItemLink *ALink, TCustomksBarControl *AParent);
    ~TksBarWinControl() override;

    bool IsActive() const override { return FEditing || FPressed; }
    bool IsEditing() const override { return FEditing; }
    QString EditText() const override;
    void SetEditText(const QString &Value) override;
    bool ClosesMenu() const override { return false; }
    bool DrawsOwnMenuRow() const override { return true; }

    // The area the editor covers, in parent coordinates.
    virtual QRect EditRect() const { return ItemRect(); }
    QLineEdit *Editor() const { return FEditor; }
    void EnterEditing();
    // Store: the editor's text goes into the item's Text (when AlwaysSaveText or asked).
    void LeaveEditing(bool Store);
    void MouseDown(const QPoint &Pos) override;
    bool KeyDown(int Key) override;

protected:
    bool EditorEventFilter(QEvent *Event);
    virtual QString ItemText() const;
    // Editing ended (the text was stored or dropped).
    virtual void EditingLeft() { }
    // A character typed into the editor, after the item's OnKeyPress: false drops it.
    virtual bool AcceptsChar(QChar) const { return true; }
    // A key pressed (Press) or released in the editor before the editor handles it, after the
    // item's key events; true when the control used it.
    virtual bool EditorKey(int, Qt::KeyboardModifiers, bool) { return false; }

private:
    class TEditorFilter;
    QLineEdit *FEditor = nullptr;
    TEditorFilter *FFilter = nullptr;
    QPointer<QWidget> FPrevFocus;
    bool FEditing = false;
};

class TksBarEditControl : public TksBarWinControl
{
public:
    using TksBarWinControl::TksBarWinControl;

    int CaptionWidth() const;
    QRect EditRect() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    int GetMinWidth() const override;
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;

protected:
    virtual int ButtonWidth() const { return 0; }
    virtual QString DisplayText() const;
    // Draws the value inside the edit area Edit (painter coordinates) while not editing.
    virtual void PaintValue(QPainter *Painter, const QRect &Edit, bool Disabled);
};

// A combo's control: the edit area with a drop-down button. Dropping down shows the combo's
// drop-down window beside or below the control and starts a drop-down watch, a process-wide
// input filter that closes the window on a click or wheel turn elsewhere, on Esc or when the
// program is left, and forwards the keys the combo accepts for the window (AcceptsKeyForDropDown)
// to it, wherever the keyboard focus is.
class TCustomksBarComboControl : public TksBarEditControl
{
public:
    using TksBarEditControl::TksBarEditControl;
    ~TCustomksBarComboControl() override;

    bool IsActive() const override { return FDropped || TksBarEditControl::IsActive(); }
    bool DroppedDown() const { return FDropped; }
    // The combo's drop-down window while it is dropped by this control.
    QWidget *Window() const;
    QRect DropButtonRect() const;
    // Refused for a ReadOnly or disabled item, and when the combo has no window to show;
    // returns whether the window is shown.
    bool DropDown();
    void CloseUp();
    void MouseDown(const QPoint &Pos) override;
    bool KeyDown(int Key) override;
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;
    // A key pressed anywhere while the window is dropped; true when it was used. Esc closes
    // the window, Tab closes it and goes on, keys the combo accepts go to the window.
    virtual bool DropDownKey(int Key, Qt::KeyboardModifiers Modifiers);

protected:
    int ButtonWidth() const override;
    void EditingLeft() override;
    // The window is about to be shown (its owner control is this one) or was hidden.
    virtual void DroppingDown() { }
    virtual void ClosedUp() { }

private:
    class TDropDownWatch;
    bool FDropped = false;
    TDropDownWatch *FWatch = nullptr;
};

// A string combo's control: its value and its list entries are drawn by the combo
// (TksBarCustomCombo::DrawItem), and the list (TksBarDropDownListBox) chooses on release.
class TksBarComboControl : public TCustomksBarComboControl
{
public:
    using TCustomksBarComboControl::TCustomksBarComboControl;

    bool DropDownKey(int Key, Qt::KeyboardModifiers Modifiers) override;
    // An entry of the list was chosen: the link is marked used, the open menus close, then the
    // combo's ItemIndex becomes Index. The control may be gone afterwards.
    void Choose(int Index);

protected:
    QString DisplayText() const override;
    void PaintValue(QPainter *Painter, const QRect &Edit, bool Disabled) override;
    void DroppingDown() override;
    void ClosedUp() override;
};

class TksBarSubItemControl : public TksBarItemControl
{
public:
    using TksBarItemControl::TksBarItemControl;

    int GetWidth() const override;
    int GetHeight() const override;
    bool RotatesWhenVertical() const override { return true; }
    bool ClosesMenu() const override { return false; }
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;
    void MouseDown(const QPoint &Pos) override;
    void Click() override { }
    bool Opened() const { return FOpened; }
    void SetOpened(bool Value);

    // Opening a submenu belongs to the menus; they install the handler.
    using TOpenHandler = std::function<void(TksBarSubItemControl *Control, bool ByKeyboard)>;
    static void SetOpenHandler(TOpenHandler Handler);
    void Open(bool ByKeyboard);

private:
    bool FOpened = false;
};

class TksBarContainerItemControl : public TksBarSubItemControl
{
public:
    using TksBarSubItemControl::TksBarSubItemControl;
};

// Item controls are created by the class name registered for the item's class.
using TksItemControlFactory = std::function<TksBarItemControl *(TksBarItemLink *, TCustomksBarControl *)>;
void RegisterItemControlClass(const QString &ClassName, TksItemControlFactory Factory);
// Falls back to a plain button control for a name nobody registered.
TksBarItemControl *CreateItemControl(
    const QString &ClassName, TksBarItemLink *Link, TCustomksBarControl *Parent);
