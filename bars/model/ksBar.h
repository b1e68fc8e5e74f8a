#pragma once
// The bar manager: one per form, owner of the categories, the bars (as data), the groups and
// the four built-in dock controls, and of the settings every bar and menu shares. Items
// (ksBarItems.h) are owned by the form and bound to its manager; links (ksBarLinks.h) live
// in collections of bars, sub items and popup menus.
//
// How the presentation plugs in is described at the top of ksBarTypes.h.
//
// Lifecycle of a manager: created (registered in BarManagerList) -> loading (BeginLoading:
// values that act on windows are kept pending) -> loaded (EndLoading applies them: items'
// Visible, each bar's dock control, docking style and visibility) -> running (optionally
// customizing) -> destroyed. Everything runs on the GUI thread.

#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/model/ksBarStrs.h"
#include "bars/model/ksBarTypes.h"
#include "platform/Collection.h"
#include "platform/Colors.h"
#include "platform/Component.h"
#include "platform/Events.h"
#include "platform/Exceptions.h"
#include "platform/ImageList.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>

CORVANE_DECLARE_EXCEPTION(EksBarError, Exception)

class QMdiArea;
class QMdiSubWindow;
class TksBarGroup;
class TksBarManagerCategories;

// [SECTION] Dock controls

// A dock control: one of the four built into the form's edges, or a TksBarDockControl placed
// on a form. The rows and their layout are the presentation's (IksBarManagerHost::DockChanged).
class TksDockControl : public QWidget
{
    Q_OBJECT

public:
    explicit TksDockControl(QWidget *AParent = nullptr);
    ~TksDockControl() override;

    TksBarManager *BarManager() const { return FBarManager; }
    void SetBarManager(TksBarManager *Value);
    bool AllowDocking() const { return FAllowDocking; }
    void SetAllowDocking(bool Value) { FAllowDocking = Value; }
    // 1..4 for the built-in docks (dsLeft..dsBottom), 0 for a placed one.
    int FormDockSide() const { return FFormDockSide; }
    bool IsBuiltIn() const { return FFormDockSide != 0; }
    virtual TksBarDockingStyle DockingStyle() const;
    virtual bool CanDock(TksBar *Bar) const;

protected:
    friend class TksBars;
    friend class TksBarManager;
    TksBarManager *FBarManager = nullptr;
    bool FAllowDocking = true;
    int FFormDockSide = 0;
};

class TksBarDockControl : public TksDockControl
{
    Q_OBJECT
    Q_PROPERTY(ksBar::TksBarDockAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool AllowDocking READ AllowDocking WRITE SetAllowDocking)
    Q_PROPERTY(
        bool AllowZeroSizeInDesignTime READ AllowZeroSizeInDesignTime WRITE SetAllowZeroSizeInDesignTime)
    Q_PROPERTY(TksBarManager *BarManager READ BarManager WRITE SetBarManager)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool SunkenBorder READ SunkenBorder WRITE SetSunkenBorder)
    Q_PROPERTY(bool UseOwnColor READ UseOwnColor WRITE SetUseOwnColor)
    Q_PROPERTY(bool UseOwnSunkenBorder READ UseOwnSunkenBorder WRITE SetUseOwnSunkenBorder)

public:
    explicit TksBarDockControl(QWidget *AParent = nullptr);
    TksBarDockAlign Align() const { return FAlign; }
    // A new side is given to every bar docked here, under the manager's lock, and the dock is
    // aligned and laid out again.
    void SetAlign(TksBarDockAlign Value);
    TksBarDockingStyle DockingStyle() const override;
    // An empty dock is 0 pixels thick at design time too, instead of 3.
    bool AllowZeroSizeInDesignTime() const { return FAllowZeroSizeInDesignTime; }
    void SetAllowZeroSizeInDesignTime(bool Value);
    // The thickness of a dock without bars: 3 at design time (so that it can be found), else 0.
    int EmptyThickness() const;

    // Own colour and frame instead of the manager's DockColor and SunkenBorder: setting Color
    // or ParentColor sets UseOwnColor, setting SunkenBorder sets UseOwnSunkenBorder.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value)
    {
        FColor = Value;
        FUseOwnColor = true;
        Changed();
    }
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value)
    {
        FParentColor = Value;
        FUseOwnColor = true;
        Changed();
    }
    bool SunkenBorder() const { return FSunkenBorder; }
    void SetSunkenBorder(bool Value)
    {
        FSunkenBorder = Value;
        FUseOwnSunkenBorder = true;
        Changed();
    }
    bool UseOwnColor() const { return FUseOwnColor; }
    void SetUseOwnColor(bool Value)
    {
        FUseOwnColor = Value;
        Changed();
    }
    bool UseOwnSunkenBorder() const { return FUseOwnSunkenBorder; }
    void SetUseOwnSunkenBorder(bool Value)
    {
        FUseOwnSunkenBorder = Value;
        Changed();
    }

private:
    void Changed();
    TksBarDockAlign FAlign = dalTop;
    bool FAllowZeroSizeInDesignTime = false;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    bool FSunkenBorder = false;
    bool FUseOwnColor = false;
    bool FUseOwnSunkenBorder = false;
};

// [SECTION] Bars

class TksBar : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool AllowClose READ AllowClose WRITE SetAllowClose)
    Q_PROPERTY(bool AllowCustomizing READ AllowCustomizing WRITE SetAllowCustomizing)
    Q_PROPERTY(bool AllowQuickCustomizing READ AllowQuickCustomizing WRITE SetAllowQuickCustomizing)
    Q_PROPERTY(bool AllowReset READ AllowReset WRITE SetAllowReset)
    Q_PROPERTY(ksBar::TksBarBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TksDockControl *DockControl READ DockControl WRITE SetDockControl)
    Q_PROPERTY(TksDockControl *DockedDockControl READ DockedDockControl WRITE SetDockedDockControl)
    Q_PROPERTY(
        ksBar::TksBarDockingStyle DockedDockingStyle READ DockedDockingStyle WRITE SetDockedDockingStyle)
    Q_PROPERTY(int DockedLeft READ DockedLeft WRITE SetDockedLeft)
    Q_PROPERTY(int DockedTop READ DockedTop WRITE SetDockedTop)
    Q_PROPERTY(ksBar::TksBarDockingStyle DockingStyle READ DockingStyle WRITE SetDockingStyle)
    Q_PROPERTY(int FloatLeft READ FloatLeft WRITE SetFloatLeft)
    Q_PROPERTY(int FloatTop READ FloatTop WRITE SetFloatTop)
    Q_PROPERTY(int FloatClientWidth READ FloatClientWidth WRITE SetFloatClientWidth)
    Q_PROPERTY(int FloatClientHeight READ FloatClientHeight WRITE SetFloatClientHeight)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool Hidden READ Hidden WRITE SetHidden)
    Q_PROPERTY(bool IsMainMenu READ IsMainMenu WRITE SetIsMainMenu)
    Q_PROPERTY(TksBarItemLinks *ItemLinks READ ItemLinks)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(ksBar::Sets::TksBarDockingStyles NotDocking READ NotDocking WRITE SetNotDocking)
    Q_PROPERTY(bool OneOnRow READ OneOnRow WRITE SetOneOnRow)
    Q_PROPERTY(bool RotateWhenVertical READ RotateWhenVertical WRITE SetRotateWhenVertical)
    Q_PROPERTY(int Row READ Row WRITE SetRow)
    Q_PROPERTY(bool ShowMark READ ShowMark WRITE SetShowMark)
    Q_PROPERTY(bool SizeGrip READ SizeGrip WRITE SetSizeGrip)
    Q_PROPERTY(bool UseOwnFont READ UseOwnFont WRITE SetUseOwnFont)
    Q_PROPERTY(bool UseRecentItems READ UseRecentItems WRITE SetUseRecentItems)
    Q_PROPERTY(bool UseRestSpace READ UseRestSpace WRITE SetUseRestSpace)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool WholeRow READ WholeRow WRITE SetWholeRow)

public:
    explicit TksBar(TCollection *ACollection = nullptr);
    ~TksBar() override;

    TksBars *Bars() const;
    TksBarManager *BarManager() const;

    bool AllowClose() const { return FAllowClose; }
    void SetAllowClose(bool Value);
    bool AllowCustomizing() const { return FAllowCustomizing; }
    void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
    bool AllowQuickCustomizing() const { return FAllowQuickCustomizing; }
    void SetAllowQuickCustomizing(bool Value);
    bool AllowReset() const { return FAllowReset; }
    void SetAllowReset(bool Value) { FAllowReset = Value; }
    TksBarBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TksBarBorderStyle Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TksDockControl *DockControl() const { return FDockControl; }
    void SetDockControl(TksDockControl *Value);
    TksDockControl *DockedDockControl() const { return FDockedDockControl; }
    void SetDockedDockControl(TksDockControl *Value);
    TksBarDockingStyle DockedDockingStyle() const;
    void SetDockedDockingStyle(TksBarDockingStyle Value);
    int DockedLeft() const { return FDockedLeft; }
    void SetDockedLeft(int Value);
    int DockedTop() const { return FDockedTop; }
    void SetDockedTop(int Value);
    TksBarDockingStyle DockingStyle() const;
    void SetDockingStyle(TksBarDockingStyle Value);
    int FloatLeft() const { return FFloatLeft; }
    void SetFloatLeft(int Value);
    int FloatTop() const { return FFloatTop; }
    void SetFloatTop(int Value);
    int FloatClientWidth() const { return FFloatClientWidth; }
    void SetFloatClientWidth(int Value);
    int FloatClientHeight() const { return FFloatClientHeight; }
    void SetFloatClientHeight(int Value);
    QFont Font() const { return FFont; }
    void SetFont(const QFont &Value);
    bool Hidden() const { return FHidden; }
    void SetHidden(bool Value);
    bool IsMainMenu() const { return FIsMainMenu; }
    void SetIsMainMenu(bool Value);
    TksBarItemLinks *ItemLinks() const { return FItemLinks; }
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    TksBarDockingStyles NotDocking() const { return FNotDocking; }
    void SetNotDocking(TksBarDockingStyles Value) { FNotDocking = Value; }
    bool OneOnRow() const { return FOneOnRow; }
    void SetOneOnRow(bool Value);
    bool RotateWhenVertical() const { return FRotateWhenVertical; }
    void SetRotateWhenVertical(bool Value);
    int Row() const { return FRow; }
    void SetRow(int Value);
    bool ShowMark() const { return FShowMark; }
    void SetShowMark(bool Value);
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);
    bool UseOwnFont() const { return FUseOwnFont; }
    void SetUseOwnFont(bool Value);
    bool UseRecentItems() const { return FUseRecentItems; }
    void SetUseRecentItems(bool Value);
    bool UseRestSpace() const { return FUseRestSpace; }
    void SetUseRestSpace(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool WholeRow() const { return FWholeRow; }
    void SetWholeRow(bool Value);

    IksBarControl *Control() const;
    void ControlDestroyed(IksBarControl *AControl);
    // The bar's own redraw lock: while set its control is not rebuilt; clearing rebuilds it.
    bool LockUpdate() const { return FLockUpdate; }
    void SetLockUpdate(bool Value);
    bool AutoHidden() const { return FAutoHidden; }
    void SetAutoHidden(bool Value) { FAutoHidden = Value; }
    bool IsPredefined() const { return FIsPredefined; }
    bool PendingVisible() const { return FPendingVisible; }
    TksDockControl *PendingDockControl() const { return FPendingDockControl; }
    TksBarDockingStyle PendingDockingStyle() const { return FPendingDockingStyle; }
    QList<TCustomksBarSubItem *> DetachedSubItems() const;
    // A docked bar: its dock (the DockControl, or the built-in dock of DockingStyle).
    TksDockControl *RealDockControl() const;

    // Copies every property in the documented order (links included).
    void Assign(const TksBar *Source, QObject *LookupByNameIn = nullptr);
    void Reset();
    void ResetWithConfirmation();

    QString DisplayName() const override;

private:
    friend class TksBars;
    friend class TksBarManager;
    friend class TCustomksBarSubItem;
    bool ManagerLoading() const;
    void Rebuild(TksBarControlChange Change = bccRebuild);
    void ShowControl();
    void HideControl();
    void DesignerModified();

    bool FAllowClose = true;
    bool FAllowCustomizing = true;
    bool FAllowQuickCustomizing = true;
    bool FAllowReset = true;
    TksBarBorderStyle FBorderStyle = bbsSingle;
    QString FCaption;
    QPointer<TksDockControl> FDockControl;
    QPointer<TksDockControl> FDockedDockControl;
    TksBarDockingStyle FDockedDockingStyle = dsTop;
    int FDockedLeft = 0, FDockedTop = 0;
    TksBarDockingStyle FDockingStyle = dsNone;
    int FFloatLeft = 0, FFloatTop = 0, FFloatClientWidth = 0, FFloatClientHeight = 0;
    QFont FFont;
    bool FHidden = false;
    bool FIsMainMenu = false;
    TksBarItemLinks *FItemLinks = nullptr;
    bool FMultiLine = false;
    QString FName;
    TksBarDockingStyles FNotDocking;
    bool FOneOnRow = false;
    bool FRotateWhenVertical = true;
    int FRow = 0;
    bool FShowMark = true;
    bool FSizeGrip = true;
    bool FUseOwnFont = false;
    bool FUseRecentItems = true;
    bool FUseRestSpace = false;
    bool FVisible = false;
    bool FWholeRow = false;

    bool FLockUpdate = false;
    bool FAutoHidden = false;
    bool FIsPredefined = false;
    bool FPendingVisible = false;
    QPointer<TksDockControl> FPendingDockControl;
    TksBarDockingStyle FPendingDockingStyle = dsNone;
    bool FInDockingChange = false;
};

class TksBars : public TOwnedCollection<TksBar>
{
    Q_OBJECT

public:
    static constexpr int DockingZoneSize = 23;

    explicit TksBars(TksBarManager *ABarManager);
    ~TksBars() override;

    TksBarManager *BarManager() const { return FBarManager; }
    bool IsLoading() const { return FIsLoading; }
    void SetIsLoading(bool Value) { FIsLoading = Value; }
    // The built-in dock of an edge (nullptr for dsNone).
    TksDockControl *DockControls(TksBarDockingStyle Style) const;

protected:
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    TksBarManager *FBarManager;
    // Guarded: a presentation may reparent the docks into a container that goes first.
    QPointer<TksDockControl> FDocks[4];
    bool FIsLoading = false;
};

// [SECTION] Categories and groups

class TksBarManagerCategories : public QObject
{
    Q_OBJECT

public:
    explicit TksBarManagerCategories(TksBarManager *ABarManager);

    int Count() const { return int(FStrings.size()); }
    QString Strings(int Index) const { return FStrings.value(Index); }
    void SetStrings(int Index, const QString &Value);
    QStringList ToStringList() const { return FStrings; }
    int IndexOf(const QString &Value) const { return int(FStrings.indexOf(Value)); }
    // Replaces the list (a form definition's Categories.Strings); item categories are kept.
    void SetStringList(const QStringList &Value);
    int Add(const QString &Value);
    void Delete(int Index);
    void Insert(int Index, const QString &Value);
    void Exchange(int A, int B);
    void Move(int From, int To);
    void Clear();

    // The per-category visibility record: absent until first needed.
    TksBarItemVisible ItemsVisible(int Index) const;
    bool Visible(int Index) const;
    void SetItemsVisibleData(int Index, TksBarItemVisible Value);
    void SetVisibleData(int Index, bool Value);
    bool HasLoadedItemsVisible(int Index) const;
    TksBarItemVisible LoadedItemsVisible(int Index) const;
    void SetLoadedItemsVisible(int Index, TksBarItemVisible Value);
    // The defined properties Categories.ItemsVisibles and Categories.Visibles; reading
    // takes values only for existing categories.
    QList<int> ItemsVisibles() const;
    void SetItemsVisibles(const QList<int> &Values);
    QList<bool> Visibles() const;
    void SetVisibles(const QList<bool> &Values);

private:
    struct Record
    {
        TksBarItemVisible ItemsVisible = ivAlways;
        int Loaded = -1;
        bool Visible = true;
    };
    Record &EnsureRecord(int Index);
    void Changed();

    TksBarManager *FBarManager;
    QStringList FStrings;
    QList<std::shared_ptr<Record>> FRecords;
    bool FMoving = false;
};

class TksBarGroup : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(ksBar::TksBarItemVisible Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QStringList Items READ ItemNames WRITE SetItemNames)

public:
    Q_INVOKABLE explicit TksBarGroup(QObject *AOwner = nullptr);
    ~TksBarGroup() override;

    TksBarManager *BarManager() const { return FBarManager; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TksBarItemVisible Visible() const { return FVisible; }
    void SetVisible(TksBarItemVisible Value);

    // Members are items or groups; Add raises EksBarError for a recursive group.
    void Add(TComponent *Member);
    void Remove(TComponent *Member);
    int Count() const { return int(FMembers.size()); }
    TComponent *Members(int Index) const { return FMembers.value(Index); }
    bool Contains(const TksBarGroup *Group) const;
    int Index() const;
    void SetIndex(int Value);

    // Member names as streamed; set while loading they are resolved when loading ends.
    QStringList ItemNames() const;
    void SetItemNames(const QStringList &Value);

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TksBarManager;
    void ResolveNames(const QStringList &Names);

    TksBarManager *FBarManager = nullptr;
    bool FEnabled = true;
    TksBarItemVisible FVisible = ivAlways;
    QList<TComponent *> FMembers;
    QStringList FPendingNames;
};

// [SECTION] The manager

using TksBarEvent = std::function<void(TksBarManager *Sender, TksBar *ABar)>;
using TksBarItemLinkEvent = std::function<void(TksBarManager *Sender, TksBarItemLink *AItemLink)>;
using TksBarCanDockingEvent = std::function<void(
    TksBar *Sender, TksBarDockingStyle Style, TksDockControl *DockControl, bool &CanDocking)>;
using TksBarMenuMergeEvent
    = std::function<void(TksBarManager *Sender, TksBarManager *ChildBarManager, bool AddItems)>;
using TksBarShowPopupEvent = std::function<void(TksBarManager *Sender, TksBarItemLinks *PopupItemLinks)>;
using TksBarClickItemEvent = std::function<void(TksBarManager *Sender, TksBarItem *ClickedItem)>;

class TksBarPopupMenuLinks;
Q_MOC_INCLUDE("bars/model/ksBarPopupMenu.h")

class TksBarManager : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool AllowCallFromAnotherForm READ AllowCallFromAnotherForm WRITE SetAllowCallFromAnotherForm)
    Q_PROPERTY(bool AllowReset READ AllowReset WRITE SetAllowReset)
    Q_PROPERTY(bool AlwaysMerge READ AlwaysMerge WRITE SetAlwaysMerge)
    Q_PROPERTY(bool AlwaysSaveText READ AlwaysSaveText WRITE SetAlwaysSaveText)
    Q_PROPERTY(bool AutoDockColor READ AutoDockColor WRITE SetAutoDockColor)
    Q_PROPERTY(bool AutoHideEmptyBars READ AutoHideEmptyBars WRITE SetAutoHideEmptyBars)
    Q_PROPERTY(bool Scaled READ Scaled WRITE SetScaled)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(TksBars *Bars READ Bars)
    Q_PROPERTY(int ButtonArrowWidth READ ButtonArrowWidth WRITE SetButtonArrowWidth)
    Q_PROPERTY(bool CanCustomize READ CanCustomize WRITE SetCanCustomize)
    Q_PROPERTY(QStringList Categories READ CategoryNames WRITE SetCategoryNames)
    Q_PROPERTY(QVariantList CategoriesItemsVisibles READ CategoriesItemsVisiblesVariant WRITE
            SetCategoriesItemsVisiblesVariant)
    Q_PROPERTY(
        QVariantList CategoriesVisibles READ CategoriesVisiblesVariant WRITE SetCategoriesVisiblesVariant)
    Q_PROPERTY(int DockColor READ DockColor WRITE SetDockColor)
    Q_PROPERTY(
        QVariantList DockControlHeights READ DockControlHeightsVariant WRITE SetDockControlHeightsVariant)
    Q_PROPERTY(bool FlatCloseButton READ FlatCloseButton WRITE SetFlatCloseButton)
    Q_PROPERTY(QPixmap HelpButtonGlyph READ HelpButtonGlyph WRITE SetHelpButtonGlyph)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(TImageList *HotImages READ HotImages WRITE SetHotImages)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(TImageList *LargeImages READ LargeImages WRITE SetLargeImages)
    Q_PROPERTY(int ImageListBkColor READ ImageListBkColor WRITE SetImageListBkColor)
    Q_PROPERTY(QString IniFileName READ IniFileName WRITE SetIniFileName)
    Q_PROPERTY(int LargeButtonArrowWidth READ LargeButtonArrowWidth WRITE SetLargeButtonArrowWidth)
    Q_PROPERTY(bool LargeIcons READ LargeIcons WRITE SetLargeIcons)
    Q_PROPERTY(ksBar::TksBarMenuAnimations MenuAnimations READ MenuAnimations WRITE SetMenuAnimations)
    Q_PROPERTY(
        bool MenusShowRecentItemsFirst READ MenusShowRecentItemsFirst WRITE SetMenusShowRecentItemsFirst)
    Q_PROPERTY(int MostRecentItemsPercents READ MostRecentItemsPercents WRITE SetMostRecentItemsPercents)
    Q_PROPERTY(ksBar::Sets::TksBarDockingStyles NotDocking READ NotDocking WRITE SetNotDocking)
    Q_PROPERTY(TksBarPopupMenuLinks *PopupMenuLinks READ PopupMenuLinks)
    Q_PROPERTY(QString RegistryPath READ RegistryPath WRITE SetRegistryPath)
    Q_PROPERTY(bool ShowCloseButton READ ShowCloseButton WRITE SetShowCloseButton)
    Q_PROPERTY(bool ShowFullMenusAfterDelay READ ShowFullMenusAfterDelay WRITE SetShowFullMenusAfterDelay)
    Q_PROPERTY(bool ShowHelpButton READ ShowHelpButton WRITE SetShowHelpButton)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool ShowHintForDisabledItems READ ShowHintForDisabledItems WRITE SetShowHintForDisabledItems)
    Q_PROPERTY(bool ShowShortCutInHint READ ShowShortCutInHint WRITE SetShowShortCutInHint)
    Q_PROPERTY(bool StoreInIniFile READ StoreInIniFile WRITE SetStoreInIniFile)
    Q_PROPERTY(bool StoreInRegistry READ StoreInRegistry WRITE SetStoreInRegistry)
    Q_PROPERTY(bool StretchGlyphs READ StretchGlyphs WRITE SetStretchGlyphs)
    Q_PROPERTY(ksBar::TksBarManagerStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool SunkenBorder READ SunkenBorder WRITE SetSunkenBorder)
    Q_PROPERTY(bool UseF10ForMenu READ UseF10ForMenu WRITE SetUseF10ForMenu)
    Q_PROPERTY(bool UseFullReset READ UseFullReset WRITE SetUseFullReset)
    Q_PROPERTY(bool UseSystemFont READ UseSystemFont WRITE SetUseSystemFont STORED true)
    Q_PROPERTY(int WaitForDockingTime READ WaitForDockingTime WRITE SetWaitForDockingTime)

public:
    // AOwner must be a form (a QWidget) without a manager: else EksBarError 39004 / 39003.
    Q_INVOKABLE explicit TksBarManager(QObject *AOwner);
    ~TksBarManager() override;

    QWidget *OwnerForm() const { return FOwnerForm; }
    // Installing another host frees the controls of the old one and shows every visible bar
    // through the new one.
    void SetHost(IksBarManagerHost *Value);
    IksBarManagerHost *Host() const { return FHost; }

    // [SECTION] Published properties
    bool AllowCallFromAnotherForm() const { return FAllowCallFromAnotherForm; }
    void SetAllowCallFromAnotherForm(bool Value) { FAllowCallFromAnotherForm = Value; }
    bool AllowReset() const { return FAllowReset; }
    void SetAllowReset(bool Value) { FAllowReset = Value; }
    bool AlwaysMerge() const { return FAlwaysMerge; }
    void SetAlwaysMerge(bool Value) { FAlwaysMerge = Value; }
    bool AlwaysSaveText() const { return FAlwaysSaveText; }
    void SetAlwaysSaveText(bool Value) { FAlwaysSaveText = Value; }
    bool AutoDockColor() const { return FAutoDockColor; }
    void SetAutoDockColor(bool Value);
    bool AutoHideEmptyBars() const { return FAutoHideEmptyBars; }
    void SetAutoHideEmptyBars(bool Value);
    bool Scaled() const { return FScaled; }
    void SetScaled(bool Value);
    QFont Font() const { return FFont; }
    void SetFont(const QFont &Value);
    TksBars *Bars() const { return FBars; }
    int ButtonArrowWidth() const { return FButtonArrowWidth; }
    void SetButtonArrowWidth(int Value);
    bool CanCustomize() const { return FCanCustomize; }
    void SetCanCustomize(bool Value) { FCanCustomize = Value; }
    TksBarManagerCategories *Categories() const { return FCategories; }
    QStringList CategoryNames() const;
    void SetCategoryNames(const QStringList &Value);
    QList<int> CategoriesItemsVisibles() const;
    void SetCategoriesItemsVisibles(const QList<int> &Value);
    QList<bool> CategoriesVisibles() const;
    void SetCategoriesVisibles(const QList<bool> &Value);
    QVariantList CategoriesItemsVisiblesVariant() const;
    void SetCategoriesItemsVisiblesVariant(const QVariantList &Value);
    QVariantList CategoriesVisiblesVariant() const;
    void SetCategoriesVisiblesVariant(const QVariantList &Value);
    // Reading it while AutoDockColor is set gives the owner form's colour.
    TColor DockColor() const;
    void SetDockColor(TColor Value);
    bool IsDockColorStored() const { return !FAutoDockColor; }
    // Left width, right width, top height, bottom height of the built-in docks.
    QList<int> DockControlHeights() const;
    void SetDockControlHeights(const QList<int> &Value);
    QVariantList DockControlHeightsVariant() const;
    void SetDockControlHeightsVariant(const QVariantList &Value);
    bool FlatCloseButton() const { return FFlatCloseButton; }
    void SetFlatCloseButton(bool Value);
    QPixmap HelpButtonGlyph() const { return FHelpButtonGlyph; }
    void SetHelpButtonGlyph(const QPixmap &Value) { FHelpButtonGlyph = Value; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    TImageList *HotImages() const { return FHotImages; }
    void SetHotImages(TImageList *Value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    TImageList *LargeImages() const { return FLargeImages; }
    void SetLargeImages(TImageList *Value);
    TColor ImageListBkColor() const { return FImageListBkColor; }
    void SetImageListBkColor(TColor Value);
    QString IniFileName() const { return FIniFileName; }
    void SetIniFileName(const QString &Value) { FIniFileName = Value; }
    int LargeButtonArrowWidth() const { return FLargeButtonArrowWidth; }
    void SetLargeButtonArrowWidth(int Value);
    bool LargeIcons() const { return FLargeIcons; }
    void SetLargeIcons(bool Value);
    TksBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
    void SetMenuAnimations(TksBarMenuAnimations Value) { FMenuAnimations = Value; }
    bool MenusShowRecentItemsFirst() const { return FMenusShowRecentItemsFirst; }
    void SetMenusShowRecentItemsFirst(bool Value) { FMenusShowRecentItemsFirst = Value; }
    int MostRecentItemsPercents() const { return FMostRecentItemsPercents; }
    void SetMostRecentItemsPercents(int Value);
    TksBarDockingStyles NotDocking() const { return FNotDocking; }
    void SetNotDocking(TksBarDockingStyles Value) { FNotDocking = Value; }
    // Controls of the form bound to popup menus (right click, the context-menu key, Shift+F10).
    TksBarPopupMenuLinks *PopupMenuLinks() const { return FPopupMenuLinkCollection; }
    QString RegistryPath() const { return FRegistryPath; }
    void SetRegistryPath(const QString &Value) { FRegistryPath = Value; }
    bool ShowCloseButton() const { return FShowCloseButton; }
    void SetShowCloseButton(bool Value);
    bool ShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
    void SetShowFullMenusAfterDelay(bool Value) { FShowFullMenusAfterDelay = Value; }
    bool ShowHelpButton() const { return FShowHelpButton; }
    void SetShowHelpButton(bool Value) { FShowHelpButton = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    bool ShowHintForDisabledItems() const { return FShowHintForDisabledItems; }
    void SetShowHintForDisabledItems(bool Value) { FShowHintForDisabledItems = Value; }
    bool ShowShortCutInHint() const { return FShowShortCutInHint; }
    void SetShowShortCutInHint(bool Value) { FShowShortCutInHint = Value; }
    bool StoreInIniFile() const { return FStoreInIniFile; }
    void SetStoreInIniFile(bool Value) { FStoreInIniFile = Value; }
    bool StoreInRegistry() const { return FStoreInRegistry; }
    void SetStoreInRegistry(bool Value) { FStoreInRegistry = Value; }
    bool StretchGlyphs() const { return FStretchGlyphs; }
    void SetStretchGlyphs(bool Value);
    TksBarManagerStyle Style() const { return FStyle; }
    void SetStyle(TksBarManagerStyle Value);
    bool SunkenBorder() const { return FSunkenBorder; }
    void SetSunkenBorder(bool Value);
    bool UseF10ForMenu() const { return FUseF10ForMenu; }
    void SetUseF10ForMenu(bool Value) { FUseF10ForMenu = Value; }
    bool UseFullReset() const { return FUseFullReset; }
    void SetUseFullReset(bool Value) { FUseFullReset = Value; }
    bool UseSystemFont() const { return FUseSystemFont; }
    void SetUseSystemFont(bool Value);
    int WaitForDockingTime() const { return FWaitForDockingTime; }
    void SetWaitForDockingTime(int Value);

    // [SECTION] Events
    TksBarEvent OnBarAdd, OnBarAfterReset, OnBarBeforeReset, OnBarClose, OnBarDelete, OnBarDockingStyleChange,
        OnBarVisibleChange;
    TksBarItemLinkEvent OnItemLinkAdd, OnItemLinkChange, OnItemLinkDelete;
    TNotifyEvent OnCloseButtonClick, OnHelpButtonClick, OnHideCustomizingForm, OnShowCustomizingForm;
    TksBarCanDockingEvent OnDocking;
    TksBarMenuMergeEvent OnMenuMerge;
    TksBarShowPopupEvent OnShowCustomizingPopup, OnShowToolbarsPopup;
    TksBarClickItemEvent OnClickItem;

    // [SECTION] Items
    int ItemCount() const { return int(FItems.size()); }
    TksBarItem *Items(int Index) const { return FItems.value(Index); }
    void MoveItem(int From, int To);
    void ExchangeItems(int A, int B);
    TksBarItem *ItemByName(const QString &AName) const;
    TksBar *BarByCaption(const QString &ACaption) const;
    TksBar *BarByName(const QString &AName) const;
    TksBar *MainMenuBar() const { return FMainMenuBar; }

    // [SECTION] Categories and groups
    int ItemsByCategory(int Category, QList<TksBarItem *> &List) const;
    int VisibleItemsByCategory(int Category, QList<TksBarItem *> &List) const;
    TksBarItemVisible CategoryItemsVisible(int Index) const;
    void SetCategoryItemsVisible(int Index, TksBarItemVisible Value);
    bool CategoryVisible(int Index) const;
    void SetCategoryVisible(int Index, bool Value);
    int VisibleCategoryIndex(int N) const;
    TksBarGroup *AddGroup();
    int GroupCount() const { return int(FGroups.size()); }
    TksBarGroup *Groups(int Index) const { return FGroups.value(Index); }

    // [SECTION] Docks
    int DockControlCount() const { return int(FDockControls.size()); }
    TksDockControl *DockControls(int Index) const { return FDockControls.value(Index); }
    virtual bool CanDocking(TksBar *Bar, TksBarDockingStyle Style, TksDockControl *DockControl);

    // [SECTION] State
    // The redraw lock: callers save the previous value, set True and restore it when done.
    bool LockUpdate() const { return FLockUpdate; }
    void SetLockUpdate(bool Value);
    // True while releasing the lock rebuilds the docked bars; the docks re-arrange once
    // afterwards, so a presentation need not re-arrange a dock for each of its bars.
    bool IsRebuildingDockedBars() const { return FRebuildingDockedBars; }
    bool IsCustomizing() const { return FIsCustomizing; }
    void SetCustomizing(bool Value);
    bool Designing() const { return IsDesigning(); }
    bool ShowRecentItemsFirst() const;
    int InitialUseCount() const { return FInitialUseCount; }
    void DesignerModified();
    // Tells the host that the customizing form's lists may be stale.
    void ReportCustomizingFormChanged();
    // The window of the customizing form while it is shown. While it is visible and the owner
    // form is disabled behind it, mouse events on the form's bars still reach the bars. It must
    // not be window-modal: Qt drops input to blocked windows before any filter sees it, and
    // customizing disables the forms itself.
    QWidget *CustomizingForm() const { return FCustomizingForm; }
    void SetCustomizingForm(QWidget *Value) { FCustomizingForm = Value; }
    // Tells every bar control (and floating bars through their bars).
    void NotifyBarControls(TksBarControlChange Change);
    void NotifyDocks(TksDockChange Change);

    // Metrics (recomputed with LargeIcons, ButtonArrowWidth and Style).
    int ImageSize() const { return FLargeIcons ? 32 : 16; }
    int ButtonWidth() const { return ImageSize() + 7; }
    int ButtonHeight() const { return ImageSize() + 6; }
    int DropDownArrowWidth() const;
    int LargeDropDownArrowWidth() const { return FLargeButtonArrowWidth - (FStyle == bmsFlat ? 1 : 0); }
    int BorderMetric() const;
    int GripMetric() const;
    int SeparatorMetric() const;

    // Link collections of popup menus bound to this manager: the customizing mode rebuilds
    // their derived lists with the bars' and sub items'.
    void AddPopupMenuLinks(TksBarItemLinks *Links);
    void RemovePopupMenuLinks(TksBarItemLinks *Links);

    // [SECTION] Toolbar list, resets
    void FillToolbarsList(TksBarItemLinks *Links);
    // The design-time definition the resets rebuild a copy from (a form definition text).
    void SetDesignTimeDefinition(const QString &Definition);
    QString DesignTimeDefinition() const;
    using TDesignTimeBuilder
        = std::function<QWidget *(const QString &Definition, const QString &ManagerName)>;
    // Builds a form from a definition; set by the form reader. Raises on a definition that
    // cannot be read.
    static void SetDesignTimeBuilder(TDesignTimeBuilder Builder);
    // A form rebuilt from the definition, with the manager's stored layouts switched off; the
    // caller frees it. nullptr without a definition.
    QWidget *CreateDesignTimeCopy();
    bool BuildingDesignTimeCopy() const { return FBuildingCopy; }
    void ResetUsageData();
    void ResetUsageDataWithConfirmation();
    int ReadCount() const { return FReadCount; }
    // Resets are offered only for a manager read once from its definition (an inherited form
    // reads it twice) whose AllowReset is set.
    bool CanReset() const { return FAllowReset && FReadCount == 1; }
    // Reads a form definition into Form and keeps it in the form's manager for the resets.
    static void ReadForm(QWidget *Form, const QByteArray &Definition);
    // The same for a definition whose root is the manager itself (its properties, its items as
    // children), read into a manager made in code.
    static void ReadForm(TksBarManager *Manager, const QByteArray &Definition);

    // Stored layouts (INI file, registry key) are applied through this hook when loading ends;
    // without one (or after SetLayoutLoader({})) LoadFromRegistry and LoadFromIniFile run.
    using TLayoutLoader = std::function<void(TksBarManager *Manager, bool Registry, const QString &Where)>;
    static void SetLayoutLoader(TLayoutLoader Loader);

    // [SECTION] Stored layouts (ksBarStore.cpp)
    // The arrangement of the bars, their links, the sub items' links and the usage data, in the
    // settings store under a key path or in an INI file (a relative name lives in the user's
    // configuration folder). An empty path or name does nothing; a save is atomic. The layout
    // is loaded when loading ends and saved when the manager goes with its form, each when
    // StoreInRegistry / StoreInIniFile is set.
    void SaveToRegistry(const QString &Path);
    void LoadFromRegistry(const QString &Path);
    void SaveToIniFile(const QString &FileName);
    void LoadFromIniFile(const QString &FileName);

    // [SECTION] Owner form (ksBarOwnerForm.cpp)
    // The events of the owner form (and of the application) that the bars follow: activation,
    // minimizing, hiding, palette and font changes, screens. The manager watches its form and
    // calls this itself; it is public so that a form that forwards its own events may call it.
    void HandleOwnerMessage(QEvent *Event);
    // Shows (unless the form is minimized) or hides the floating bars' windows; the bars stay
    // Visible. Hiding in favour of OtherWindow keeps them when that is a window of this
    // process other than a form (a floating bar, a drop-down), or the customizing form.
    void ShowFloatingBars(bool Show, QWidget *OtherWindow);
    // Moves every floating bar into the work area of the screen nearest the owner form.
    void KeepBarsOnScreen();
    // A floating bar whose caption lies on no screen is moved into the work area nearest the
    // owner form (a stored layout from another desktop).
    void KeepBarReachable(TksBar *Bar);
    // [SECTION] MDI merging
    // The frame form's QMdiArea (the first in the owner form) is watched: when its active child
    // or the child's maximized state changes, the child form's main menu merges into this
    // manager's main menu bar and a maximized child's system menu leads it.
    void UpdateMdiMerge();
    void MergeChild(QMdiSubWindow *Child, bool DoMerge, bool SkipMenus, bool KeepLocked);
    QMdiArea *MdiArea() const;
    QMdiSubWindow *ActiveChild() const;
    bool ChildMaximized() const { return FChildMaximized; }
    bool SavedChildMenuVisible() const { return FSavedChildMenuVisible; }

    // [SECTION] Triggers
    virtual void DoClickItem(TksBarItem *Item);
    virtual void DoBarAfterReset(TksBar *Bar);
    virtual void DoBarBeforeReset(TksBar *Bar);
    virtual void DoBarClose(TksBar *Bar);
    virtual void DoBarDockingStyleChange(TksBar *Bar);
    virtual void DoCloseButtonClick();
    virtual void DoHelpButtonClick();
    virtual void DoShowCustomizingPopup(TksBarItemLinks *Links);
    virtual void DoShowToolbarsPopup(TksBarItemLinks *Links);

    bool FailedAtCreation() const { return FFailed; }

signals:
    // Customizing mode began or ended (the hint window, say, hides).
    void CustomizingChanged(bool Customizing);

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TksBarItem;
    friend class TksBar;
    friend class TksBars;
    friend class TksBarGroup;
    friend class TksDockControl;
    friend class TksBarManagerCategories;
    void AddItem(TksBarItem *Item);
    void RemoveItem(TksBarItem *Item);
    void AddDockControl(TksDockControl *Dock);
    void RemoveDockControl(TksDockControl *Dock);
    void RemoveGroup(TksBarGroup *Group);
    void ToolbarsListClick(QObject *Sender);
    void ComputeInitialUseCount();
    void ApplySystemFont();

    // Owner form integration (ksBarOwnerForm.cpp).
    void WatchOwnerForm();
    void AttachMdiArea(QMdiArea *Area);
    void SaveStoredLayouts();
    bool IsOwnFloatingWindow(const QWidget *Window) const;

    void SetImageList(TImageList *&Field, TImageList *Value, int Which);
    void ImageListChanged(int Which);

    QPointer<QWidget> FOwnerForm;
    TImageList *FImages = nullptr;
    TImageList *FLargeImages = nullptr;
    TImageList *FHotImages = nullptr;
    QMetaObject::Connection FImageListConnections[3];
    IksBarManagerHost *FHost = nullptr;
    bool FFailed = false;

    bool FAllowCallFromAnotherForm = false;
    bool FAllowReset = true;
    bool FAlwaysMerge = false;
    bool FAlwaysSaveText = false;
    bool FAutoDockColor = true;
    bool FAutoHideEmptyBars = false;
    bool FScaled = true;
    QFont FFont;
    TksBars *FBars = nullptr;
    int FButtonArrowWidth = 9;
    bool FCanCustomize = true;
    TksBarManagerCategories *FCategories = nullptr;
    TColor FDockColor = clBtnFace;
    bool FFlatCloseButton = false;
    QPixmap FHelpButtonGlyph;
    int FHelpContext = 0;
    TColor FImageListBkColor = clFuchsia;
    QString FIniFileName;
    int FLargeButtonArrowWidth = 14;
    bool FLargeIcons = false;
    TksBarMenuAnimations FMenuAnimations = maNone;
    bool FMenusShowRecentItemsFirst = true;
    int FMostRecentItemsPercents = 95;
    TksBarDockingStyles FNotDocking;
    QString FRegistryPath;
    bool FShowCloseButton = false;
    bool FShowFullMenusAfterDelay = true;
    bool FShowHelpButton = false;
    bool FShowHint = true;
    bool FShowHintForDisabledItems = true;
    bool FShowShortCutInHint = false;
    bool FStoreInIniFile = false;
    bool FStoreInRegistry = false;
    bool FStretchGlyphs = true;
    TksBarManagerStyle FStyle = bmsEnhanced;
    bool FSunkenBorder = false;
    bool FUseF10ForMenu = true;
    bool FUseFullReset = false;
    bool FUseSystemFont = true;
    int FWaitForDockingTime = 21;

    QList<TksBarItem *> FItems;
    QList<TksBarGroup *> FGroups;
    QList<TksDockControl *> FDockControls;
    QList<QPointer<TksBarItemLinks>> FPopupMenuLinks;
    TksBarPopupMenuLinks *FPopupMenuLinkCollection = nullptr;
    QPointer<TksBar> FMainMenuBar;
    bool FLockUpdate = false;
    bool FRebuildingDockedBars = false;
    bool FIsCustomizing = false;
    QPointer<QWidget> FCustomizingForm;
    int FInitialUseCount = 20;
    bool FInFontChange = false;
    mutable QString FDesignTimeDefinition;
    // A definition whose root is the manager (ReadForm(manager, ...)) and the manager's name
    // then: turned into the form definition above only when a reset first needs it.
    mutable QByteArray FManagerDefinition;
    QString FManagerDefinitionName;
    bool FBuildingCopy = false;
    int FReadCount = 0;
    // Owner form integration.
    bool FInShowFloatingBars = false;
    bool FInActivation = false;
    QPointer<QMdiArea> FMdiArea;
    QPointer<QMdiSubWindow> FActiveChild;
    bool FChildMaximized = false;
    bool FSavedChildMenuVisible = true;
};

// [SECTION] Process-wide registries

// The live managers in creation order.
class TksBarManagerList
{
public:
    int Count() const { return int(FList.size()); }
    TksBarManager *Items(int Index) const { return FList.value(Index); }
    int IndexOf(const TksBarManager *M) const { return int(FList.indexOf(const_cast<TksBarManager *>(M))); }

private:
    friend class TksBarManager;
    QList<TksBarManager *> FList;
};
TksBarManagerList &BarManagerList();

TksBarManager *FindBarManager(const QWidget *Form);
// The presentation's menu mode (nullptr until the menus are installed).
IksMenuModePresenter *MenuModePresenter();
void SetMenuModePresenter(IksMenuModePresenter *Value);

struct TksBarItemRegistration
{
    const QMetaObject *ItemClass;
    QString ItemControlClass;
    bool ListedInDesigner;
};
void RegisterBarItem(const QMetaObject *ItemClass, const QString &ItemControlClass, bool ListedInDesigner);
void UnregisterBarItem(const QMetaObject *ItemClass);
// The control class registered for exactly this class; empty when none.
QString BarItemControlClass(const QMetaObject *ItemClass);
int BarItemRegistrationCount();
TksBarItemRegistration BarItemRegistration(int Index);
int ListedBarItemCount();
const QMetaObject *ListedBarItem(int N);

// Items created on the fly for popups (the toolbar list, "Customize...").
void AddTemporaryItem(TksBarItem *Item);
int TemporaryItemCount();
bool IsTemporaryItem(const TksBarItem *Item);
void FreeTemporaryItems();
void RemoveTemporaryItem(TksBarItem *Item);
