#pragma once
// Bar items: the commands of a bar manager. An item exists once, is owned by its form, and
// is shown through any number of item links (ksBarLinks.h); it has no window of its own.
//
// Class family:
//   TksBarItem
//     TksBarButton                  push, check (grouped) and drop-down buttons
//     TksBarWindowItem              an item with a text value
//       TksBarEdit
//         TCustomksBarCombo         a drop-down window supplied by the program
//           TksBarCustomCombo       a drop-down list of strings
//             TksBarCombo
//     TCustomksBarSubItem           a submenu: links of its own
//       TksBarSubItem
//       TCustomksBarContainerItem   expands in place into links of the menu showing it
//         TksBarListItem            one generated button per string
//         TksBarContainerItem       copies of its own links
//       TSystemMenuSubItem

#include "bars/model/ksBarLinks.h"
#include "bars/model/ksBarTypes.h"
#include "platform/Component.h"
#include "platform/Events.h"

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class TksBarItem : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QAction *Action READ Action WRITE SetAction)
    Q_PROPERTY(ksBar::TksBarItemAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Category READ Category WRITE SetCategory)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(ksBar::TksBarItemVisible Visible READ Visible WRITE SetVisible)

public:
    // Binds to the manager of AOwner when it is a form with one, else to the first live
    // manager; an item created while no manager exists stays unbound.
    Q_INVOKABLE explicit TksBarItem(QObject *AOwner = nullptr);
    ~TksBarItem() override;

    TksBarManager *BarManager() const { return FBarManager; }
    // Binds to another manager (an item read as a child of a manager), then ManagerAssigned.
    void SetBarManager(TksBarManager *Value);

    QAction *Action() const { return FAction; }
    void SetAction(QAction *Value);
    TksBarItemAlign Align() const { return FAlign; }
    void SetAlign(TksBarItemAlign Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    int Category() const { return FCategory; }
    void SetCategory(int Value);
    // Sets the category as data (category list maintenance renumbers items this way).
    void SetCategoryData(int Value) { FCategory = Value; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString &Value);
    // While the manager customizes at run time an item with a category reads enabled.
    bool Enabled() const;
    bool StoredEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    TksBarItemVisible Visible() const { return FVisible; }
    void SetVisible(TksBarItemVisible Value);
    TksBarItemVisible PendingVisible() const { return FPendingVisible; }
    // Applies the value read while loading (the manager runs it when loading completes).
    void ApplyPendingVisible();

    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap &Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int ShortCut() const { return FShortCut; }
    void SetShortCut(int Value);
    QKeySequence ShortCutSequence() const { return QKeySequence(FShortCut); }
    void SetShortCutSequence(const QKeySequence &Value)
    {
        SetShortCut(Value.isEmpty() ? 0 : Value[0].toCombined());
    }
    bool UnclickAfterDoing() const { return FUnclickAfterDoing; }
    void SetUnclickAfterDoing(bool Value) { FUnclickAfterDoing = Value; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDestroy;

    bool IsActuallyVisible() const;
    int LinkCount() const { return int(FLinks.size()); }
    TksBarItemLink *Links(int Index) const
    {
        return Index >= 0 && Index < FLinks.size() ? FLinks.at(Index) : nullptr;
    }
    TksBarItemLink *CurrentLink() const;
    TksBarItemLink *ClickItemLink() const { return FClickItemLink; }
    bool HasControls() const;
    bool IsLoading() const;
    // The item itself or its manager is being read from a definition.
    bool IsReading() const { return TComponent::IsLoading() || IsLoading(); }
    bool IsStreamChild() const { return FCategory >= 0; }

    // The click path: Click checks Enabled, raises the manager's OnClickItem, then DoClick;
    // exceptions go to the application's handler. ViaLink is recorded as ClickItemLink.
    virtual void Click(TksBarItemLink *ViaLink = nullptr);
    virtual void DirectClick();
    virtual void DoClick();

    virtual bool CanClick() const { return true; }
    virtual bool HiddenInCustomizing() const { return false; }
    virtual bool CanAccelerate(const TksBarItemLink *Link) const;
    virtual bool HostsWindow() const { return false; }
    // Items that host a window hide it when the control showing them goes away.
    virtual void HideInPlaceControl(IksBarItemControl *) { }
    virtual bool UsesHotImages() const { return false; }
    virtual bool UsesLargeImages() const { return false; }
    virtual void ManagerAssigned() { }
    virtual void BarNotification(TOperation, TksBar *) { }
    virtual void CaptionChanged();
    virtual void EnabledChanged();
    virtual void GlyphChanged();
    virtual void HotGlyphChanged() { }
    virtual void LargeGlyphChanged() { }
    virtual void ShortCutChanged();
    virtual void RefreshControls();
    virtual void LayoutChanged();
    virtual void VisibleChanged();
    // Takes the action's values; with CheckDefaults only where the item still has its default.
    virtual void DoActionChange(QAction *AAction, bool CheckDefaults);
    // Copies the item's values into an action.
    virtual void AssignTo(QAction *AAction) const;

    // Tells every control of the item (and the host).
    void NotifyControls(
        TksItemControlChange Change, bool SkipUserDefined = false, TksBarUserDefine UserDefined = udCaption);

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Runs OnClick unless it is the action's own handler, else triggers the action.
    bool IsActionHandler() const;

    TksBarManager *FBarManager = nullptr;
    QList<TksBarItemLink *> FLinks;

private:
    friend class TksBarItemLink;
    friend class TksBarManager;
    void ActionChanged();
    void ActionDestroyed();
    struct ActionSnapshot
    {
        QString Text, ToolTip;
        bool Checked = false, Enabled = true, Visible = true;
        int ShortCut = 0;
    };

    QPointer<QAction> FAction;
    QMetaObject::Connection FActionChanged, FActionDestroyed;
    ActionSnapshot FActionValues;
    bool FOnClickIsAction = false;
    TksBarItemAlign FAlign = iaLeft;
    QString FCaption;
    int FCategory = -1;
    QString FDescription;
    bool FEnabled = true;
    int FHelpContext = 0;
    QString FHint;
    TksBarItemVisible FVisible = ivAlways;
    TksBarItemVisible FPendingVisible = ivAlways;
    bool FHasPendingVisible = false;
    QPixmap FGlyph;
    int FImageIndex = -1;
    int FShortCut = 0;
    bool FUnclickAfterDoing = true;
    TksBarItemLink *FClickItemLink = nullptr;
};

class TksBarButton : public TksBarItem
{
    Q_OBJECT
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(ksBar::TksBarButtonStyle ButtonStyle READ ButtonStyle WRITE SetButtonStyle)
    Q_PROPERTY(bool CloseSubMenuOnClick READ CloseSubMenuOnClick WRITE SetCloseSubMenuOnClick)
    Q_PROPERTY(bool DropDownEnabled READ DropDownEnabled WRITE SetDropDownEnabled)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(TComponent *DropDownMenu READ DropDownMenu WRITE SetDropDownMenu)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Lowered READ Lowered WRITE SetLowered)
    Q_PROPERTY(ksBar::TksBarPaintStyle PaintStyle READ PaintStyle WRITE SetPaintStyle)
    Q_PROPERTY(QKeySequence ShortCut READ ShortCutSequence WRITE SetShortCutSequence)
    Q_PROPERTY(bool UnclickAfterDoing READ UnclickAfterDoing WRITE SetUnclickAfterDoing)

public:
    Q_INVOKABLE explicit TksBarButton(QObject *AOwner = nullptr);

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    TksBarButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TksBarButtonStyle Value);
    bool CloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
    void SetCloseSubMenuOnClick(bool Value) { FCloseSubMenuOnClick = Value; }
    bool DropDownEnabled() const { return FDropDownEnabled; }
    void SetDropDownEnabled(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    TComponent *DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TComponent *Value);
    bool Lowered() const { return FLowered; }
    void SetLowered(bool Value);
    TksBarPaintStyle PaintStyle() const { return FPaintStyle; }
    void SetPaintStyle(TksBarPaintStyle Value);

    // Shows DropDownMenu at (X, Y) through the hook the popup menus install.
    void DropDown(int X, int Y, bool ByKeyboard);
    using TDropDownHandler = std::function<void(TksBarButton *Button, int X, int Y, bool ByKeyboard)>;
    static void SetDropDownHandler(TDropDownHandler Handler);

    void DirectClick() override;
    bool CanAccelerate(const TksBarItemLink *Link) const override;
    void DoActionChange(QAction *AAction, bool CheckDefaults) override;
    void AssignTo(QAction *AAction) const override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    QList<TksBarButton *> GroupButtons() const;

    bool FAllowAllUp = false;
    TksBarButtonStyle FButtonStyle = bsDefault;
    bool FCloseSubMenuOnClick = true;
    bool FDropDownEnabled = true;
    int FGroupIndex = 0;
    bool FDown = false;
    TComponent *FDropDownMenu = nullptr;
    bool FLowered = false;
    TksBarPaintStyle FPaintStyle = psStandard;
};

class TksBarWindowItem : public TksBarItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    Q_INVOKABLE explicit TksBarWindowItem(QObject *AOwner = nullptr);

    QString Text() const { return FText; }
    virtual void SetText(const QString &Value);
    // The in-place editor's text while the current link is being edited, else Text.
    QString CurText() const;
    void SetCurText(const QString &Value);

    TNotifyEvent OnChange, OnCurChange, OnEnter, OnExit;
    std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown, OnKeyUp;
    std::function<void(QObject *Sender, QChar &Key)> OnKeyPress;

    bool CanClick() const override { return false; }
    void Change();
    virtual void DoCurChange();
    void DoEnter();
    void DoExit();
    void DoKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void DoKeyPress(QChar &Key);
    void DoKeyUp(int &Key, Qt::KeyboardModifiers Shift);

protected:
    void SetTextValue(const QString &Value);
    QString FText;
};

class TksBarEdit : public TksBarWindowItem
{
    Q_OBJECT
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    Q_INVOKABLE explicit TksBarEdit(QObject *AOwner = nullptr);

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = qMax(0, Value); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);

    bool CanAccelerate(const TksBarItemLink *Link) const override;
    // The text DrawValue shows for a control: the editor's text for the current link.
    virtual QString DisplayText(const IksBarItemControl *Control) const;

private:
    int FMaxLength = 0;
    bool FReadOnly = false;
    bool FShowCaption = false;
    int FWidth = 100;
};

class TCustomksBarCombo : public TksBarEdit
{
    Q_OBJECT
    Q_PROPERTY(bool ShowEditor READ ShowEditor WRITE SetShowEditor)

public:
    Q_INVOKABLE explicit TCustomksBarCombo(QObject *AOwner = nullptr);

    bool ShowEditor() const { return FShowEditor; }
    void SetShowEditor(bool Value);

    std::function<void(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &AcceptKey)>
        OnCheckKeyForDropDownWindow;
    TNotifyEvent OnCloseUp, OnDropDown;
    std::function<void(QObject *Sender, QWidget *&Window)> OnGetDropDownWindow;

    virtual QWidget *DropDownWindow();
    // What the control that drops the window offers it: the bar control the window belongs to
    // while open (so that clicks on it count as clicks on that bar's windows), the bar's font
    // and the width of the control's edit area. Set before DoDropDown.
    void SetDropDownSource(QWidget *Parent, const QFont &Font, int ControlWidth);
    QWidget *DropDownParent() const;
    QFont DropDownFont() const { return FDropDownFont; }
    int DropDownControlWidth() const { return FDropDownControlWidth; }
    // Raises OnDropDown, prepares the drop-down window, places it at (X, Y) of the item's
    // control (ItemRect in screen coordinates) inside WorkArea and shows it. VerticalPlace:
    // the control sits in a menu or a vertical bar, so the window opens beside it.
    void DoDropDown(int X, int Y, const QRect &ItemRect, const QRect &WorkArea, bool VerticalPlace);
    // The placement rule of DoDropDown alone.
    static QPoint DropDownPosition(int X, int Y, const QSize &WindowSize, const QRect &ItemRect,
        const QRect &WorkArea, bool VerticalPlace);
    void DoCloseUp();
    virtual bool AcceptsKeyForDropDown(int Key, Qt::KeyboardModifiers Shift);
    bool DroppedDown() const { return FDroppedDown; }

protected:
    // Fills and sizes the window before it is placed.
    virtual void PrepareDropDownWindow(QWidget *) { }
    // The window was hidden.
    virtual void DropDownWindowClosed(QWidget *) { }

private:
    bool FShowEditor = true;
    bool FDroppedDown = false;
    QPointer<QWidget> FDropDownParent;
    QFont FDropDownFont;
    int FDropDownControlWidth = 0;
};

class TksBarDropDownListBox;
class TksBarCustomCombo;

// The window that lists a string combo's entries while it is dropped down. The combo only
// prepares it, follows the typed text in it and hides it; the window itself is drawn and
// driven by the bar controls (TksBarDropDownListBox), which install the factory that makes it.
class TksBarComboList : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Measures the entries in Font and sizes the window for a control ControlWidth wide.
    virtual void Prepare(const QFont &Font, int ControlWidth) = 0;
    // The typed text points at Index; Exact when it names that entry whole.
    virtual void ShowTyped(int Index, bool Exact) = 0;
};

class TksBarCustomCombo : public TCustomksBarCombo
{
    Q_OBJECT
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)

public:
    Q_INVOKABLE explicit TksBarCustomCombo(QObject *AOwner = nullptr);
    ~TksBarCustomCombo() override;

    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value) { FDropDownCount = qMax(1, Value); }
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value) { FDropDownWidth = qMax(0, Value); }
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    // A number kept with each entry and sorted along with it (0 when none): an image combo
    // keeps its image indexes here. Setting the strings resets them.
    int ItemObject(int Index) const { return FObjects.value(Index); }
    void SetItemObject(int Index, int Value);

    void SetText(const QString &Value) override;
    int FindItemByText(const QString &AText) const;
    void DoCurChange() override;
    // The index the in-place editor's typed text points at.
    int CurItemIndex() const { return FCurItemIndex; }
    bool AcceptsKeyForDropDown(int Key, Qt::KeyboardModifiers Shift) override;

    // The list box is the drop-down window unless OnGetDropDownWindow gives another; it is
    // made on the first drop-down and lives as long as the item. Without a list factory
    // (no bar controls) there is no list and nothing drops down.
    QWidget *DropDownWindow() override;
    bool HasListBox() const;
    // The list box, made when there is none yet. It is the bar controls' window, so this is
    // defined with them (ksBarDropDownList.cpp): only code that links them calls it.
    TksBarDropDownListBox *ListBox();
    using TListFactory = std::function<TksBarComboList *(TksBarCustomCombo *)>;
    static void SetListFactory(TListFactory Factory);

    // Size of the drop-down list: entry heights come from MeasureItem for TextHeight;
    // ControlWidth is the width the item's control offers the list and TextWidth measures an
    // entry.
    QSize DropDownListSize(int ControlWidth, int TextHeight, int ScrollBarWidth,
        const std::function<int(const QString &)> &TextWidth) const;
    // The same with the list's font: text height of "Qq" and ItemWidth for each entry.
    QSize DropDownListSize(int ControlWidth, int ScrollBarWidth, const QFontMetrics &Metrics) const;

    // [SECTION] Entry drawing
    // The height of entry AIndex: ItemHeight when above 0, else TextHeight, passed through
    // OnMeasureItem. Owner-drawn combos (colours, fonts, images) override it.
    virtual int MeasureItem(int AIndex, int TextHeight) const;
    // The width entry AIndex needs in the list.
    virtual int ItemWidth(int AIndex, const QFontMetrics &Metrics) const;
    // Draws entry AIndex (-1: the combo's Text) into ARect: OnDrawItem when assigned, else
    // DefaultDrawItem. Canvas's brush, pen and font are set for the state beforehand.
    virtual void DrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState);
    // The text 2 pixels from the left on the filled rectangle.
    void DefaultDrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState);
    // The painter of the entry being drawn, valid while OnDrawItem runs.
    QPainter *Canvas() const { return FCanvas; }
    // The text of an entry (-1: Text).
    QString EntryText(int AIndex) const;

    std::function<void(QObject *Sender, int AIndex, const QRect &ARect, TksOwnerDrawState AState)> OnDrawItem;
    std::function<void(QObject *Sender, int AIndex, int &AHeight)> OnMeasureItem;

protected:
    void Loaded() override;
    void PrepareDropDownWindow(QWidget *Window) override;
    void DropDownWindowClosed(QWidget *Window) override;

private:
    void ItemsChanged();
    int IndexOfText(const QString &AText) const;
    QSize DropDownListSizeBy(int ControlWidth, int TextHeight, int ScrollBarWidth,
        const std::function<int(int)> &EntryWidth) const;

    int FDropDownCount = 8;
    int FDropDownWidth = 0;
    int FItemHeight = 0;
    void SortItems();

    QStringList FItems;
    QList<int> FObjects;
    int FItemIndex = -1;
    bool FSorted = false;
    int FCurItemIndex = -1;
    QPointer<TksBarComboList> FListBox;
    QPainter *FCanvas = nullptr;
};

class TksBarCombo : public TksBarCustomCombo
{
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    Q_INVOKABLE explicit TksBarCombo(QObject *AOwner = nullptr);
};

class TCustomksBarSubItem : public TksBarItem
{
    Q_OBJECT
    Q_PROPERTY(int BarSize READ BarSize WRITE SetBarSize)
    Q_PROPERTY(bool Detachable READ Detachable WRITE SetDetachable)
    Q_PROPERTY(int DetachingBar READ DetachingBar WRITE SetDetachingBar)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)

public:
    Q_INVOKABLE explicit TCustomksBarSubItem(QObject *AOwner = nullptr);
    ~TCustomksBarSubItem() override;

    int BarSize() const { return FBarSize; }
    void SetBarSize(int Value) { FBarSize = qMax(0, Value); }
    bool Detachable() const { return FDetachable; }
    void SetDetachable(bool Value) { FDetachable = Value; }
    // Follows moves of the bar; -1 when none.
    int DetachingBar() const;
    void SetDetachingBar(int Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    TksBarItemLinks *ItemLinks() const { return FItemLinks; }
    void SetItemLinks(TksBarItemLinks *Value);

    TNotifyEvent OnDetaching, OnCloseUp, OnPopup;
    std::function<void(QObject *Sender, QPainter *Canvas, const QRect &R)> OnPaintBar;
    // The menu is about to open: raises OnPopup (an item that builds its links overrides it).
    virtual void DoPopup();

    bool CanClick() const override { return false; }
    void ManagerAssigned() override;
    void BarNotification(TOperation Operation, TksBar *Bar) override;
    // Its links are about to be shown in a submenu (a list of toolbars is rebuilt here).
    virtual void LinksShowing() { }

private:
    friend class TksBar;
    int FBarSize = 0;
    bool FDetachable = false;
    QPointer<TksBar> FDetachingBar;
    bool FShowCaption = true;
    TksBarItemLinks *FItemLinks = nullptr;
};

class TksBarSubItem : public TCustomksBarSubItem
{
    Q_OBJECT
    Q_PROPERTY(bool AllowCustomizing READ AllowCustomizing WRITE SetAllowCustomizing)
    Q_PROPERTY(TksBarItemLinks *ItemLinks READ ItemLinks WRITE SetItemLinks)

public:
    Q_INVOKABLE explicit TksBarSubItem(QObject *AOwner = nullptr);
    bool AllowCustomizing() const { return FAllowCustomizing; }
    void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }

private:
    bool FAllowCustomizing = true;
};

class TCustomksBarContainerItem : public TCustomksBarSubItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomksBarContainerItem(QObject *AOwner = nullptr);

    TNotifyEvent OnGetData;
    // Inserts the generated links at Position of Links; ContainerLink is the container's own
    // link there. Collapse removes them again.
    void Expand(TksBarItemLinks *Links, int Position, TksBarItemLink *ContainerLink, bool RaiseGetData);
    virtual void Collapse(TksBarItemLinks *, int) { }
    void DataChanged() { FDataChanged = true; }
    bool IsDataChanged() const { return FDataChanged; }

    // How a menu showing the container's link expands it (TksBarItemLinks::ExpandContainers):
    // whether it expands now, whether its own link stays shown above the block (otherwise the
    // block stands in for it), and whether its own submenu is filled by expanding into it.
    virtual bool ExpandsInPlace() const { return true; }
    virtual bool KeepsOwnLinkWhenExpanded() const { return false; }
    virtual bool ExpandsIntoOwnLinks() const { return false; }
    // Count generated links were inserted at Position of Links below ContainerLink.
    virtual void ExpandedIn(TksBarItemLinks *, int, int, TksBarItemLink *) { }

protected:
    virtual void DoExpand(TksBarItemLinks *, int, TksBarItemLink *) { }
    virtual void DiscardGeneratedItems() { }

private:
    bool FDataChanged = false;
};

class TksBarListItem : public TCustomksBarContainerItem
{
    Q_OBJECT
    Q_PROPERTY(int DataIndex READ DataIndex WRITE SetDataIndex STORED false)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(bool ShowCheck READ ShowCheck WRITE SetShowCheck)
    Q_PROPERTY(bool ShowNumbers READ ShowNumbers WRITE SetShowNumbers)

public:
    Q_INVOKABLE explicit TksBarListItem(QObject *AOwner = nullptr);
    ~TksBarListItem() override;

    int DataIndex() const;
    void SetDataIndex(int Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value) { FItemIndex = Value; }
    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &Value);
    bool ShowCheck() const { return FShowCheck; }
    void SetShowCheck(bool Value);
    bool ShowNumbers() const { return FShowNumbers; }
    void SetShowNumbers(bool Value);

    virtual QString GetItemText(const QString &Source) const { return Source; }
    void Collapse(TksBarItemLinks *Links, int Position) override;
    bool ExpandsIntoOwnLinks() const override { return true; }
    void Click(TksBarItemLink *ViaLink = nullptr) override;
    bool CanClick() const override { return true; }
    int GeneratedCount() const { return int(FGenerated.size()); }
    TksBarButton *Generated(int Index) const { return FGenerated.value(Index); }

protected:
    void DoExpand(TksBarItemLinks *Links, int Position, TksBarItemLink *ContainerLink) override;
    void DiscardGeneratedItems() override;

private:
    int EntryCount() const;
    void GeneratedClick(QObject *Sender);

    int FItemIndex = -1;
    QStringList FItems;
    bool FShowCheck = false;
    bool FShowNumbers = true;
    QList<QPointer<TksBarButton>> FGenerated;
};

class TksBarContainerItem : public TCustomksBarContainerItem
{
    Q_OBJECT
    Q_PROPERTY(TksBarItemLinks *ItemLinks READ ItemLinks WRITE SetItemLinks)

public:
    Q_INVOKABLE explicit TksBarContainerItem(QObject *AOwner = nullptr);
    void Collapse(TksBarItemLinks *Links, int Position) override;

protected:
    void DoExpand(TksBarItemLinks *Links, int Position, TksBarItemLink *ContainerLink) override;
    // The first copied link begins a group; an in-place sub item keeps its links' own groups.
    virtual bool FirstBeginsGroup() const { return true; }

private:
    int FExpandedCount = 0;
};

// The system menu of a maximized MDI child at the start of the frame's main menu (a temporary
// item; ksBarOwnerForm.cpp). Its control draws the child's small icon; its links are rebuilt from
// the child's system menu each time the menu opens, as temporary items whose clicks trigger
// the menu's actions.
class TSystemMenuSubItem : public TCustomksBarSubItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TSystemMenuSubItem(QObject *AOwner = nullptr);
    ~TSystemMenuSubItem() override;
    bool HiddenInCustomizing() const override { return true; }

    QWidget *Window() const { return FWindow; }
    void SetWindow(QWidget *Value) { FWindow = Value; }
    // The window's small icon (16 x 16).
    QPixmap WindowIcon() const;
    // Rebuilds the links from the window's system menu, then raises OnPopup.
    void DoPopup() override;
    void RebuildLinks();
    // A double-click on the icon: the menu's default command (close).
    void ExecuteDefaultCommand();

private:
    void FreeGeneratedItems();
    QPointer<QWidget> FWindow;
    QList<QPointer<TksBarItem>> FGenerated; // the items the last opening made
};
