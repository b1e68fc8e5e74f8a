/*
 * Declares the side bar widget and the model behind it: a background description, a store of item
 * templates filed under numbered categories, groups and items held in owned collections, and an
 * in-process drag object. The side bar owns its group collection, and each group owns its item
 * collection. An item that has a template and IsDefault set takes its caption, hint, enabled state
 * and images from that template. The widget keeps a layout cache that the const Layout() can
 * refill, and it paints and hit tests from that cache. Loading is a counter: BeginLoading raises
 * it, and IsLoading holds while it is above zero.
 */
#pragma once
// The side bar: a stack of group headers of which one is open and shows its items (an image
// with a caption, large or small), a store of item templates that items can follow, and the
// registry form of a side bar's groups. Positions come from SideBarLayout.h; the widget
// paints and hit tests what the layout value says.

#include "platform/Collection.h"
#include "platform/Colors.h"
#include "platform/Component.h"
#include "platform/Events.h"
#include "platform/Exceptions.h"
#include "platform/ImageList.h"
#include "sidebar/SideBarLayout.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFont>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// These forward declarations are enough because this header names these classes only by pointer or
// reference; the rename edit and hint window appear only as pointer fields.
class QPainter;
class TImageList;
class TRegistry;
class TksSideBar;
class TksSideBarDragObject;
class TksSideBarItem;
class TksSideBarStore;
class TksSideGroup;
class TksStoredSideItem;
class TSideBarRenameEdit;
class TSideBarHintWindow;

// Declares EksSideBarError on the Exception base; the category list's Delete raises it when a
// category that still has templates would be removed.
CORVANE_DECLARE_EXCEPTION(EksSideBarError, Exception)

using TksSideBarItemClickEvent = std::function<void(QObject *Sender, TksSideBarItem *Item)>;
using TksSideBarDeleteItemEvent = std::function<void(QObject *Sender, TksSideBarItem *Item)>;
using TksSideBarChangeGroupCaptionEvent = std::function<void(QObject *Sender, TksSideGroup *Group)>;
using TksSideBarDragDropItemEvent
    = std::function<void(QObject *Sender, TksSideBarItem *Source, TksSideBarItem *Target, bool IsCopy)>;

// Screen cursors of side bar drags and of the hot group header.
enum TksSideBarCursor {
    // Each value is a distinct negative id that is handed to SideBarCursor as a plain int; the
    // enum does not use -1124.
    crSideBarDrag = -1121,
    crSideBarDragCopy = -1122,
    crSideBarDragDelete = -1123,
    crSideBarGroup = -1125,
};
// Takes an int so that any TksSideBarCursor value converts to it implicitly.
QCursor SideBarCursor(int Id);

// Makes side bars known to screen readers; every side bar calls it when it is built.
void InstallSideBarAccessibility();

// [SECTION] Background

class TksSideBarBackGround : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int BeginColor READ BeginColor WRITE SetBeginColor)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(TksSideBarFillStyle FillStyle READ FillStyle WRITE SetFillStyle)
    Q_PROPERTY(int Step READ Step WRITE SetStep)

public:
    // bfsNone turns the gradient off whatever the colours are (see IsGradient); the other two
    // values choose the axis along which the bands run.
    enum TksSideBarFillStyle { bfsNone, bfsHorz, bfsVert };
    Q_ENUM(TksSideBarFillStyle)

    explicit TksSideBarBackGround(QObject *Parent = nullptr)
        : QObject(Parent)
    { }

    TColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(TColor Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    TksSideBarFillStyle FillStyle() const { return FFillStyle; }
    void SetFillStyle(TksSideBarFillStyle Value);
    int Step() const { return FStep; }
    // Only values > 0 are accepted.
    void SetStep(int Value);
    // A gradient needs a fill style and two different colours. With the defaults (bfsNone, both
    // colours clGrayText) this is false; setting bfsVert alone still gives false until EndColor
    // differs from BeginColor.
    bool IsGradient() const { return FFillStyle != bfsNone && FBeginColor != FEndColor; }
    void Assign(const TksSideBarBackGround &Source);

    // Empty until assigned; Changed fires it with the background itself as Sender.
    TNotifyEvent OnChange;

private:
    void Changed() { Fire(OnChange, this); }
    TColor FBeginColor = clGrayText;
    TColor FEndColor = clGrayText;
    TksSideBarFillStyle FFillStyle = bfsNone;
    // The default of 2 already meets SetStep's rule, so the field is positive from construction
    // onward.
    int FStep = 2;
};
using TksSideBarFillStyle = TksSideBarBackGround::TksSideBarFillStyle;
// These constants let code write the fill styles without the class prefix, as other code did when
// the enum stood outside the class.
constexpr TksSideBarFillStyle bfsNone = TksSideBarBackGround::bfsNone;
constexpr TksSideBarFillStyle bfsHorz = TksSideBarBackGround::bfsHorz;
constexpr TksSideBarFillStyle bfsVert = TksSideBarBackGround::bfsVert;

// Fills Rect with the background: the tiled picture, else the gradient bands, else Brush.
// Client is the control's client rectangle; bands and tiles are anchored at its origin.
void FillSideBarBackground(QPainter &Painter, const QRect &Rect, const QRect &Client, const QPixmap &Picture,
    const TksSideBarBackGround &BkGround, const QColor &Brush);
// The colour of the gradient band that starts at position P (along the gradient's axis).
QColor SideBarGradientColor(const QColor &Begin, const QColor &End, double Position, int Extent);

// [SECTION] Store and templates

class TStoredSideBarItemsStoreStrings
{
public:
    // Keeps a raw back pointer to the store; the store holds this list by value as its FCategories
    // member, so the list cannot outlive the store.
    explicit TStoredSideBarItemsStoreStrings(TksSideBarStore *AStore)
        : FStore(AStore)
    { }

    int Count() const { return int(FLines.size()); }
    // QStringList::value returns an empty string when Index is out of range instead of asserting,
    // so Strings(-1) and Strings(Count()) both yield empty text.
    QString Strings(int Index) const { return FLines.value(Index); }
    const QStringList &Lines() const { return FLines; }
    // Exact, case-sensitive match; the result is -1 when S is not present.
    int IndexOf(const QString &S) const { return int(FLines.indexOf(S)); }

    // Templates hold their category as an int position into this list, not as a name. Inserting,
    // deleting, moving or exchanging entries therefore changes which name a given index refers to.
    int Add(const QString &S);
    void Insert(int Index, const QString &S);
    // Raise EksSideBarError "Can't delete the group. It has items." when a category that
    // still has templates would go; the list is then unchanged.
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int FromIndex, int ToIndex);
    void Put(int Index, const QString &S);
    void Assign(const QStringList &Lines);

private:
    bool Loading() const;
    TksSideBarStore *FStore;
    QStringList FLines;
};

// Registry of templates and of the side bars that draw from them. It also holds the category
// names, the default image indices and the two image lists that templates can use. Templates and
// side bars are held by raw pointers in plain lists, so each entry must be removed before the
// object it points to is destroyed.
class TksSideBarStore : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QStringList Categories READ CategoryList WRITE SetCategories)
    Q_PROPERTY(int DefaultLargeImage READ DefaultLargeImage WRITE SetDefaultLargeImage)
    Q_PROPERTY(int DefaultSmallImage READ DefaultSmallImage WRITE SetDefaultSmallImage)
    Q_PROPERTY(TImageList *LargeImages READ LargeImages WRITE SetLargeImages)
    Q_PROPERTY(TImageList *SmallImages READ SmallImages WRITE SetSmallImages)

public:
    explicit TksSideBarStore(QObject *AOwner = nullptr);
    ~TksSideBarStore() override;

    // These return the list by reference so callers edit the categories in place; the list's own
    // rules, such as refusing to delete a category that has templates, then still apply.
    TStoredSideBarItemsStoreStrings &Categories() { return FCategories; }
    const TStoredSideBarItemsStoreStrings &Categories() const { return FCategories; }
    // Returns a copy for the Categories property; SetCategories goes through Assign so that a
    // whole new list passes through the same list object.
    QStringList CategoryList() const { return FCategories.Lines(); }
    void SetCategories(const QStringList &Value) { FCategories.Assign(Value); }

    // Both default indices start at -1, the same starting value that templates and items use for
    // their own image indices.
    int DefaultLargeImage() const { return FDefaultLargeImage; }
    void SetDefaultLargeImage(int Value);
    int DefaultSmallImage() const { return FDefaultSmallImage; }
    void SetDefaultSmallImage(int Value);
    TImageList *LargeImages() const { return FLargeImages; }
    void SetLargeImages(TImageList *Value);
    TImageList *SmallImages() const { return FSmallImages; }
    void SetSmallImages(TImageList *Value);

    int StoredItemCount() const { return int(FStoredItems.size()); }
    // QList::value returns nullptr for an out-of-range Index, so a bad index yields null rather
    // than asserting.
    TksStoredSideItem *StoredItems(int Index) const { return FStoredItems.value(Index); }
    const QList<TksSideBar *> &SideBars() const { return FSideBars; }

    // Category lookups come in two forms: by name, which has to match an entry of Categories, and
    // by position (CountInCategoryIndex).
    int CountInCategory(const QString &Category) const;
    TksStoredSideItem *ItemInCategory(const QString &Category, int Index) const;
    // Fills a list supplied by the caller rather than returning a new one.
    void ItemsInCategory(const QString &Category, QList<TksStoredSideItem *> &List) const;
    int CountInCategoryIndex(int Category) const;
    // The template whose component name equals Name, ignoring case.
    TksStoredSideItem *FindStoredItem(const QString &Name) const;

    // Opens (or brings forward) the customize dialog for this store.
    void Customize();

    // Repaints every side bar using the store.
    void RepaintSideBars();

private:
    friend class TksStoredSideItem;
    friend class TksSideBar;
    friend class TStoredSideBarItemsStoreStrings;
    // Only the store and its friend classes can call these, so the register of templates changes
    // only through them.
    void AddStoredItem(TksStoredSideItem *Item);
    void RemoveStoredItem(TksStoredSideItem *Item);
    void WatchImages(TImageList *Old, TImageList *New);

    TStoredSideBarItemsStoreStrings FCategories;
    int FDefaultLargeImage = -1;
    int FDefaultSmallImage = -1;
    // Because these are QPointers, the getters return null once an image list is destroyed, with
    // no need for an explicit detach.
    QPointer<TImageList> FLargeImages;
    QPointer<TImageList> FSmallImages;
    // These are raw pointers and are not cleared automatically; an entry that outlives its object
    // dangles.
    QList<TksStoredSideItem *> FStoredItems;
    QList<TksSideBar *> FSideBars;
    bool FDestroyingStore = false;
};

class TksSideBarItemActionLink;

// A template item. It holds the caption, hint, enabled state, images, category and popup menu that
// side bar items can follow. When an action is bound through the action link, those values come
// from the action. It refers to its store by a plain pointer and owns its action link.
class TksStoredSideItem : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QAction *Action READ Action WRITE SetAction)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Category READ Category WRITE SetCategory)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int LargeImage READ LargeImage WRITE SetLargeImage)
    Q_PROPERTY(int SmallImage READ SmallImage WRITE SetSmallImage)
    Q_PROPERTY(QMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(TksSideBarStore *Store READ Store WRITE SetStore)

public:
    explicit TksStoredSideItem(QObject *AOwner = nullptr);
    ~TksStoredSideItem() override;

    // The template has no action field of its own; the action is the one held by FActionLink.
    QAction *Action() const;
    void SetAction(QAction *Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    int Category() const { return FCategory; }
    void SetCategory(int Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    int LargeImage() const { return FLargeImage; }
    void SetLargeImage(int Value);
    int SmallImage() const { return FSmallImage; }
    void SetSmallImage(int Value);
    QMenu *PopupMenu() const { return FPopupMenu; }
    // Only stores the menu; no repaint or change notification follows, because the menu is not
    // painted.
    void SetPopupMenu(QMenu *Value) { FPopupMenu = Value; }
    TksSideBarStore *Store() const { return FStore; }
    void SetStore(TksSideBarStore *Value);

    // Runs OnClick, else the action.
    void Click(TksSideBar *SideBar, TksSideBarItem *Item);
    void UpdateAction();
    TksSideBarItemActionLink *ActionLink() const { return FActionLink.get(); }

    TksSideBarItemClickEvent OnClick;

private:
    friend class TksSideBarStore;
    friend class TStoredSideBarItemsStoreStrings;
    friend class TksSideBarItemActionLink;
    bool IsCaptionStored() const;
    bool IsEnabledStored() const;
    bool IsHintStored() const;
    bool IsLargeImageStored() const;
    void Changed();
    void ActionChanged(QAction *Action, bool CheckDefaults);

    // New templates start with the caption "New Item", category 0 (the first category name) and no
    // images.
    QString FCaption = QStringLiteral("New Item");
    int FCategory = 0;
    bool FEnabled = true;
    QString FHint;
    int FLargeImage = -1;
    int FSmallImage = -1;
    // A QPointer, so a destroyed menu reads as null and no menu is offered for the template.
    QPointer<QMenu> FPopupMenu;
    // A plain pointer, unlike the QPointer fields, so it is not cleared automatically when the
    // store is destroyed.
    TksSideBarStore *FStore = nullptr;
    // Owned exclusively and destroyed together with the template.
    std::unique_ptr<TksSideBarItemActionLink> FActionLink;
};

// Binds a template to an action: caption, hint, enabled state and large image follow the
// action. The image index is the action's "ImageIndex" property when it has one.
class TksSideBarItemActionLink
{
public:
    TksSideBarItemActionLink(TksStoredSideItem *Client, QAction *Action);
    ~TksSideBarItemActionLink();
    QAction *Action() const { return FAction; }
    // Caption, enabled state and hint count as linked exactly while the action pointer is
    // non-null. Since FAction is a QPointer, all three turn false by themselves once the action is
    // destroyed.
    bool IsCaptionLinked() const { return FAction != nullptr; }
    bool IsEnabledLinked() const { return FAction != nullptr; }
    bool IsHintLinked() const { return FAction != nullptr; }
    bool IsImageIndexLinked() const;
    void Update();
    bool Execute();

private:
    TksStoredSideItem *FClient;
    QPointer<QAction> FAction;
    // A connection handle, which can be passed to QObject::disconnect to drop just that one
    // connection.
    QMetaObject::Connection FConnection;
};

// [SECTION] Items and groups

class TksSideBarItems;

// One entry of a group's item collection. It keeps its own caption, hint, enabled state and
// images, plus an optional template to follow. Each getter returns the effective value, so callers
// never need to check whether the item follows a template. Layout results are cached in the public
// fields below.
class TksSideBarItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString CustomData READ CustomData WRITE SetCustomData)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(bool IsDefault READ IsDefault WRITE SetIsDefault)
    Q_PROPERTY(int LargeImage READ LargeImage WRITE SetLargeImage)
    Q_PROPERTY(int SmallImage READ SmallImage WRITE SetSmallImage)
    Q_PROPERTY(TksStoredSideItem *StoredItem READ StoredItem WRITE SetStoredItem)
    Q_PROPERTY(qlonglong Tag READ Tag WRITE SetTag)

public:
    explicit TksSideBarItem(TCollection *ACollection = nullptr);
    ~TksSideBarItem() override;

    // Effective values: the template's while the item follows it.
    QString Caption() const;
    void SetCaption(const QString &Value);
    QString Hint() const;
    void SetHint(const QString &Value);
    // Enabled can be read and written but is not among the published properties, unlike Caption
    // and Hint.
    bool Enabled() const;
    void SetEnabled(bool Value);
    int LargeImage() const;
    void SetLargeImage(int Value);
    int SmallImage() const;
    void SetSmallImage(int Value);
    bool IsDefault() const { return FIsDefault; }
    void SetIsDefault(bool Value);
    TksStoredSideItem *StoredItem() const { return FStoredItem; }
    void SetStoredItem(TksStoredSideItem *Value);
    QString CustomData() const { return FCustomData; }
    void SetCustomData(const QString &Value) { FCustomData = Value; }
    qlonglong Tag() const { return FTag; }
    // Tag and CustomData are held for callers; nothing here reads them.
    void SetTag(qlonglong Value) { FTag = Value; }

    TksSideGroup *Group() const;
    TksSideBar *SideBar() const;
    // Copies everything, the template binding included.
    void Assign(const TksSideBarItem *Source);
    // Uses the effective caption, so an item that follows a template is listed under the
    // template's caption.
    QString DisplayName() const override { return Caption(); }

    // Layout cache, written whenever the side bar lays out its active group.
    int CaptionHeight = 0;
    bool FullyVisible = false;
    bool PartlyVisible = false;

private:
    // Template values win only when a template is set and IsDefault is true. FStoredItem is a
    // QPointer, so destroying the template makes the item fall back to its own fields; for
    // example, an item with IsDefault true and no template shows FCaption.
    bool Follows() const { return FStoredItem && FIsDefault; }
    void Repaint();

    QString FCaption;
    QString FHint;
    bool FEnabled = true;
    int FLargeImage = -1;
    int FSmallImage = -1;
    // Starts true, so assigning a template makes the item follow it at once.
    bool FIsDefault = true;
    QPointer<TksStoredSideItem> FStoredItem;
    QString FCustomData;
    qlonglong FTag = 0;
};

class TksSideBarItems : public TOwnedCollection<TksSideBarItem>
{
    Q_OBJECT

public:
    // Keeps a raw back pointer to the group that holds this collection as its FItems.
    explicit TksSideBarItems(TksSideGroup *AGroup);
    TksSideGroup *Group() const { return FGroup; }
    TksSideBar *SideBar() const;
    void Assign(const TksSideBarItems *Source);

protected:
    void Update(TCollectionItem *Item) override;

private:
    TksSideGroup *FGroup;
};

class TksSideGroups;

// A header in the side bar together with its item collection. IconType picks the large or the
// small look for the items, and TopVisibleItem is the group's scroll position. The destroying and
// assigning flags are readable, so other code can tell those phases apart.
class TksSideGroup : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(TksSideGroupIconType IconType READ IconType WRITE SetIconType)
    Q_PROPERTY(TCollection *Items READ ItemsCollection WRITE SetItemsCollection)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    // Chooses whether the group's items are shown with large or small images.
    enum TksSideGroupIconType { kssgLargeIcon, kssgSmallIcon };
    Q_ENUM(TksSideGroupIconType)

    explicit TksSideGroup(TCollection *ACollection = nullptr);
    ~TksSideGroup() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TksSideGroupIconType IconType() const { return FIconType; }
    void SetIconType(TksSideGroupIconType Value);
    // Both getters return the same pointer; the TCollection form serves the Items property.
    TksSideBarItems *Items() const { return FItems; }
    TCollection *ItemsCollection() const { return FItems; }
    void SetItemsCollection(TCollection *Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Starts at 0. Under SetTopVisibleItem's rule an empty group has no acceptable value, so the
    // setting stays as it is.
    int TopVisibleItem() const { return FTopVisibleItem; }
    // Accepted only in 0..Items.Count-1.
    void SetTopVisibleItem(int Value);
    bool IsActive() const;
    bool IsDestroying() const { return FDestroying; }
    bool IsAssigning() const { return FAssigning; }

    TksSideBar *SideBar() const;
    void Assign(const TksSideGroup *Source);
    QString DisplayName() const override { return FCaption; }

private:
    friend class TksSideBar;
    QString FCaption;
    TksSideGroupIconType FIconType = kssgLargeIcon;
    TksSideBarItems *FItems;
    bool FVisible = true;
    int FTopVisibleItem = 0;
    bool FAssigning = false;
    bool FDestroying = false;
};
using TksSideGroupIconType = TksSideGroup::TksSideGroupIconType;
constexpr TksSideGroupIconType kssgLargeIcon = TksSideGroup::kssgLargeIcon;
constexpr TksSideGroupIconType kssgSmallIcon = TksSideGroup::kssgSmallIcon;

class TksSideGroups : public TOwnedCollection<TksSideGroup>
{
    Q_OBJECT

public:
    explicit TksSideGroups(TksSideBar *ASideBar);
    TksSideBar *SideBar() const { return FSideBar; }
    // Returns the new group typed as TksSideGroup, so callers need no cast.
    TksSideGroup *Add();
    void Assign(const TksSideGroups *Source);

protected:
    void Update(TCollectionItem *Item) override;

private:
    // Back pointer to the owning side bar, which holds this collection as FGroups.
    TksSideBar *FSideBar;
};

// [SECTION] The side bar

class TksSideBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TksSideBarBackGround *BkGround READ BkGround)
    Q_PROPERTY(QPixmap BkPicture READ BkPicture WRITE SetBkPicture)
    Q_PROPERTY(TksSideBarBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool CanSelected READ CanSelected WRITE SetCanSelected)
    Q_PROPERTY(QFont GroupFont READ GroupFont WRITE SetGroupFont)
    Q_PROPERTY(TCollection *Groups READ GroupsCollection WRITE SetGroupsCollection)
    Q_PROPERTY(int ActiveGroupIndex READ ActiveGroupIndex WRITE SetActiveGroupIndex)
    Q_PROPERTY(QMenu *GroupPopupMenu READ GroupPopupMenu WRITE SetGroupPopupMenu)
    Q_PROPERTY(int GroupHeightOffSet READ GroupHeightOffSet WRITE SetGroupHeightOffSet)
    Q_PROPERTY(QFont ItemFont READ ItemFont WRITE SetItemFont)
    Q_PROPERTY(int ItemFontColor READ ItemFontColor WRITE SetItemFontColor)
    Q_PROPERTY(int GroupFontColor READ GroupFontColor WRITE SetGroupFontColor)
    Q_PROPERTY(QMenu *ItemPopupMenu READ ItemPopupMenu WRITE SetItemPopupMenu)
    Q_PROPERTY(TImageList *LargeImages READ LargeImages WRITE SetLargeImages)
    Q_PROPERTY(TkssbPaintStyle PaintStyle READ PaintStyle WRITE SetPaintStyle)
    Q_PROPERTY(TImageList *SmallImages READ SmallImages WRITE SetSmallImages)
    Q_PROPERTY(int ScrollDelay READ ScrollDelay WRITE SetScrollDelay)
    Q_PROPERTY(int SpaceHeight READ SpaceHeight WRITE SetSpaceHeight)
    Q_PROPERTY(TksSideBarStore *Store READ Store WRITE SetStore)
    Q_PROPERTY(bool TransparentImages READ TransparentImages WRITE SetTransparentImages)
    Q_PROPERTY(QString RegistryPath READ RegistryPath WRITE SetRegistryPath)
    Q_PROPERTY(bool ShowGroups READ ShowGroups WRITE SetShowGroups)
    Q_PROPERTY(bool StoreInRegistry READ StoreInRegistry WRITE SetStoreInRegistry)
    Q_PROPERTY(TDragMode DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)

public:
    // FPaintStyle starts as sbpsFlat, FBorderStyle as bsNone and FDragMode as dmManual.
    enum TkssbPaintStyle { sbpsStandard, sbpsFlat };
    Q_ENUM(TkssbPaintStyle)
    enum TksSideBarBorderStyle { bsNone, bsSingle };
    Q_ENUM(TksSideBarBorderStyle)
    enum TDragMode { dmManual, dmAutomatic };
    Q_ENUM(TDragMode)

    explicit TksSideBar(QWidget *Parent = nullptr);
    ~TksSideBar() override;

    // [SECTION] Properties
    TksSideBarBackGround *BkGround() const { return FBkGround; }
    QPixmap BkPicture() const { return FBkPicture; }
    void SetBkPicture(const QPixmap &Value);
    TksSideBarBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TksSideBarBorderStyle Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool CanSelected() const { return FCanSelected; }
    // The group header under the pointer, null when none.
    TksSideGroup *HotGroup() const { return FHotGroup; }
    void SetCanSelected(bool Value);
    QFont GroupFont() const { return FGroupFont; }
    void SetGroupFont(const QFont &Value);
    TColor GroupFontColor() const { return FGroupFontColor; }
    void SetGroupFontColor(TColor Value);
    TksSideGroups *Groups() const { return FGroups; }
    // Returns the same pointer as Groups, typed for the Groups property.
    TCollection *GroupsCollection() const { return FGroups; }
    void SetGroupsCollection(TCollection *Value);
    // The widget keeps both an index (starting at 0) and a pointer (starting null) for the active
    // group; each has its own setter.
    int ActiveGroupIndex() const { return FActiveGroupIndex; }
    void SetActiveGroupIndex(int Value);
    QMenu *GroupPopupMenu() const { return FGroupPopupMenu; }
    void SetGroupPopupMenu(QMenu *Value) { FGroupPopupMenu = Value; }
    int GroupHeightOffSet() const { return FGroupHeightOffSet; }
    void SetGroupHeightOffSet(int Value);
    QFont ItemFont() const { return FItemFont; }
    void SetItemFont(const QFont &Value);
    TColor ItemFontColor() const { return FItemFontColor; }
    void SetItemFontColor(TColor Value);
    QMenu *ItemPopupMenu() const { return FItemPopupMenu; }
    void SetItemPopupMenu(QMenu *Value) { FItemPopupMenu = Value; }
    TImageList *LargeImages() const { return FLargeImages; }
    void SetLargeImages(TImageList *Value);
    TkssbPaintStyle PaintStyle() const { return FPaintStyle; }
    void SetPaintStyle(TkssbPaintStyle Value);
    TImageList *SmallImages() const { return FSmallImages; }
    void SetSmallImages(TImageList *Value);
    int ScrollDelay() const { return FScrollDelay; }
    void SetScrollDelay(int Value);
    int SpaceHeight() const { return FSpaceHeight; }
    void SetSpaceHeight(int Value);
    TksSideBarStore *Store() const { return FStore; }
    void SetStore(TksSideBarStore *Value);
    bool TransparentImages() const { return FTransparentImages; }
    void SetTransparentImages(bool Value);
    QString RegistryPath() const { return FRegistryPath; }
    // Only stores the path; it reads and writes nothing by itself. The same holds for
    // StoreInRegistry, DragMode and ShowHint below.
    void SetRegistryPath(const QString &Value) { FRegistryPath = Value; }
    bool ShowGroups() const { return FShowGroups; }
    void SetShowGroups(bool Value);
    bool StoreInRegistry() const { return FStoreInRegistry; }
    void SetStoreInRegistry(bool Value) { FStoreInRegistry = Value; }
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    // Read only; FHint is written inside the widget.
    QString Hint() const { return FHint; }

    // [SECTION] State
    TksSideGroup *ActiveGroup() const { return FActiveGroup; }
    void SetActiveGroup(TksSideGroup *Value);
    TksSideBarItem *FocusedItem() const { return FFocusedItem; }
    TksSideBarItem *SelectedItem() const { return FSelectedItem; }
    void SetSelectedItem(TksSideBarItem *Value);
    // Returns a reference to a mutable cache that the const RebuildVisibleGroups refills. The
    // reference is to the member itself, so its contents change on the next rebuild; take a copy
    // before changing groups if the old list matters.
    const QList<TksSideGroup *> &VisibleGroups() const;
    int PreviousGroupIndex() const { return FPreviousGroupIndex; }
    // True while BeginLoading calls outnumber the ones that EndLoading has closed, so nested loads
    // stay in loading state.
    bool IsLoading() const { return FLoading > 0; }
    bool IsDestroying() const { return FDestroying; }
    bool IsAssigning() const { return FAssigningBar; }

    // Loading brackets the reading of a definition; the registry layout is read and the
    // first group activated when it ends.
    Q_INVOKABLE void BeginLoading() { ++FLoading; }
    Q_INVOKABLE void EndLoading();

    void Assign(const TksSideBar *Source);

    // [SECTION] Layout and hit tests
    // The layout of the current state, recomputed only after a change.
    const TSideBarLayout &Layout() const;
    TksSideGroup *GroupAtPos(const QPoint &P) const;
    TksSideBarItem *ItemAtPos(int X, int Y) const;
    // Reads through Layout(), so this call can itself rebuild the cached layout.
    int GroupHeaderHeight() const { return Layout().H; }
    bool UpPressed() const { return FUpPressed; }
    bool DownPressed() const { return FDownPressed; }
    // The group switch animation: advances it as if ElapsedMs had passed since the last
    // step; the animation's timer calls this, tests drive it directly.
    bool GroupAnimationRunning() const { return FPreviousGroupIndex != -1 && FAnimDistance > 0; }
    void AdvanceGroupAnimation(int ElapsedMs);
    void FinishGroupAnimation();
    bool AnimateGroupSwitch() const { return FAnimateGroupSwitch; }
    void SetAnimateGroupSwitch(bool Value) { FAnimateGroupSwitch = Value; }

    // [SECTION] Editing
    void EditGroup(TksSideGroup *Group);
    void EditItem(TksSideBarItem *Item);
    void EndEdit(bool Accept);
    // Editing is defined by the edit control pointer alone; EditingGroup and EditingItem tell
    // which object is being renamed.
    bool IsEditing() const { return FEditControl != nullptr; }
    // The rename edit type is only forward declared here, so callers get the control as a plain
    // QWidget.
    QWidget *EditControl() const;
    TksSideGroup *EditingGroup() const { return FEditGroup; }
    TksSideBarItem *EditingItem() const { return FEditItem; }
    void MakeVisible(TksSideBarItem *Item);

    // [SECTION] Persistence
    void SaveToRegistry(const QString &Path);
    void LoadFromRegistry(const QString &Path);
    void SaveToRegistry(TRegistry &Registry, const QString &Path);
    void LoadFromRegistry(TRegistry &Registry, const QString &Path);

    // [SECTION] Interaction
    virtual void DoItemClick(TksSideBarItem *Item);
    // QWidget::update only schedules a paint event; nothing is painted before control returns to
    // the event loop.
    void Invalidate() { update(); }
    bool IsHintShown() const;
    QWidget *HintWindow() const;
    void HideItemHint();
    // Drag and drop of items, driven by TksSideBarDragObject.
    bool SideBarDragOver(TksSideBarDragObject *Drag, const QPoint &P);
    void SideBarDragDrop(TksSideBarDragObject *Drag);
    void SideBarDragLeave();
    // When no marker is shown, the default values are Index -1 and After true.
    bool HasDropMarker() const { return FDropMarker.Active; }
    int DropMarkerIndex() const { return FDropMarker.Index; }
    bool DropMarkerAfter() const { return FDropMarker.After; }
    QTimer *ScrollTimer() const { return FScrollTimer; }
    void ScrollTimerTick();

    // The menu the right button would open at P (a template's, the item menu or the group menu).
    QMenu *PopupMenuAt(const QPoint &P) const;

    // These handlers are std::function members, empty until assigned.
    TksSideBarItemClickEvent OnItemClick;
    TksSideBarDeleteItemEvent OnDeleteItem;
    TNotifyEvent OnChangeActiveGroup;
    TNotifyEvent OnChangeFocusedItem;
    TNotifyEvent OnChangeSelectedItem;
    TksSideBarChangeGroupCaptionEvent OnChangeGroupCaption;
    TNotifyEvent OnBeforeEdit;
    TNotifyEvent OnAfterEdit;
    TksSideBarDragDropItemEvent OnDragDropItem;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // Accept is passed by reference so the handler can overturn the side bar's own answer for the
    // position P.
    std::function<void(QObject *Sender, TksSideBarDragObject *Source, const QPoint &P, bool &Accept)>
        OnDragOver;

    // Called by groups and items when something shown changed.
    void Changed();
    // Called when the pictures of an image list it draws from changed.
    void ImageListChanged();

    // A fixed preferred size of 150 by 300 pixels, whatever the content.
    QSize sizeHint() const override { return {150, 300}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TksSideGroup;
    friend class TksSideGroups;
    friend class TksSideBarItem;
    friend class TksSideBarItems;
    friend class TksSideBarStore;
    friend class TSideBarRenameEdit;
    friend class TksSideBarAccessible;

    // Where the drop marker is drawn: the item index, and whether the mark goes after that item or
    // before it.
    struct TDropMarker
    {
        bool Active = false;
        int Index = -1;
        bool After = true;
    };

    void ActivateGroup(TksSideGroup *Group);
    // Const because it refills only the mutable FVisibleGroups.
    void RebuildVisibleGroups() const;
    void GroupDestroying(TksSideGroup *Group);
    void ItemDestroying(TksSideBarItem *Item);
    void GroupsChanged();
    void SetFocusedItem(TksSideBarItem *Item);
    void HotTrack(TksSideBarItem *Item, bool Pressed);
    void SetHotGroup(TksSideGroup *Group, bool Pressed);
    void SetTopVisible(int Value);
    void ShowItemHint(TksSideBarItem *Item);
    void StartGroupAnimation(int From, int To);
    void WatchImages(TImageList *Old, TImageList *New);
    QRect ClientRect() const;
    // The layout input with Group open (the active group by default).
    TSideBarLayoutInput LayoutInput(TksSideGroup *Group = nullptr) const;
    int AnimatedHeaderTop(const TSideBarLayout &L, int VisibleIndex) const;
    TImageList *EffectiveLargeImages() const;
    TImageList *EffectiveSmallImages() const;
    int ResolvedImage(const TksSideBarItem *Item, bool Small) const;
    void ClearDropMarker();
    void RepositionEdit();

    // Painting (SideBarPaint.cpp).
    void PaintHeader(QPainter &P, const TSideBarLayout &L, int VisibleIndex, int Top);
    void PaintItems(QPainter &P, const TSideBarLayout &L, TksSideGroup *Group);
    void PaintAnimatedItems(QPainter &P, const TSideBarLayout &L, TksSideGroup *Group, int VisibleIndex);
    void PaintItemImage(
        QPainter &P, const TSideBarLayout &L, const TSideBarItemLayout &IL, TksSideBarItem *Item);
    void PaintItemFrame(QPainter &P, const TSideBarItemLayout &IL, bool Pressed);
    void PaintScrollButtons(QPainter &P, const TSideBarLayout &L);
    void PaintDropMarker(QPainter &P, const TSideBarLayout &L);
    void PaintFlatFrame(QPainter &P, const TSideBarLayout &L);
    void FillBackground(QPainter &P, const QRect &Rect, const QColor &Brush);
    // Const, yet it can fill FMaskCache, which is mutable for that reason.
    QPixmap MaskedImage(TImageList *List, int Index) const;

    TksSideBarBackGround *FBkGround;
    QPixmap FBkPicture;
    TksSideBarBorderStyle FBorderStyle = bsNone;
    // The default background colour is clGrayText, the same as the background object's two default
    // gradient colours.
    TColor FColor = clGrayText;
    bool FCanSelected = false;
    QFont FGroupFont;
    TColor FGroupFontColor = clBtnText;
    TksSideGroups *FGroups;
    // The index starts at 0 while the pointer starts null, so the two disagree until a group is
    // activated.
    int FActiveGroupIndex = 0;
    QPointer<QMenu> FGroupPopupMenu;
    int FGroupHeightOffSet = 0;
    QFont FItemFont;
    TColor FItemFontColor = clWhite;
    QPointer<QMenu> FItemPopupMenu;
    QPointer<TImageList> FLargeImages;
    TkssbPaintStyle FPaintStyle = sbpsFlat;
    QPointer<TImageList> FSmallImages;
    int FScrollDelay = 300;
    int FSpaceHeight = 7;
    QPointer<TksSideBarStore> FStore;
    bool FTransparentImages = false;
    QString FRegistryPath;
    bool FShowGroups = true;
    bool FStoreInRegistry = false;
    TDragMode FDragMode = dmManual;
    bool FShowHint = true;
    QString FHint;

    TksSideGroup *FActiveGroup = nullptr;
    TksSideBarItem *FFocusedItem = nullptr;
    bool FFocusedPressed = false;
    TksSideBarItem *FSelectedItem = nullptr;
    mutable QList<TksSideGroup *> FVisibleGroups;
    int FPreviousGroupIndex = -1;
    int FLoading = 0;
    bool FDestroying = false;
    bool FAssigningBar = false;

    // FLayout is meaningful only while FLayoutValid is true; both are mutable so that the const
    // Layout() can rebuild the cache.
    mutable TSideBarLayout FLayout;
    mutable bool FLayoutValid = false;

    // A raw pointer, like the other state pointers below it, so it is not cleared automatically
    // when its object goes.
    TksSideGroup *FHotGroup = nullptr;
    bool FGroupPressed = false;
    TksSideBarItem *FPressedItem = nullptr;
    QPoint FPressPoint;
    bool FUpPressed = false, FDownPressed = false;
    QTimer *FScrollTimer;
    TDropMarker FDropMarker;

    TSideBarRenameEdit *FEditControl = nullptr;
    TksSideGroup *FEditGroup = nullptr;
    TksSideBarItem *FEditItem = nullptr;

    TSideBarHintWindow *FHintWindow = nullptr;
    QTimer *FHintTimer;
    bool FHintShown = false;

    // Group switch animation.
    bool FAnimateGroupSwitch = true;
    // Animation progress: GroupAnimationRunning treats a FAnimDistance of 0 as no animation. The
    // step starts at 1 and the counter of steps since an increase starts at 0.
    int FAnimDistance = 0;
    int FAnimScrolled = 0;
    int FAnimStep = 1;
    int FAnimSinceIncrease = 0;
    QTimer *FAnimTimer;
    QElapsedTimer FAnimClock;
    // A copy of the layout that was shown when the switch began, so the old group can be drawn
    // while the new one opens.
    TSideBarLayout FAnimFrom;
    // A QPointer, so the group being left reads as null if it is deleted during the animation.
    QPointer<TksSideGroup> FAnimFromGroup;

    // Keyed by a 64-bit value, and mutable so that const painting helpers can fill it.
    mutable QHash<quint64, QPixmap> FMaskCache;
};
using TkssbPaintStyle = TksSideBar::TkssbPaintStyle;
constexpr TkssbPaintStyle sbpsStandard = TksSideBar::sbpsStandard;
constexpr TkssbPaintStyle sbpsFlat = TksSideBar::sbpsFlat;

// [SECTION] Drag and drop
//
// A side bar drag runs in-process: while it lives it watches the application's mouse and
// key events, asks the widget under the pointer whether it accepts (a TksSideBar, or any
// widget whose ancestors include an accepting target) and shows the matching cursor. The
// drop completes on the button release.

class TksSideBarDropTarget
{
public:
    // A virtual destructor, so a target can be deleted through a pointer to this interface.
    virtual ~TksSideBarDropTarget() = default;
    // Both take the widget under the pointer and a position, so one target object can serve
    // several widgets.
    virtual bool SideBarDragOver(TksSideBarDragObject *Drag, QWidget *Widget, const QPoint &P) = 0;
    virtual void SideBarDragDrop(TksSideBarDragObject *Drag, QWidget *Widget, const QPoint &P) = 0;
};

// One drag of an item or a template. It keeps the source, the current target and the last keyboard
// modifiers, and it reports the cursor that matches the target's answer. Item, template, source
// and target are held as QPointers, so a drag outlives any of them being destroyed and then reads
// them as null.
class TksSideBarDragObject : public QObject
{
    Q_OBJECT

public:
    // Dragging Item from its side bar, or a template from a source control.
    TksSideBarDragObject(TksSideBarItem *Item, QWidget *Source);
    TksSideBarDragObject(TksStoredSideItem *StoredItem, QWidget *Source);
    ~TksSideBarDragObject() override;

    TksSideBarItem *Item() const { return FItem; }
    TksStoredSideItem *StoredItem() const { return FStoredItem; }
    QWidget *Source() const { return FSource; }
    // A public field that a target may set while deciding; the next DragCursor call clears it
    // again.
    bool DeleteOnDrop = false;
    // Reads the modifiers recorded by the last MoveTo, not the live keyboard state.
    bool CtrlDown() const { return FModifiers.testFlag(Qt::ControlModifier); }
    // The cursor for a target's answer; resets DeleteOnDrop.
    int DragCursor(bool Accepted, QWidget *Target);
    int LastCursor() const { return FLastCursor; }
    QWidget *Target() const { return FTarget; }

    // Moves the drag to a global position (the mouse filter calls it; tests may too).
    void MoveTo(const QPoint &GlobalPos, Qt::KeyboardModifiers Modifiers);
    // Ends the drag at the last position: drops on an accepting target, else cancels.
    void Drop();
    void Cancel();

    static TksSideBarDragObject *Current();
    // The widget under a global position among the visible top-level widgets.
    static QWidget *WidgetAt(const QPoint &GlobalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Start();
    void Finish(QWidget *Target);
    QPointer<TksSideBarItem> FItem;
    QPointer<TksStoredSideItem> FStoredItem;
    QPointer<QWidget> FSource;
    QPointer<QWidget> FTarget;
    bool FAccepted = false;
    QPoint FGlobalPos;
    Qt::KeyboardModifiers FModifiers;
    int FLastCursor = 0;
    // Records that the drag has ended.
    bool FFinished = false;
    // The side bar last seen under the pointer; as a QPointer it reads null if that side bar is
    // destroyed during the drag.
    QPointer<TksSideBar> FLastSideBar;
};

// The running side bar drag, nullptr when none.
TksSideBarDragObject *SideBarDragObject();
