// The side bar control: properties, group activation, layout input, registry persistence,
// mouse handling, hints, in-place renaming and item drag and drop. Painting is in
// SideBarPaint.cpp.

#include "sidebar/SideBar.h"

#include "platform/Accessible.h"
#include "platform/ImageList.h"
#include "platform/Registry.h"
#include "sidebar/SideBarStoredLayout.h"

#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QToolTip>

// [SECTION] Rename edit and hint window

// The caption editor. Captions are one paragraph: Enter ends the edit, pasted line breaks
// become spaces. Group headers and small-icon items edit on one line that scrolls sideways;
// large-icon items edit as they are drawn, word-wrapped on several centred lines.
class TSideBarRenameEdit : public QPlainTextEdit
{
public:
    // The owning side bar is the Qt parent as well as the target of EndEdit and RepositionEdit
    // calls. MultiLine selects word wrapping at the widget width; otherwise the text runs on one
    // line. Scroll bars stay off because RepositionEdit sizes the editor to fit the text.
    TSideBarRenameEdit(TksSideBar *Owner, bool MultiLine)
        : QPlainTextEdit(Owner)
        , FOwner(Owner)
        , FMultiLine(MultiLine)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        setLineWrapMode(MultiLine ? WidgetWidth : NoWrap);
        QTextOption option = document()->defaultTextOption();
        // Both the widget wrap mode and the document's default option are set.
        // WrapAtWordBoundaryOrAnywhere also breaks a single word longer than the line, so a long
        // caption still wraps inside the item's width.
        option.setWrapMode(MultiLine ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        document()->setDefaultTextOption(option);
        // A one-pixel document margin keeps the text close to the edges of the small rectangle it
        // is given. CentreVertically counts it as the extra 2 pixels in its line height.
        document()->setDocumentMargin(1);
    }
    // Set before the editor is hidden or deleted, so that the resulting focusOutEvent does not
    // call EndEdit a second time.
    bool Ending = false;

    QString text() const { return toPlainText(); }
    void setText(const QString &Text)
    {
        setPlainText(Text);
        ApplyAlignment();
    }
    void setAlignment(Qt::Alignment A)
    {
        FAlignment = A;
        ApplyAlignment();
    }
    // Both ends are clamped to the text length, so EditItem's setSelection(0, 1000) selects a
    // shorter caption whole. For "Inbox" (5 characters) the anchor is 0 and the position is 5.
    void setSelection(int Start, int Length)
    {
        QTextCursor c = textCursor();
        const int end = int(toPlainText().size());
        c.setPosition(qBound(0, Start, end));
        c.setPosition(qBound(0, Start + Length, end), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }

protected:
    // Enter accepts the edit and Escape discards it. Both return without reaching the base class,
    // so no line break is ever inserted.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            FOwner->EndEdit(true);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            FOwner->EndEdit(false);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        // Only keys that produced text can change the caption's size, so arrows and modifiers do
        // not trigger a new layout.
        if (!event->text().isEmpty())
            FOwner->RepositionEdit();
    }
    // Runs of CR and LF become one space, so pasting "a\r\n\r\nb" inserts "a b". Data without text
    // is ignored.
    void insertFromMimeData(const QMimeData *Source) override
    {
        if (!Source->hasText())
            return;
        QString text = Source->text();
        text.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
        insertPlainText(text);
        FOwner->RepositionEdit();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        // Losing the focus accepts the edit, as clicking elsewhere does. It is skipped while
        // EndEdit is already running (Ending) and when a popup takes the focus, since the editor
        // stays open underneath it.
        if (!Ending && event->reason() != Qt::PopupFocusReason)
            FOwner->EndEdit(true);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // The free height changes with the size, so the top viewport margin is worked out again.
        CentreVertically();
    }

private:
    void ApplyAlignment()
    {
        QTextOption option = document()->defaultTextOption();
        // Only the horizontal bits go to the text. The vertical part of FAlignment is handled
        // through viewport margins in CentreVertically.
        option.setAlignment(FAlignment & Qt::AlignHorizontal_Mask);
        document()->setDefaultTextOption(option);
        // The default option reaches blocks made from now on; the caption's one block is already
        // there.
        QTextCursor c(document());
        c.select(QTextCursor::Document);
        QTextBlockFormat f;
        f.setAlignment(FAlignment & Qt::AlignHorizontal_Mask);
        c.mergeBlockFormat(f);
        CentreVertically();
    }
    // A one-line editor sits in the middle of a header taller than its text, as the caption is
    // drawn there.
    void CentreVertically()
    {
        if (FMultiLine || !(FAlignment & Qt::AlignVCenter)) {
            setViewportMargins(0, 0, 0, 0);
            return;
        }
        // The line height is the font height plus the 2 pixels of document margin. For example, a
        // header 24 pixels high with a 14-pixel font gives a line of 16, 8 pixels free, and a top
        // margin of 4. qMax keeps the margin at 0 when the rectangle is smaller than a line.
        const int line = fontMetrics().height() + 2;
        const int free = contentsRect().height() - line;
        setViewportMargins(0, qMax(0, free / 2), 0, 0);
    }

    TksSideBar *FOwner;
    bool FMultiLine;
    // EditGroup sets AlignCenter, which includes AlignVCenter, so headers are centred vertically.
    // EditItem sets only AlignHCenter, for large icons.
    Qt::Alignment FAlignment = Qt::AlignLeft;
};

// A parentless tool-tip window can extend past the side bar's edges. Its colours come from the
// tool-tip palette. The side bar creates it on first use and deletes it in its destructor.
// WidgetAt skips tool-tip windows, so the hint never becomes a drop target.
class TSideBarHintWindow : public QLabel
{
public:
    TSideBarHintWindow()
        : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setMargin(2);
        setWordWrap(true);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
        p.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
        setPalette(p);
        setFrameStyle(QFrame::Box | QFrame::Plain);
    }
};

// [SECTION] Cursors

QCursor SideBarCursor(int Id)
{
    // A cache shared by every side bar for the life of the program; each cursor is built once, on
    // its first request. An Id other than the group, copy or delete cursors gets the plain arrow
    // over a page.
    static QHash<int, QCursor> cursors;
    if (cursors.contains(Id))
        return cursors.value(Id);
    if (Id == crSideBarGroup) {
        cursors.insert(Id, QCursor(Qt::PointingHandCursor));
        return cursors.value(Id);
    }
    // An arrow with a page under it, and a plus or a cross for copies and deletions.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint arrow[] = {{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}};
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
    p.setBrush(Qt::white);
    p.drawRect(10, 18, 12, 9);
    if (Id == crSideBarDragCopy) {
        p.drawRect(20, 20, 8, 8);
        p.drawLine(22, 24, 26, 24);
        p.drawLine(24, 22, 24, 26);
    } else if (Id == crSideBarDragDelete) {
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(20, 20, 28, 28);
        p.drawLine(28, 20, 20, 28);
    }
    p.end();
    // The hot spot at 0,0 is the arrow's tip, the first point of the polygon.
    cursors.insert(Id, QCursor(pm, 0, 0));
    return cursors.value(Id);
}

// [SECTION] Construction

TksSideBar::TksSideBar(QWidget *Parent)
    : QWidget(Parent)
    , FBkGround(new TksSideBarBackGround(this))
    , FGroups(new TksSideGroups(this))
    , FScrollTimer(new QTimer(this))
    , FHintTimer(new QTimer(this))
    , FAnimTimer(new QTimer(this))
{
    InstallSideBarAccessibility();
    resize(150, 300);
    // Mouse tracking delivers moves with no button held, which hot tracking, hints and flat-style
    // hot groups need. WA_OpaquePaintEvent tells Qt the paint covers the whole widget, so no
    // background is cleared first.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FItemFont = font();
    FGroupFont = font();
    // Any change to the background picture or its settings invalidates the layout and repaints, as
    // the other properties do.
    FBkGround->OnChange = [this](QObject *) { Changed(); };
    connect(FScrollTimer, &QTimer::timeout, this, &TksSideBar::ScrollTimerTick);
    FHintTimer->setSingleShot(true);
    // A shown hint hides itself after 3 seconds.
    FHintTimer->setInterval(3000);
    connect(FHintTimer, &QTimer::timeout, this, &TksSideBar::HideItemHint);
    // Ticks every 10 ms. The real elapsed time from FAnimClock drives the step growth, so late
    // ticks still speed the slide up on time.
    FAnimTimer->setInterval(10);
    connect(FAnimTimer, &QTimer::timeout, this, [this] {
        const int elapsed = int(FAnimClock.restart());
        AdvanceGroupAnimation(elapsed);
    });
}

TksSideBar::~TksSideBar()
{
    // The layout is saved first, while every group and item still exists. A failed save is
    // swallowed because a destructor cannot throw it on.
    if (FStoreInRegistry && !FRegistryPath.isEmpty()) {
        try {
            SaveToRegistry(FRegistryPath);
        } catch (const Exception &) {
            // Nothing can report from a destructor; the previous layout stays on disk.
        }
    }
    // From here on, ItemDestroying and ActivateGroup ignore the calls made while the groups are
    // torn down.
    FDestroying = true;
    // Each image list is disconnected, so a later change or destruction of a list can no longer
    // reach this bar.
    for (TImageList *list : {FLargeImages.data(), FSmallImages.data()})
        if (list)
            disconnect(list, nullptr, this, nullptr);
    // A drag started from this bar is cancelled while the bar can still take its SideBarDragLeave
    // and update calls.
    if (TksSideBarDragObject *drag = TksSideBarDragObject::Current())
        if (drag->Source() == this)
            drag->Cancel();
    if (FEditControl) {
        // Ending stops the editor's focusOutEvent from calling EndEdit on a bar that is being
        // destroyed.
        FEditControl->Ending = true;
        delete FEditControl;
        FEditControl = nullptr;
    }
    delete FHintWindow;
    // Removed from the store's list so the store no longer reaches this bar.
    if (FStore)
        FStore->FSideBars.removeOne(this);
    // FGroups is deleted here and set to null. RebuildVisibleGroups checks for null, so calls made
    // during the rest of the teardown find no groups.
    delete FGroups;
    FGroups = nullptr;
}

// [SECTION] Properties

void TksSideBar::Changed()
{
    // Every property setter ends here. It only marks the cached layout stale and schedules a
    // repaint; Layout() recomputes on the next use. While Assign runs, the repaint is held back
    // and Assign repaints at its end.
    FLayoutValid = false;
    if (!FAssigningBar)
        update();
}

void TksSideBar::SetBkPicture(const QPixmap &Value)
{
    FBkPicture = Value;
    Changed();
}

void TksSideBar::SetBorderStyle(TksSideBarBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // A single border reserves 2 pixels on each side. ClientRect is the contents rectangle, so
    // every layout coordinate moves in by that amount.
    const int m = Value == bsSingle ? 2 : 0;
    setContentsMargins(m, m, m, m);
    Changed();
}

void TksSideBar::SetColor(TColor Value)
{
    FColor = Value;
    Changed();
}

void TksSideBar::SetCanSelected(bool Value)
{
    // The selection is cleared before the flag changes. A null item always passes
    // SetSelectedItem's check, so this works whichever way the flag goes.
    SetSelectedItem(nullptr);
    FCanSelected = Value;
}

void TksSideBar::SetGroupFont(const QFont &Value)
{
    FGroupFont = Value;
    Changed();
}

void TksSideBar::SetGroupFontColor(TColor Value)
{
    FGroupFontColor = Value;
    Changed();
}

void TksSideBar::SetItemFont(const QFont &Value)
{
    FItemFont = Value;
    Changed();
}

void TksSideBar::SetItemFontColor(TColor Value)
{
    FItemFontColor = Value;
    Changed();
}

void TksSideBar::SetGroupsCollection(TCollection *Value)
{
    FGroups->Assign(qobject_cast<TksSideGroups *>(Value));
    // After the groups are replaced, the first visible group opens (index 0).
    SetActiveGroupIndex(0);
}

void TksSideBar::SetGroupHeightOffSet(int Value)
{
    // Only 0 to 9 is accepted. Other values are ignored without notice.
    if (Value >= 0 && Value <= 9 && Value != FGroupHeightOffSet) {
        FGroupHeightOffSet = Value;
        Changed();
    }
}

void TksSideBar::WatchImages(TImageList *Old, TImageList *New)
{
    // One list may serve as both the large and the small images.
    if (Old && Old != FLargeImages && Old != FSmallImages)
        disconnect(Old, nullptr, this, nullptr);
    if (New) {
        // UniqueConnection stops the signals from being connected twice when the same list fills
        // both slots. A list's destruction clears the cache and relayouts, like a change of its
        // pictures.
        connect(New, &QObject::destroyed, this, &TksSideBar::ImageListChanged, Qt::UniqueConnection);
        connect(New, &TImageList::ImagesChanged, this, &TksSideBar::ImageListChanged, Qt::UniqueConnection);
    }
    // Called even when New is null, since dropping a list changes the pictures and the layout too.
    ImageListChanged();
}

void TksSideBar::ImageListChanged()
{
    // Masked pictures are cached by list and index, so any change of a list's pictures
    // makes them stale.
    FMaskCache.clear();
    Changed();
}

void TksSideBar::SetLargeImages(TImageList *Value)
{
    if (FLargeImages == Value)
        return;
    TImageList *old = FLargeImages;
    FLargeImages = Value;
    WatchImages(old, Value);
}

void TksSideBar::SetSmallImages(TImageList *Value)
{
    if (FSmallImages == Value)
        return;
    TImageList *old = FSmallImages;
    FSmallImages = Value;
    WatchImages(old, Value);
}

void TksSideBar::SetPaintStyle(TkssbPaintStyle Value)
{
    if (FPaintStyle == Value)
        return;
    FPaintStyle = Value;
    // The paint styles are drawn without the single border, so switching style drops it.
    if (FBorderStyle != bsNone)
        SetBorderStyle(bsNone);
    Changed();
}

void TksSideBar::SetScrollDelay(int Value)
{
    // Values of zero or less are ignored. A running drag-scroll timer takes the new interval at
    // once; otherwise SideBarDragOver uses it at the next start.
    if (Value > 0) {
        FScrollDelay = Value;
        if (FScrollTimer->isActive())
            FScrollTimer->setInterval(Value);
    }
}

void TksSideBar::SetSpaceHeight(int Value)
{
    // Values of 4 or less are ignored.
    if (Value > 4 && Value != FSpaceHeight) {
        FSpaceHeight = Value;
        Changed();
    }
}

void TksSideBar::SetStore(TksSideBarStore *Value)
{
    if (FStore == Value)
        return;
    // While loading, the groups come from the stream and are kept. Otherwise they are cleared,
    // because they were tied to the old store.
    if (!IsLoading())
        FGroups->Clear();
    FActiveGroup = nullptr;
    FHotGroup = nullptr;
    FGroupPressed = false;
    // The store's own list is left alone while the store is being destroyed.
    if (FStore && !FStore->FDestroyingStore)
        FStore->FSideBars.removeOne(this);
    FStore = Value;
    if (Value && !Value->FSideBars.contains(this))
        Value->FSideBars.append(this);
    // Masked pictures may come from the store's image lists, so they are dropped along with it.
    FMaskCache.clear();
    Changed();
}

void TksSideBar::SetTransparentImages(bool Value)
{
    FTransparentImages = Value;
    Changed();
}

void TksSideBar::SetShowGroups(bool Value)
{
    if (FShowGroups != Value) {
        FShowGroups = Value;
        Changed();
    }
}

void TksSideBar::EndLoading()
{
    // Loading nests. Only the call that brings FLoading back to 0 finishes, and a call when it is
    // already 0 does nothing, so an unmatched end cannot take the count below zero.
    if (FLoading == 0 || --FLoading > 0)
        return;
    if (FStoreInRegistry && !FRegistryPath.isEmpty())
        LoadFromRegistry(FRegistryPath);
    // After a registry load replaces the groups, the remembered group, or else the first one, is
    // opened with its full activation.
    if (FGroups->Count() > 0)
        ActivateGroup(FActiveGroup ? FActiveGroup : FGroups->Items(0));
    Changed();
}

void TksSideBar::Assign(const TksSideBar *Source)
{
    if (!Source || Source == this)
        return;
    // Held for the whole copy, so Changed only invalidates and does not repaint at each step. The
    // store is set first because SetStore clears the groups when not loading, and Groups->Assign
    // then fills them.
    FAssigningBar = true;
    SetStore(Source->Store());
    FGroups->Assign(Source->Groups());
    SetSmallImages(Source->SmallImages());
    SetLargeImages(Source->LargeImages());
    FAssigningBar = false;
    ActivateGroup(FGroups->Count() > 0 ? FGroups->Items(0) : nullptr);
    Changed();
}

// [SECTION] Groups and activation

const QList<TksSideGroup *> &TksSideBar::VisibleGroups() const
{
    // Rebuilt on every call, so the list matches the current visibility. The reference points at a
    // cached member and stays valid until the next rebuild.
    RebuildVisibleGroups();
    return FVisibleGroups;
}

void TksSideBar::RebuildVisibleGroups() const
{
    // A const method that refills a cache member. The order follows the collection and skips
    // hidden or dying groups, so a visible index can differ from a collection index.
    FVisibleGroups.clear();
    if (!FGroups)
        return;
    for (int i = 0; i < FGroups->Count(); ++i) {
        TksSideGroup *g = FGroups->Items(i);
        if (g->Visible() && !g->IsDestroying())
            FVisibleGroups.append(g);
    }
}

void TksSideBar::SetActiveGroup(TksSideGroup *Value)
{
    ActivateGroup(Value);
}

void TksSideBar::ActivateGroup(TksSideGroup *Group)
{
    // Each stored item's action state is refreshed on every call, even when the open group stays
    // the same.
    if (FStore)
        for (int i = 0; i < FStore->StoredItemCount(); ++i)
            FStore->StoredItems(i)->UpdateAction();
    // A hidden or dying group counts as none. None then falls back to the first visible group
    // below.
    if (Group && (!Group->Visible() || Group->IsDestroying()))
        Group = nullptr;
    const int oldVisibleCount = int(FVisibleGroups.size());
    RebuildVisibleGroups();
    // The same group with an unchanged visible count needs nothing. A changed count means groups
    // were shown or hidden, so the indexes and layout must be refreshed even for the same group.
    if (FDestroying || (Group && Group == FActiveGroup && oldVisibleCount == FVisibleGroups.size()))
        return;
    // Everything tied to the old group's items is reset: a running edit is accepted, and the hot,
    // pressed and drop-marker items are cleared.
    if (FEditItem || FEditGroup)
        EndEdit(true);
    SetFocusedItem(nullptr);
    FPressedItem = nullptr;
    ClearDropMarker();
    TksSideGroup *old = FActiveGroup;
    FActiveGroup = Group;
    if (!FActiveGroup && !FVisibleGroups.isEmpty())
        FActiveGroup = FVisibleGroups.first();
    FActiveGroupIndex = FActiveGroup ? int(FVisibleGroups.indexOf(FActiveGroup)) : -1;
    // The group opens scrolled to its first item, including when it is reactivated because the
    // visible count changed.
    if (FActiveGroup)
        FActiveGroup->FTopVisibleItem = 0;
    // The event and the accessibility notice fire only when a different group is open.
    if (old != FActiveGroup) {
        Fire(OnChangeActiveGroup, this);
        // Another group's items are the parts now.
        NotifyAccessibleStructure(this);
    }
    Changed();
}

void TksSideBar::SetActiveGroupIndex(int Value)
{
    RebuildVisibleGroups();
    const int old = FActiveGroupIndex;
    // The old index is kept for the slide animation, except while loading.
    if (Value != old && !IsLoading())
        FPreviousGroupIndex = old;
    // An index out of range falls back to 0. For example, Value 7 with three visible groups opens
    // the first group.
    if ((Value < 0 || Value >= FVisibleGroups.size()) && !FVisibleGroups.isEmpty())
        Value = 0;
    // The old group's items are no longer drawn, so their visibility flags are cleared for
    // anything that reads them.
    if (old >= 0 && old < FVisibleGroups.size()) {
        TksSideBarItems *items = FVisibleGroups[old]->Items();
        for (int i = 0; i < items->Count(); ++i)
            items->Items(i)->FullyVisible = items->Items(i)->PartlyVisible = false;
    }
    if (!FVisibleGroups.isEmpty() && Value >= 0 && Value < FVisibleGroups.size()) {
        ActivateGroup(FVisibleGroups[Value]);
        // With three groups, going from index 0 to index 2 records 0 and starts a slide from 0 to
        // 2. If the result is the group already open, the recorded index is dropped and nothing
        // animates.
        if (FPreviousGroupIndex >= 0 && FPreviousGroupIndex != FActiveGroupIndex)
            StartGroupAnimation(FPreviousGroupIndex, FActiveGroupIndex);
        else
            FPreviousGroupIndex = -1;
    } else {
        FPreviousGroupIndex = -1;
    }
}

void TksSideBar::GroupsChanged()
{
    // While loading, during teardown or with no groups, only a repaint is needed.
    if (IsLoading() || FDestroying || !FGroups || FGroups->Count() == 0) {
        Changed();
        return;
    }
    // The open group is gone, so the first group is activated. Otherwise the group stays, but its
    // visible index is refreshed because other groups may have moved.
    if (!FActiveGroup || FActiveGroup->IsDestroying())
        ActivateGroup(FGroups->Items(0));
    else {
        RebuildVisibleGroups();
        FActiveGroupIndex = int(FVisibleGroups.indexOf(FActiveGroup));
        Changed();
    }
}

void TksSideBar::GroupDestroying(TksSideGroup *Group)
{
    if (FHotGroup == Group) {
        FHotGroup = nullptr;
        FGroupPressed = false;
    }
    // An edit of this group or of one of its items is discarded, not saved, since its target is
    // going away.
    if (FEditGroup == Group || (FEditItem && FEditItem->Group() == Group))
        EndEdit(false);
    // A running slide may hold this group as its starting point, so it is ended at once.
    FinishGroupAnimation();
}

void TksSideBar::ItemDestroying(TksSideBarItem *Item)
{
    // During the bar's own destruction, no item events are fired.
    if (FDestroying)
        return;
    // The references to the item are cleared in order: the edit is discarded, the hot item and its
    // hint go, and then OnDeleteItem fires while the item still exists. A selection change is
    // reported after the delete event.
    if (FEditItem == Item)
        EndEdit(false);
    const bool wasSelected = FSelectedItem == Item;
    if (FFocusedItem == Item) {
        FFocusedItem = nullptr;
        HideItemHint();
    }
    if (FPressedItem == Item)
        FPressedItem = nullptr;
    Fire(OnDeleteItem, this, Item);
    if (wasSelected) {
        FSelectedItem = nullptr;
        Fire(OnChangeSelectedItem, this);
    }
    if (FDropMarker.Active)
        ClearDropMarker();
    Changed();
}

void TksSideBar::SetTopVisible(int Value)
{
    if (!FActiveGroup)
        return;
    // Without an open group there is nothing to scroll. The scroll arrows and the drag-scroll
    // timer call this with the current top plus or minus 1.
    FActiveGroup->SetTopVisibleItem(Value);
}

// [SECTION] Layout

QRect TksSideBar::ClientRect() const
{
    // The contents rectangle leaves out the border margins. Layouts are computed from origin 0,0,
    // and callers add its top-left corner.
    return contentsRect();
}

TImageList *TksSideBar::EffectiveLargeImages() const
{
    if (FLargeImages)
        return FLargeImages;
    return FStore ? FStore->LargeImages() : nullptr;
}

TImageList *TksSideBar::EffectiveSmallImages() const
{
    if (FSmallImages)
        return FSmallImages;
    return FStore ? FStore->SmallImages() : nullptr;
}

// Only -1 or an index past the end of the list falls back to the store's default. Any other
// negative index gives -1. For example, with 10 small images, SmallImage 12 and a store default of
// 3, the result is 3; without a store it is -1.
int TksSideBar::ResolvedImage(const TksSideBarItem *Item, bool Small) const
{
    TImageList *list = Small ? EffectiveSmallImages() : EffectiveLargeImages();
    int index = Small ? Item->SmallImage() : Item->LargeImage();
    if (index == -1 || !list || index >= list->Count())
        index = FStore ? (Small ? FStore->DefaultSmallImage() : FStore->DefaultLargeImage()) : -1;
    if (!list || index < 0 || index >= list->Count())
        return -1;
    return index;
}

TSideBarLayoutInput TksSideBar::LayoutInput(TksSideGroup *Group) const
{
    // Group lets the animation lay out the bar as it was with the old group open. Without it the
    // open group is used.
    TksSideGroup *g = Group ? Group : FActiveGroup;
    TSideBarLayoutInput in;
    in.Style = FPaintStyle == sbpsFlat ? slsFlat : slsStandard;
    in.ShowGroups = FShowGroups;
    in.Client = QRect(QPoint(0, 0), ClientRect().size());
    in.BorderSingle = FBorderStyle == bsSingle;
    // FVisibleGroups is used as last rebuilt, so callers rebuild it first, as Layout does.
    in.VisibleGroupCount = int(FVisibleGroups.size());
    in.ActiveIndex = g ? int(FVisibleGroups.indexOf(g)) : -1;
    in.SpaceHeight = FSpaceHeight;
    in.GroupHeightOffSet = FGroupHeightOffSet;
    in.GroupFont = FGroupFont;
    in.ItemFont = FItemFont;
    if (TImageList *l = EffectiveLargeImages())
        in.LargeImage = QSize(l->Width(), l->Height());
    if (TImageList *s = EffectiveSmallImages())
        in.SmallImage = QSize(s->Width(), s->Height());
    if (g) {
        in.SmallIcons = g->IconType() == kssgSmallIcon;
        in.TopVisibleItem = g->TopVisibleItem();
        in.ItemCount = g->Items()->Count();
        const bool small = in.SmallIcons;
        // The callback holds this bar and the group and reads captions when the layout asks for
        // them. It must be used before the group or its items change.
        in.Item = [this, g, small](int i) {
            TksSideBarItem *item = g->Items()->Items(i);
            // Only whether an image resolves matters to the layout, not which image it is.
            return TSideBarItemInput {item->Caption(), ResolvedImage(item, small) >= 0};
        };
    }
    return in;
}

const TSideBarLayout &TksSideBar::Layout() const
{
    // The cached layout stays valid until Changed, a resize, or an explicit reset of FLayoutValid.
    if (FLayoutValid)
        return FLayout;
    RebuildVisibleGroups();
    FLayout = ComputeSideBarLayout(LayoutInput());
    FLayoutValid = true;
    // A const method that also writes the items' visibility flags. Every item is reset first
    // because the layout lists only the items it placed. CaptionHeight is kept from an earlier
    // layout when the caption was not drawn.
    if (FActiveGroup) {
        TksSideBarItems *items = FActiveGroup->Items();
        for (int i = 0; i < items->Count(); ++i) {
            TksSideBarItem *item = items->Items(i);
            item->FullyVisible = item->PartlyVisible = false;
        }
        for (const TSideBarItemLayout &il : FLayout.Items) {
            TksSideBarItem *item = items->Items(il.Index);
            item->FullyVisible = il.FullyVisible;
            item->PartlyVisible = il.PartlyVisible;
            if (il.CaptionDrawn)
                item->CaptionHeight = il.CaptionHeight;
        }
    }
    // A reference into the cache. The next recompute changes what it refers to, which MakeVisible
    // relies on when it calls Layout again after each reset.
    return FLayout;
}

TksSideGroup *TksSideBar::GroupAtPos(const QPoint &P) const
{
    const TSideBarLayout &L = Layout();
    // Widget coordinates are turned into client coordinates. The visible index that comes back
    // maps through FVisibleGroups, and anything out of range gives null.
    const int index = L.GroupAtPos(P - ClientRect().topLeft());
    return index >= 0 && index < FVisibleGroups.size() ? FVisibleGroups[index] : nullptr;
}

TksSideBarItem *TksSideBar::ItemAtPos(int X, int Y) const
{
    const TSideBarLayout &L = Layout();
    const QPoint o = ClientRect().topLeft();
    const int index = L.ItemAtPos(X - o.x(), Y - o.y());
    // Layout indexes are checked against the open group's item count before use.
    return index >= 0 && FActiveGroup && index < FActiveGroup->Items()->Count()
        ? FActiveGroup->Items()->Items(index)
        : nullptr;
}

void TksSideBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout depends on the client size, and an open editor must follow its caption's new
    // place.
    FLayoutValid = false;
    RepositionEdit();
}

// [SECTION] Group switch animation
//
// The headers between the old and the new open group slide from their old places to their
// new ones. The step grows as in a window scroll that speeds up: one pixel at first, two
// more every 50 ms.

void TksSideBar::StartGroupAnimation(int From, int To)
{
    // When the slide is turned off, the bar is hidden or no headers are drawn, the switch happens
    // at once and the recorded previous index is dropped.
    if (!FAnimateGroupSwitch || !isVisible() || !FShowGroups) {
        FPreviousGroupIndex = -1;
        return;
    }
    FAnimFromGroup = FVisibleGroups.value(From);
    // The layout with the old group open gives each header's starting top. Layout() gives the end
    // positions with the new group open.
    FAnimFrom = ComputeSideBarLayout(LayoutInput(FAnimFromGroup));
    const TSideBarLayout &L = Layout();
    // The header at the larger of the two indexes is among those that move, so the distance it
    // travels is the full length of the slide. A distance of 0 means nothing to animate.
    const int moving = std::max(From, To);
    FAnimDistance = std::abs(FAnimFrom.HeaderTop(moving) - L.HeaderTop(moving));
    if (FAnimDistance <= 0) {
        FPreviousGroupIndex = -1;
        return;
    }
    FAnimScrolled = 0;
    FAnimStep = 1;
    FAnimSinceIncrease = 0;
    FAnimClock.start();
    FAnimTimer->start();
}

int TksSideBar::AnimatedHeaderTop(const TSideBarLayout &L, int VisibleIndex) const
{
    const int to = L.HeaderTop(VisibleIndex);
    // Headers the old layout does not have, and every header once the slide ends, sit at their
    // final top.
    if (!GroupAnimationRunning() || VisibleIndex >= FAnimFrom.Headers.size())
        return to;
    const int from = FAnimFrom.HeaderTop(VisibleIndex);
    const int delta = to - from;
    // Each header moves toward its end by FAnimScrolled pixels, capped at its own distance. For
    // example, a header going from 250 to 50 with 30 pixels scrolled is drawn at 220. A header
    // that does not move gets a delta of 0 and stays put.
    return from + (delta > 0 ? 1 : -1) * std::min(std::abs(delta), FAnimScrolled);
}

void TksSideBar::AdvanceGroupAnimation(int ElapsedMs)
{
    if (!GroupAnimationRunning())
        return;
    // Each tick adds the current step. After more than 50 ms of ticks the step grows by 2. At 10
    // ms per tick this gives 1 pixel for six ticks (6 scrolled), then 3 per tick, and so on.
    FAnimScrolled += FAnimStep;
    FAnimSinceIncrease += ElapsedMs;
    if (FAnimSinceIncrease > 50) {
        FAnimStep += 2;
        FAnimSinceIncrease = 0;
    }
    // The slide stops once the remaining distance is smaller than the next step, and the final
    // paint uses the real layout.
    if (FAnimScrolled >= FAnimDistance - FAnimStep)
        FinishGroupAnimation();
    else
        update();
}

void TksSideBar::FinishGroupAnimation()
{
    // Also called from GroupDestroying, EditItem and dragging over a header, so headers are at
    // their final places before anything uses their positions.
    FAnimTimer->stop();
    FAnimDistance = 0;
    FAnimScrolled = 0;
    FAnimFromGroup = nullptr;
    FPreviousGroupIndex = -1;
    update();
}

// [SECTION] Registry

void TksSideBar::SaveToRegistry(const QString &Path)
{
    TRegistry reg;
    SaveToRegistry(reg, Path);
    // Uses a registry object of its own and closes its key when done.
    reg.CloseKey();
}

void TksSideBar::LoadFromRegistry(const QString &Path)
{
    TRegistry reg;
    LoadFromRegistry(reg, Path);
}

void TksSideBar::SaveToRegistry(TRegistry &Reg, const QString &Path)
{
    // The path is normalised and given a leading slash so that all later keys are absolute.
    const QString root = u'/' + TRegistryData::Normalize(Path);
    if (!Reg.OpenKey(root, true))
        return;
    // Old subkeys under the root are deleted first. Without this, groups or items removed since
    // the last save would leave stale GroupN or ItemM keys behind the new counts.
    const QStringList groupKeys = Reg.GetKeyNames();
    for (const QString &k : groupKeys)
        Reg.DeleteKey(root + u'/' + k);
    // The root is opened again before its values are written.
    Reg.OpenKey(root, true);
    Reg.WriteInteger(QStringLiteral("GroupCount"), FGroups->Count());
    for (int n = 0; n < FGroups->Count(); ++n) {
        TksSideGroup *g = FGroups->Items(n);
        // Keys are GroupN/ItemM, numbered by collection index, including groups that are not
        // visible.
        const QString gkey = root + QStringLiteral("/Group") + QString::number(n);
        Reg.OpenKey(gkey, true);
        Reg.WriteString(QStringLiteral("Caption"), g->Caption());
        Reg.WriteInteger(QStringLiteral("IconType"), int(g->IconType()));
        Reg.WriteInteger(QStringLiteral("ItemCount"), g->Items()->Count());
        for (int m = 0; m < g->Items()->Count(); ++m) {
            TksSideBarItem *it = g->Items()->Items(m);
            Reg.OpenKey(gkey + QStringLiteral("/Item") + QString::number(m), true);
            Reg.WriteString(QStringLiteral("Caption"), it->Caption());
            Reg.WriteString(QStringLiteral("CustomData"), it->CustomData());
            Reg.WriteString(QStringLiteral("Hint"), it->Hint());
            Reg.WriteBool(QStringLiteral("IsDefault"), it->IsDefault());
            Reg.WriteInteger(QStringLiteral("LargeImage"), it->LargeImage());
            Reg.WriteInteger(QStringLiteral("SmallImage"), it->SmallImage());
            // Tag is stored as a 32-bit integer and clamped, so 5000000000 is saved as 2147483647.
            Reg.WriteInteger(
                QStringLiteral("Tag"), qint32(std::clamp<qlonglong>(it->Tag(), INT_MIN, INT_MAX)));
            // The template is saved by name, and loading looks it up in the store.
            if (it->StoredItem())
                Reg.WriteString(QStringLiteral("StoredItem"), it->StoredItem()->Name());
        }
    }
}

void TksSideBar::LoadFromRegistry(TRegistry &Reg, const QString &Path)
{
    const TSideBarStoredLayout layout = ReadSideBarLayout(Reg, Path);
    // When nothing is found, or the count is zero or less, the current groups are kept unchanged.
    if (!layout.Found || layout.GroupCount <= 0)
        return;
    // Batches the clear and all additions into one update of the collection.
    FGroups->BeginUpdate();
    FGroups->Clear();
    for (const TSideBarStoredGroup &sg : layout.Groups) {
        TksSideGroup *g = FGroups->Add();
        // A group whose key is missing is still added empty, so the groups keep their saved
        // positions.
        if (!sg.KeyFound)
            continue;
        if (sg.Caption)
            g->SetCaption(*sg.Caption);
        if (sg.IconType)
            g->SetIconType(*sg.IconType == 1 ? kssgSmallIcon : kssgLargeIcon);
        for (const TSideBarStoredItem &si : sg.Items) {
            TksSideBarItem *it = g->Items()->Add();
            // The template first: own values set after it go through the rules by which an
            // item follows its template, so values equal to the template's keep it default.
            if (FStore && si.StoredItem)
                it->SetStoredItem(FStore->FindStoredItem(*si.StoredItem));
            if (si.Caption)
                it->SetCaption(*si.Caption);
            if (si.CustomData)
                it->SetCustomData(*si.CustomData);
            if (si.Hint)
                it->SetHint(*si.Hint);
            if (si.IsDefault)
                it->SetIsDefault(*si.IsDefault);
            if (si.LargeImage)
                it->SetLargeImage(*si.LargeImage);
            if (si.SmallImage)
                it->SetSmallImage(*si.SmallImage);
            if (si.Tag)
                it->SetTag(*si.Tag);
        }
    }
    FGroups->EndUpdate();
}

// [SECTION] Mouse

void TksSideBar::SetFocusedItem(TksSideBarItem *Item)
{
    if (FFocusedItem == Item)
        return;
    // The focused item is the hot item under the pointer. Its change is reported, and
    // accessibility is told about a non-null one.
    FFocusedItem = Item;
    Fire(OnChangeFocusedItem, this);
    if (Item)
        NotifyAccessiblePartFocus(this, Item);
    update();
}

void TksSideBar::HotTrack(TksSideBarItem *Item, bool Pressed)
{
    // Nothing changes if the item and its pressed state are both the same.
    if (Item == FFocusedItem && Pressed == FFocusedPressed)
        return;
    if (FShowHint && Item != FFocusedItem)
        HideItemHint();
    const bool changed = Item != FFocusedItem;
    // The pressed state is stored before SetFocusedItem, so its repaint already sees it.
    FFocusedPressed = Pressed;
    SetFocusedItem(Item);
    // A hint is shown only on hover, not on press, and only when a new item becomes hot.
    if (!Pressed && changed && Item)
        ShowItemHint(Item);
    update();
}

void TksSideBar::SetSelectedItem(TksSideBarItem *Value)
{
    // Any non-null item is refused while selection is turned off. Null is always accepted.
    if (!FCanSelected && Value)
        return;
    if (FSelectedItem == Value)
        return;
    FSelectedItem = Value;
    Fire(OnChangeSelectedItem, this);
    update();
}

void TksSideBar::SetHotGroup(TksSideGroup *Group, bool Pressed)
{
    if (FHotGroup == Group && FGroupPressed == Pressed)
        return;
    FHotGroup = Group;
    // Pressed has no meaning without a group. A hot group shows the pointing hand cursor.
    FGroupPressed = Group && Pressed;
    if (Group)
        setCursor(SideBarCursor(crSideBarGroup));
    else
        unsetCursor();
    update();
}

void TksSideBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press while editing only ends the edit, accepting the text. The click does nothing else.
    if (IsEditing()) {
        EndEdit(true);
        return;
    }
    HideItemHint();
    const TSideBarLayout &L = Layout();
    const QPoint c = pos - ClientRect().topLeft();
    // In the flat style a press only marks the group as pressed, and the switch waits for the
    // release over the same group. Other styles switch at once.
    if (TksSideGroup *g = GroupAtPos(pos)) {
        if (FPaintStyle == sbpsFlat)
            SetHotGroup(g, true);
        else
            SetActiveGroupIndex(int(FVisibleGroups.indexOf(g)));
        return;
    }
    // The arrows sit in the scroll column. The up zone runs from 3 to 19 pixels below up, and the
    // down zone from 2 above to 14 below down. For example, with L.R.Top 0, L.H 20 and L.A 0, up
    // is 21 and the up zone covers 24 to 40. Each press scrolls one item.
    if (L.InScrollColumn(c.x())) {
        const int h = L.H + 1;
        const int up = L.R.Top + h * (L.A + 1);
        const int down = L.R.Bottom - h * (L.G - L.A);
        if (L.UpAvailable && !FUpPressed && c.y() >= up + 3 && c.y() <= up + 19) {
            FUpPressed = true;
            SetTopVisible(FActiveGroup->TopVisibleItem() - 1);
        } else if (L.DownAvailable && !FDownPressed && c.y() >= down - 2 && c.y() <= down + 14) {
            FDownPressed = true;
            SetTopVisible(FActiveGroup->TopVisibleItem() + 1);
        }
        update();
        return;
    }
    // The pressed item is hot-tracked as pressed and selected if selection is on. The item and the
    // press point are kept for the drag threshold and the click on release.
    if (TksSideBarItem *item = ItemAtPos(pos.x(), pos.y())) {
        HotTrack(item, true);
        if (FCanSelected)
            SetSelectedItem(item);
        FPressedItem = item;
        FPressPoint = pos;
    }
}

void TksSideBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases are ignored while a group caption is being edited.
    if (event->button() != Qt::LeftButton || FEditGroup)
        return;
    const QPoint pos = event->position().toPoint();
    if (FPaintStyle == sbpsFlat && FHotGroup) {
        TksSideGroup *hot = FHotGroup;
        FGroupPressed = false;
        // The flat-style switch happens only if the button is released over the group it was
        // pressed on. Released elsewhere, the press is cancelled.
        if (GroupAtPos(pos) == hot)
            SetActiveGroupIndex(int(VisibleGroups().indexOf(hot)));
        else
            SetHotGroup(nullptr, false);
        update();
        return;
    }
    // Releasing an arrow only clears its pressed look, since the scroll happened on press.
    if (FUpPressed || FDownPressed) {
        FUpPressed = FDownPressed = false;
        update();
        return;
    }
    // During a drag, the release belongs to the drag object. Otherwise the click goes to the item
    // under the release point, which need not be the pressed item.
    if (!TksSideBarDragObject::Current() && FPressedItem) {
        FPressedItem = nullptr;
        FFocusedPressed = false;
        update();
        if (TksSideBarItem *item = ItemAtPos(pos.x(), pos.y()))
            DoItemClick(item);
    }
}

void TksSideBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool left = event->buttons().testFlag(Qt::LeftButton);
    if (FPaintStyle == sbpsFlat) {
        TksSideGroup *g = GroupAtPos(pos);
        // While the button is held, the hot group stays hot and shows as pressed only when the
        // pointer is over it. Without a button, the hot group follows the pointer.
        if (left && FHotGroup) {
            SetHotGroup(FHotGroup, g == FHotGroup);
        } else if (!left) {
            SetHotGroup(g, false);
        }
    }
    TksSideBarItem *under = ItemAtPos(pos.x(), pos.y());
    // Hot tracking pauses while an item is pressed, so the pressed item keeps its look.
    if (!FPressedItem)
        HotTrack(under, false);
    if (FDragMode == dmAutomatic && FShowGroups && FPressedItem && left) {
        const bool leftItems = !under && FFocusedItem;
        const QPoint d = pos - FPressPoint;
        // A drag starts after a move of more than 5 pixels on either axis, or when the pointer
        // leaves all items. For example, a press at (40,100) and a move to (40,106) gives dy 6 and
        // starts it. The drag object then takes further moves through its application-wide filter
        // and deletes itself when finished.
        if (leftItems || std::abs(d.x()) > 5 || std::abs(d.y()) > 5) {
            TksSideBarItem *item = FPressedItem;
            FPressedItem = nullptr;
            if (!FFocusedItem)
                SetFocusedItem(item);
            HideItemHint();
            auto *drag = new TksSideBarDragObject(FFocusedItem ? FFocusedItem : item, this);
            drag->MoveTo(event->globalPosition().toPoint(), event->modifiers());
        }
    }
}

void TksSideBar::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Fire(OnMouseEnter, this);
}

void TksSideBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // During a drag, only the drop marker is cleared; otherwise hot tracking ends. Any hot group
    // is released along with its cursor.
    if (TksSideBarDragObject::Current())
        ClearDropMarker();
    else
        HotTrack(nullptr, false);
    Fire(OnMouseLeave, this);
    if (FHotGroup) {
        FHotGroup = nullptr;
        FGroupPressed = false;
        unsetCursor();
        update();
    }
}

QMenu *TksSideBar::PopupMenuAt(const QPoint &P) const
{
    // The order is the item's template menu, then the item menu, then the group menu. The group
    // menu is also used over an item when no item menu is set. The result may be null.
    TksSideBarItem *item = ItemAtPos(P.x(), P.y());
    if (item && item->StoredItem() && item->StoredItem()->PopupMenu())
        return item->StoredItem()->PopupMenu();
    if (item && FItemPopupMenu)
        return FItemPopupMenu;
    return FGroupPopupMenu;
}

void TksSideBar::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = PopupMenuAt(event->pos())) {
        // The menu carries the bar and the click point in widget coordinates, so its handlers can
        // tell where it was opened.
        menu->setProperty("ksPopupComponent", QVariant::fromValue<QObject *>(this));
        menu->setProperty("ksPopupPoint", event->pos());
        menu->popup(event->globalPos());
    }
}

void TksSideBar::DoItemClick(TksSideBarItem *Item)
{
    // Disabled items are ignored.
    if (!Item || !Item->Enabled())
        return;
    TksStoredSideItem *stored = Item->StoredItem();
    // The template's Click always runs. The bar's OnItemClick fires only when the template has no
    // OnClick handler.
    if (stored)
        stored->Click(this, Item);
    if (!(stored && stored->OnClick))
        Fire(OnItemClick, this, Item);
}

// [SECTION] Item hint

bool TksSideBar::IsHintShown() const
{
    return FHintShown;
}

QWidget *TksSideBar::HintWindow() const
{
    return FHintWindow;
}

void TksSideBar::ShowItemHint(TksSideBarItem *Item)
{
    // With no hint text, or during a drag, any hint is hidden instead.
    if (!Item || Item->Hint().isEmpty() || TksSideBarDragObject::Current()) {
        HideItemHint();
        return;
    }
    const TSideBarLayout &L = Layout();
    const TSideBarItemLayout *il = L.Item(Item->Index());
    if (!il)
        return;
    const QString hint = Item->Hint();
    // The text before the first bar is shown, and the rest is kept in FHint. "Mail|Open the
    // mailbox" shows "Mail" and keeps "Open the mailbox". Without a bar, both get the whole text.
    const QString shortHint = hint.section(u'|', 0, 0);
    const QString longHint = hint.contains(u'|') ? hint.section(u'|', 1) : hint;
    // The hint sits under the caption when the item is fully visible, or else under its clipped
    // image.
    const TSbRect ref = Item->FullyVisible ? il->Caption : il->ClippedImage;
    if (!FHintWindow) {
        FHintWindow = new TSideBarHintWindow();
        // The window is made on first use, and the filter is installed with it. The filter lets
        // keys, clicks and window changes anywhere hide the hint.
        qApp->installEventFilter(this);
    }
    FHintWindow->setText(shortHint);
    // The width is capped at the bar's width minus two spaces, but never below 20. The height
    // comes from heightForWidth so wrapped lines fit, plus 2 for the frame.
    const int maxWidth = std::max(20, width() - 2 * FSpaceHeight);
    const QSize size = FHintWindow->sizeHint().boundedTo(QSize(maxWidth, 1000));
    FHintWindow->resize(size.width() + 2, FHintWindow->heightForWidth(size.width()) + 2);
    // With small icons the hint starts one space from the left; otherwise it is centred across the
    // bar.
    const int x = L.SmallIcons ? FSpaceHeight : (width() - FHintWindow->width()) / 2;
    const QPoint at = mapToGlobal(ClientRect().topLeft() + QPoint(x, ref.Bottom + 2));
    FHintWindow->move(at);
    FHintWindow->show();
    FHintShown = true;
    FShowHint = false;
    FHint = longHint;
    FHintTimer->start();
}

void TksSideBar::HideItemHint()
{
    // The timer always stops. The rest runs only if a hint is showing.
    FHintTimer->stop();
    if (!FHintShown)
        return;
    FHintShown = false;
    if (FHintWindow)
        FHintWindow->hide();
    FHint.clear();
    FShowHint = true;
}

bool TksSideBar::eventFilter(QObject *watched, QEvent *event)
{
    // The filter stays installed after the hint hides and does nothing then. It never consumes an
    // event; it only hides the hint.
    if (FHintShown) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationStateChange:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::NonClientAreaMouseMove:
            HideItemHint();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// [SECTION] In-place editing

QWidget *TksSideBar::EditControl() const
{
    return FEditControl;
}

namespace {
QFont EditFont(const QFont &Font, TColor Color, QPalette &Palette)
{
    // White text is shown as black in the editor. The font itself is returned unchanged.
    Palette.setColor(QPalette::Text, Color == clWhite ? QColor(Qt::black) : ColorToQColor(Color));
    return Font;
}
} // namespace

void TksSideBar::EditGroup(TksSideGroup *Group)
{
    if (IsEditing())
        EndEdit(true);
    if (!Group)
        return;
    // The group must be visible and have a header in the current layout.
    const int index = int(VisibleGroups().indexOf(Group));
    const TSideBarLayout &L = Layout();
    if (index < 0 || index >= L.Headers.size())
        return;
    FEditGroup = Group;
    FEditControl = new TSideBarRenameEdit(this, false);
    QPalette pal = FEditControl->palette();
    FEditControl->setFont(EditFont(FGroupFont, FGroupFontColor, pal));
    FEditControl->setPalette(pal);
    // The editor covers the group's header rectangle, moved into widget coordinates.
    FEditControl->setGeometry(L.Headers[index].ToQRect().translated(ClientRect().topLeft()));
    FEditControl->setAlignment(Qt::AlignCenter);
    FEditControl->setText(Group->Caption());
    // OnBeforeEdit fires after the editor holds the caption but before it is shown and focused.
    Fire(OnBeforeEdit, this);
    FEditControl->show();
    FEditControl->setFocus(Qt::OtherFocusReason);
    FEditControl->selectAll();
    update();
}

void TksSideBar::MakeVisible(TksSideBarItem *Item)
{
    // Only items of the open group can be scrolled into view.
    if (!Item || Item->Group() != FActiveGroup)
        return;
    Layout();
    if (Item->FullyVisible)
        return;
    TksSideGroup *g = FActiveGroup;
    const int target = Item->Index();
    // An item above the top becomes the new top.
    if (target < g->TopVisibleItem()) {
        g->SetTopVisibleItem(target);
        return;
    }
    // Walk the top back from the item while the item still fits.
    int top = target;
    g->FTopVisibleItem = top;
    FLayoutValid = false;
    while (top > 0) {
        g->FTopVisibleItem = top - 1;
        FLayoutValid = false;
        if (!Layout().Item(target) || !Layout().Item(target)->FullyVisible) {
            g->FTopVisibleItem = top;
            break;
        }
        --top;
    }
    FLayoutValid = false;
    Changed();
}

void TksSideBar::EditItem(TksSideBarItem *Item)
{
    if (IsEditing())
        EndEdit(true);
    if (!Item || !Item->Group())
        return;
    // An item in a closed group opens its group first.
    if (Item->Group() != FActiveGroup)
        SetActiveGroupIndex(int(VisibleGroups().indexOf(Item->Group())));
    // The slide is ended so the item's rectangle comes from the final layout.
    FinishGroupAnimation();
    MakeVisible(Item);
    const TSideBarItemLayout *il = Layout().Item(Item->Index());
    if (!il)
        return;
    FEditItem = Item;
    // Large-icon items edit on several centred lines, as they are drawn; small-icon items edit on
    // one line.
    FEditControl = new TSideBarRenameEdit(this, Item->Group()->IconType() == kssgLargeIcon);
    QPalette pal = FEditControl->palette();
    FEditControl->setFont(EditFont(FItemFont, FItemFontColor, pal));
    FEditControl->setPalette(pal);
    if (Item->Group()->IconType() == kssgLargeIcon)
        FEditControl->setAlignment(Qt::AlignHCenter);
    FEditControl->setText(Item->Caption());
    // Sizes the editor to the caption before it is shown.
    RepositionEdit();
    Fire(OnBeforeEdit, this);
    FEditControl->show();
    FEditControl->setFocus(Qt::OtherFocusReason);
    // A length of 1000 is clamped to the text length, so the whole caption is selected.
    FEditControl->setSelection(0, 1000);
    update();
}

void TksSideBar::RepositionEdit()
{
    if (!FEditControl || !FEditItem)
        return;
    const TSideBarItemLayout *il = Layout().Item(FEditItem->Index());
    if (!il)
        return;
    // The caption rectangle of the text being typed, so the edit grows with it.
    TSideBarLayoutInput in = LayoutInput();
    // The layout is recomputed with the typed text plus an extra W, so the box already has room
    // for the next character. Typing "Inb" lays out "InbW".
    const QString text = FEditControl->text() + u'W';
    const int index = FEditItem->Index();
    auto base = in.Item;
    in.Item = [base, index, text](int i) {
        TSideBarItemInput r = base(i);
        if (i == index)
            r.Caption = text;
        return r;
    };
    const TSideBarLayout typed = ComputeSideBarLayout(in);
    const TSideBarItemLayout *t = typed.Item(index);
    TSbRect c = t ? t->Caption : il->Caption;
    // The bottom is trimmed by 2 pixels. The height is raised to at least the font height plus 4,
    // so a one-line box never cuts its text.
    c.Bottom -= 2;
    const QRect r = c.ToQRect().translated(ClientRect().topLeft());
    const int minHeight = QFontMetrics(FEditControl->font()).height() + 4;
    QRect g = r;
    if (g.height() < minHeight)
        g.setHeight(minHeight);
    // Geometry is set only when it changes, which avoids a resize and re-centring on every key.
    if (g != FEditControl->geometry())
        FEditControl->setGeometry(g);
}

void TksSideBar::EndEdit(bool Accept)
{
    if (!FEditControl)
        return;
    TSideBarRenameEdit *edit = FEditControl;
    // The bar's fields are cleared before the caption is set. Calls arriving meanwhile, such as
    // the editor's focus loss when it is hidden, find no edit and return.
    edit->Ending = true;
    const QString text = edit->text();
    TksSideGroup *group = FEditGroup;
    TksSideBarItem *item = FEditItem;
    FEditControl = nullptr;
    FEditGroup = nullptr;
    FEditItem = nullptr;
    // An empty text is never accepted; the old caption stays. OnAfterEdit fires whether or not the
    // text was accepted.
    if (Accept && !text.isEmpty()) {
        if (group)
            group->SetCaption(text);
        else if (item)
            item->SetCaption(text);
    }
    Fire(OnAfterEdit, this);
    edit->hide();
    // Deleted later because EndEdit can run from inside the editor's own key and focus handlers.
    edit->deleteLater();
    Changed();
}

// [SECTION] Drag and drop

namespace {
// The one drag in progress. Start cancels any earlier drag, so there is never more than one.
TksSideBarDragObject *GDragObject = nullptr;
}

TksSideBarDragObject *SideBarDragObject()
{
    return GDragObject;
}

TksSideBarDragObject *TksSideBarDragObject::Current()
{
    return GDragObject;
}

TksSideBarDragObject::TksSideBarDragObject(TksSideBarItem *Item, QWidget *Source)
    : FItem(Item)
    , FStoredItem(Item ? Item->StoredItem() : nullptr)
    , FSource(Source)
{
    // The item's template goes with it, so a drop elsewhere can use the template.
    Start();
}

TksSideBarDragObject::TksSideBarDragObject(TksStoredSideItem *StoredItem, QWidget *Source)
    : FStoredItem(StoredItem)
    , FSource(Source)
{
    // A template dragged on its own, with no item. DragCursor shows a copy cursor for it over a
    // bar.
    Start();
}

void TksSideBarDragObject::Start()
{
    if (GDragObject)
        GDragObject->Cancel();
    // The drag sees the modifiers held at its start. The application-wide filter gives it every
    // mouse and key event until it finishes.
    GDragObject = this;
    FModifiers = QGuiApplication::keyboardModifiers();
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(SideBarCursor(crSideBarDrag));
}

TksSideBarDragObject::~TksSideBarDragObject()
{
    // Finish normally clears the drag and restores the cursor first. This covers a drag deleted
    // without finishing.
    if (GDragObject == this) {
        GDragObject = nullptr;
        QApplication::restoreOverrideCursor();
    }
    qApp->removeEventFilter(this);
}

int TksSideBarDragObject::DragCursor(bool Accepted, QWidget *Target)
{
    int cursor;
    // Zero means refused, and MoveTo shows the forbidden cursor for it.
    if (!Accepted)
        cursor = 0;
    else if (DeleteOnDrop)
        cursor = crSideBarDragDelete;
    else if (CtrlDown())
        cursor = crSideBarDragCopy;
    else if (!FItem && qobject_cast<TksSideBar *>(Target))
        cursor = crSideBarDragCopy;
    else
        cursor = crSideBarDrag;
    // DeleteOnDrop lasts for one computation, so a handler that wants the delete cursor must set
    // it again on every move.
    DeleteOnDrop = false;
    FLastCursor = cursor;
    return cursor;
}

QWidget *TksSideBarDragObject::WidgetAt(const QPoint &GlobalPos)
{
    // The first visible top-level window that contains the point, in the order topLevelWidgets
    // returns. Tool-tip windows such as the hint are skipped. The result is the deepest child at
    // the point, or the window itself.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (!top->isVisible() || top->windowType() == Qt::ToolTip)
            continue;
        if (!top->frameGeometry().contains(GlobalPos) && !top->geometry().contains(GlobalPos))
            continue;
        const QPoint local = top->mapFromGlobal(GlobalPos);
        QWidget *child = top->childAt(local);
        return child ? child : top;
    }
    return nullptr;
}

void TksSideBarDragObject::MoveTo(const QPoint &GlobalPos, Qt::KeyboardModifiers Modifiers)
{
    if (FFinished)
        return;
    FGlobalPos = GlobalPos;
    FModifiers = Modifiers;
    QWidget *w = WidgetAt(GlobalPos);
    TksSideBar *bar = nullptr;
    TksSideBarDropTarget *target = nullptr;
    QWidget *targetWidget = nullptr;
    // The parents are walked up to the first side bar or drop target. At each level a side bar is
    // checked before a drop target.
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if ((bar = qobject_cast<TksSideBar *>(p))) {
            targetWidget = p;
            break;
        }
        if ((target = dynamic_cast<TksSideBarDropTarget *>(p))) {
            targetWidget = p;
            break;
        }
    }
    // A bar the pointer has left is told, so it clears its marker and stops drag scrolling.
    if (FLastSideBar && FLastSideBar != bar)
        FLastSideBar->SideBarDragLeave();
    FLastSideBar = bar;
    bool accepted = false;
    if (bar)
        accepted = bar->SideBarDragOver(this, bar->mapFromGlobal(GlobalPos));
    else if (target)
        accepted = target->SideBarDragOver(this, w, w->mapFromGlobal(GlobalPos));
    // The target and its answer are kept for Drop.
    FTarget = targetWidget;
    FAccepted = accepted;
    const int cursor = DragCursor(accepted, targetWidget);
    QApplication::changeOverrideCursor(cursor == 0 ? QCursor(Qt::ForbiddenCursor) : SideBarCursor(cursor));
}

void TksSideBarDragObject::Drop()
{
    // Dropping somewhere that refused counts as a cancel.
    Finish(FAccepted ? FTarget.data() : nullptr);
}

void TksSideBarDragObject::Cancel()
{
    Finish(nullptr);
}

void TksSideBarDragObject::Finish(QWidget *Target)
{
    // Runs once. The filter is removed first so no further event reaches MoveTo.
    if (FFinished)
        return;
    FFinished = true;
    qApp->removeEventFilter(this);
    // The last bar clears its drag state unless it is the one receiving the drop.
    if (FLastSideBar && FLastSideBar != Target)
        FLastSideBar->SideBarDragLeave();
    if (auto *bar = qobject_cast<TksSideBar *>(Target)) {
        bar->SideBarDragDrop(this);
    } else if (auto *target = dynamic_cast<TksSideBarDropTarget *>(Target)) {
        QWidget *w = WidgetAt(FGlobalPos);
        // A drop target gets the deepest widget under the final point, or itself if none is found.
        target->SideBarDragDrop(this, w ? w : Target, Target->mapFromGlobal(FGlobalPos));
    }
    // A cancelled drag repaints its source bar so that its drag look goes away.
    if (!Target)
        if (auto *source = qobject_cast<TksSideBar *>(FSource.data()))
            source->update();
    if (GDragObject == this) {
        GDragObject = nullptr;
        QApplication::restoreOverrideCursor();
    }
    // Deleted later because Finish can run from inside this object's own eventFilter.
    deleteLater();
}

bool TksSideBarDragObject::eventFilter(QObject *watched, QEvent *event)
{
    // Only events addressed to widgets are handled.
    if (FFinished || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        MoveTo(me->globalPosition().toPoint(), me->modifiers());
        // Moves are consumed, so widgets under the pointer do not react during the drag.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            // A final MoveTo makes the drop use the target and answer at the release point.
            MoveTo(me->globalPosition().toPoint(), me->modifiers());
            Drop();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Escape && event->type() == QEvent::KeyPress) {
            Cancel();
            return true;
        }
        if (ke->key() == Qt::Key_Control) {
            // The cursor follows the Ctrl key at once, not at the next mouse move. Platforms
            // differ in whether the key's own event carries its modifier, so set it here.
            Qt::KeyboardModifiers mods = ke->modifiers();
            mods.setFlag(Qt::ControlModifier, event->type() == QEvent::KeyPress);
            MoveTo(FGlobalPos, mods);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void TksSideBar::ClearDropMarker()
{
    // Repaints only when there was a marker to remove.
    if (FDropMarker.Active || FDropMarker.Index != -1) {
        FDropMarker = TDropMarker();
        update();
    }
}

void TksSideBar::SideBarDragLeave()
{
    ClearDropMarker();
    // Clearing both flags makes the scroll timer stop at its next tick.
    FUpPressed = FDownPressed = false;
}

bool TksSideBar::SideBarDragOver(TksSideBarDragObject *Drag, const QPoint &Pos)
{
    bool accept = false;
    const QPoint c = Pos - ClientRect().topLeft();
    // Every exit goes through this lambda, so an OnDragOver handler can change the answer. The
    // handler gets the position in widget coordinates.
    auto finish = [&](bool a) {
        accept = a;
        if (OnDragOver)
            OnDragOver(this, Drag, Pos, accept);
        return accept;
    };
    if (!FActiveGroup)
        return finish(true);
    // The timer scrolls while the pointer stays in an arrow band.
    if (!FScrollTimer->isActive()) {
        FScrollTimer->setInterval(FScrollDelay);
        FScrollTimer->start();
    }
    FUpPressed = FDownPressed = false;
    const TSideBarLayout &L = Layout();
    if (L.ShowGroups && L.A >= 0) {
        const int headerBottom = L.Headers[L.A].Bottom;
        // A band L.S plus 16 pixels tall below the open header, and one as tall above L.B, scroll
        // the items instead of taking a drop.
        if (L.UpAvailable && c.y() > headerBottom && c.y() < headerBottom + L.S + 16) {
            FUpPressed = true;
            return finish(false);
        }
        if (L.DownAvailable && c.y() > L.B - L.S - 16 && c.y() < L.B) {
            FDownPressed = true;
            return finish(false);
        }
    }
    if (TksSideGroup *g = GroupAtPos(Pos)) {
        if (g != FActiveGroup) {
            // Hovering a header opens its group at once, without the slide, so the layout below is
            // final. Headers never take a drop.
            SetActiveGroupIndex(int(FVisibleGroups.indexOf(g)));
            FinishGroupAnimation();
        }
        return finish(false);
    }
    const TSideBarLayout &M = Layout();
    int d = -1;
    const int count = FActiveGroup->Items()->Count();
    if (c.x() >= M.R.Left && c.x() < M.R.Right && c.y() <= M.B) {
        bool decided = false;
        // Items are checked in order. A partly visible item, or a pointer above an item's gap,
        // means no marker. A pointer inside the gap marks "after" that item. For example, item 2
        // with gap (118, 126) and y 120 gives d = 2.
        for (const TSideBarItemLayout &il : M.Items) {
            if (!il.FullyVisible) {
                d = -1;
                decided = true;
                break;
            }
            const auto gap = M.GapAfter(il);
            if (c.y() < gap.first) {
                d = -1;
                decided = true;
                break;
            }
            if (c.y() <= gap.second) {
                d = il.Index;
                decided = true;
                break;
            }
        }
        // Below all items, with the last item fully visible, the marker goes after the last one.
        if (!decided && count > 0 && FActiveGroup->Items()->Items(count - 1)->FullyVisible)
            d = count - 1;
    }
    // With the first item at the top (M.T 0), a band M.S pixels tall under the header marks
    // "before item 0".
    if (d == -1 && count > 0 && M.T == 0 && M.ShowGroups) {
        const int bottom = M.Headers[M.A].Bottom;
        if (c.x() >= M.R.Left && c.x() < M.R.Right && c.y() >= bottom && c.y() < bottom + M.S) {
            FDropMarker = {true, 0, false};
            update();
            return finish(true);
        }
    }
    FDropMarker.After = true;
    if (d == -1) {
        FDropMarker.Active = false;
        FDropMarker.Index = -1;
        update();
        HotTrack(ItemAtPos(Pos.x(), Pos.y()), false);
        // With no marker, only an empty group accepts the drop.
        return finish(count == 0);
    }
    FDropMarker = {true, d, true};
    update();
    return finish(true);
}

void TksSideBar::ScrollTimerTick()
{
    // The timer stops itself once the pointer is out of the bands.
    if (!FActiveGroup || (!FUpPressed && !FDownPressed)) {
        FScrollTimer->stop();
        return;
    }
    // The marker is cleared because the item positions move with the scroll.
    ClearDropMarker();
    SetTopVisible(FActiveGroup->TopVisibleItem() + (FUpPressed ? -1 : 1));
}

void TksSideBar::SideBarDragDrop(TksSideBarDragObject *Drag)
{
    FScrollTimer->stop();
    FUpPressed = FDownPressed = false;
    // With no open group, one is added. If that does not make it the open group, nothing is
    // dropped.
    if (!FActiveGroup)
        FGroups->Add();
    if (!FActiveGroup)
        return;
    const bool copy = Drag->CtrlDown();
    TksSideBarItems *items = FActiveGroup->Items();
    int a;
    // "After" moves the insert position one down: a marker after item 3 gives 4. Without a marker,
    // only an empty group gets a position (0).
    if (FDropMarker.Active)
        a = FDropMarker.Index + (FDropMarker.After ? 1 : 0);
    else
        a = items->Count() == 0 ? 0 : -1;
    TksSideBarItem *source = Drag->Item();
    // A plain move of an item onto its own place does nothing. Item 3 dropped after item 2
    // (position 3) or after item 3 (position 4) stays where it is.
    if (a >= 0 && !copy && source && source->Group() == FActiveGroup
        && (source->Index() == a || source->Index() + 1 == a))
        a = -1; // dropped onto its own place
    TksSideBarItem *created = nullptr;
    if (a >= 0 && (source || Drag->StoredItem())) {
        created = items->Add();
        if (source)
            created->Assign(source);
        else
            created->SetStoredItem(Drag->StoredItem());
        // The clamp keeps the new index in range. For example, with 5 items and a drop after item
        // 4, the new item is added as the sixth and SetIndex(min(5, 5)) leaves it last.
        created->SetIndex(std::min(a, items->Count() - 1));
    }
    FDropMarker = TDropMarker();
    // The event fires while both the source and the copy exist.
    Fire(OnDragDropItem, Drag, source, created, copy);
    if (created && FCanSelected)
        SetSelectedItem(created);
    // A move is a copy followed by deleting the source. The source may belong to another bar,
    // which then runs its own ItemDestroying. For example, item 1 dropped at position 4 ends at
    // index 3 once the source is gone.
    if (source && created && !copy)
        delete source;
    SetFocusedItem(nullptr);
    Changed();
}
