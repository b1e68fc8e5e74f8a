/*
 * Implements three menu list items. The toolbars list adds the manager's toolbar entries to its
 * own links each time it is shown; it owns the items it added and deletes them on the next showing
 * or on destruction. The MRU list keeps its strings newest first, capped at MaxItemCount, and
 * shows each one shortened to a pixel width by ShortenPath. The in-place sub item flips Expanded
 * on a menu click or on a Right/Left key, then asks each menu showing it to rebuild its expansion,
 * running its expand and collapse handlers around the change.
 */
#include "baritems/ksBarListItems.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarPainter.h"

#include <QPainter>
#include <QRegularExpression>

using namespace ksBarPainter;

// [SECTION] TksBarToolbarsListItem

TksBarToolbarsListItem::TksBarToolbarsListItem(QObject *AOwner)
    : TCustomksBarSubItem(AOwner)
{ }

TksBarToolbarsListItem::~TksBarToolbarsListItem()
{
    FreeEntries();
}

// std::exchange empties FEntries before any entry is deleted, and an entry whose QPointer has
// already been cleared is skipped.
void TksBarToolbarsListItem::FreeEntries()
{
    // Freeing an entry frees its link as well.
    for (const QPointer<TksBarItem> &entry : std::exchange(FEntries, {}))
        if (entry) {
            // Each entry is taken out of the manager's temporary items before it is deleted.
            RemoveTemporaryItem(entry);
            delete entry.data();
        }
}

void TksBarToolbarsListItem::LinksShowing()
{
    TksBarManager *manager = BarManager();
    // While customizing or designing, the list is left as it is.
    if (!manager || manager->IsCustomizing() || manager->IsDesigning())
        return;
    // The entries of the last showing were kept until now: a click on one of them runs after
    // its menu has closed.
    FreeEntries();
    // Only links appended by FillToolbarsList, from index before onward, become owned entries;
    // links the item already had are not touched. If the links grow from 2 to 6, links 2 to 5 are
    // recorded.
    const int before = ItemLinks()->Count();
    manager->FillToolbarsList(ItemLinks());
    for (int i = before; i < ItemLinks()->Count(); ++i)
        if (TksBarItem *item = ItemLinks()->Items(i)->Item())
            FEntries.append(item);
}

// [SECTION] TksBarMRUListItem

TksBarMRUListItem::TksBarMRUListItem(QObject *AOwner)
    : TksBarListItem(AOwner)
{ }

void TksBarMRUListItem::SetMaxItemCount(int Value)
{
    // Negative values become 0, which turns trimming off.
    FMaxItemCount = std::max(0, Value);
    Trim();
}

void TksBarMRUListItem::Trim()
{
    // 0 means no cap; a list within the cap is left alone.
    if (FMaxItemCount <= 0 || Items().size() <= FMaxItemCount)
        return;
    // Keeps the first entries, which are the newest. With 7 entries and a cap of 5, entries 0 to 4
    // are kept, and a selected index of 5 or 6 becomes -1.
    SetItems(Items().mid(0, FMaxItemCount));
    if (ItemIndex() >= Items().size())
        SetItemIndex(-1);
}

void TksBarMRUListItem::AddItem(const QString &Text)
{
    // Empty text is never added.
    if (Text.isEmpty())
        return;
    QStringList items = Items();
    // Removing every copy before prepending leaves the text listed once: adding "a" to
    // {"b","a","c"} gives {"a","b","c"}.
    items.removeAll(Text);
    items.prepend(Text);
    SetItems(items);
    // The selection is cleared because the indexes have shifted.
    SetItemIndex(-1);
    Trim();
}

void TksBarMRUListItem::RemoveItem(const QString &Text)
{
    QStringList items = Items();
    // removeAll returns how many entries went; text that is not listed leaves both the list and
    // the selection as they are.
    if (items.removeAll(Text) == 0)
        return;
    SetItems(items);
    SetItemIndex(-1);
}

QString TksBarMRUListItem::ShortenPath(const QString &Path, const QFontMetrics &Metrics, int Width)
{
    // A path that already fits is returned as it is.
    if (Metrics.horizontalAdvance(Path) <= Width)
        return Path;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QString ellipsis = QStringLiteral("...");
    const int last = int(Path.lastIndexOf(separators));
    // With no separator there is no file name to keep, so the text is elided in the middle.
    if (last < 0)
        return Metrics.elidedText(Path, Qt::ElideMiddle, Width);
    const QString tail = Path.mid(last);
    // The head is the root and the first folder ("C:\Users\", "/home/"): folders after it go,
    // from the left, until the rest fits.
    int headEnd = int(Path.indexOf(separators, 0));
    // A leading separator ("/home/...") is the root itself, so the head runs to the second
    // separator: "/home/".
    if (headEnd == 0)
        headEnd = int(Path.indexOf(separators, 1));
    // Head and middle exist only when the first separator comes before the last one. For
    // "C:\a.txt" both are empty, and only the fallbacks below run.
    QString head = headEnd > 0 && headEnd < last ? Path.left(headEnd + 1) : QString();
    QString middle = headEnd > 0 && headEnd < last ? Path.mid(headEnd + 1, last - headEnd - 1) : QString();
    // Each pass drops the leftmost folder of middle and tries head + "..." + the rest. For
    // C:\Users\me\Docs\report.txt it tries C:\...\me\Docs\report.txt, then C:\...\Docs\report.txt.
    while (!middle.isEmpty()) {
        const int cut = int(middle.indexOf(separators));
        middle = cut < 0 ? QString() : middle.mid(cut + 1);
        // No folder is left, so the fallbacks handle the head and the file name.
        if (middle.isEmpty())
            break;
        // The folders kept, with the separator before them as the path writes it.
        const QString candidate = head + ellipsis + Path.mid(last - middle.size() - 1);
        if (Metrics.horizontalAdvance(candidate) <= Width)
            return candidate;
    }
    // Next it tries the head with the file name, then the file name alone, each after the
    // ellipsis.
    for (const QString &candidate : {head + ellipsis + tail, ellipsis + tail})
        if (Metrics.horizontalAdvance(candidate) <= Width)
            return candidate;
    // Nothing fits: the ellipsis and the file name are cut at the right to Width.
    return Metrics.elidedText(ellipsis + tail, Qt::ElideRight, Width);
}

QString TksBarMRUListItem::GetItemText(const QString &Source) const
{
    TksBarManager *manager = BarManager();
    // Measured with the manager's font, or with a default QFont when there is no manager.
    const QFontMetrics metrics(manager ? manager->Font() : QFont());
    return ShortenPath(Source, metrics, MaxTextWidth);
}

void TksBarMRUListItem::Click(TksBarItemLink *ViaLink)
{
    // The index is read before the base click, which may change the selection or delete the item;
    // the QPointer detects the deletion.
    const int index = ItemIndex();
    QPointer<TksBarMRUListItem> self(this);
    TksBarListItem::Click(ViaLink);
    // The clicked entry is removed only when the item is still alive, at run time, with
    // RemoveItemOnClick set and a valid index.
    if (!self || !FRemoveItemOnClick || IsDesigning() || index < 0 || index >= Items().size())
        return;
    QStringList items = Items();
    items.removeAt(index);
    SetItems(items);
    SetItemIndex(-1);
}

// [SECTION] TksBarInPlaceSubItem

TksBarInPlaceSubItem::TksBarInPlaceSubItem(QObject *AOwner)
    : TksBarContainerItem(AOwner)
{ }

void TksBarInPlaceSubItem::RebuildMenus()
{
    // Every menu showing the item takes its links in or out, once.
    QList<TksBarItemLinks *> done;
    // Links of a bar are skipped. Each other links collection is rebuilt once, even when several
    // of the item's links sit in it, and only when it is expanding containers or is shown in a bar
    // control.
    for (int i = 0; i < LinkCount(); ++i) {
        TksBarItemLinks *links = Links(i) ? Links(i)->Links() : nullptr;
        if (!links || done.contains(links) || links->OwnerKind() == lokBar)
            continue;
        done.append(links);
        if (links->ContainersExpanded() || links->BarControl())
            links->RebuildExpansion();
    }
}

void TksBarInPlaceSubItem::SetExpanded(bool Value)
{
    if (FExpanded == Value)
        return;
    // While loading only the flag is set; no menu is rebuilt and no handler runs.
    if (IsLoading()) {
        FExpanded = Value;
        return;
    }
    QPointer<TksBarInPlaceSubItem> self(this);
    // OnBeforeCollapse runs for each link while the item is still expanded; if a handler deletes
    // the item, the loop and the change stop.
    if (!Value && OnBeforeCollapse)
        for (int i = 0; i < LinkCount() && self; ++i)
            OnBeforeCollapse(this, Links(i));
    if (!self)
        return;
    // The state changes only after the collapse handlers have run, and the menus are rebuilt
    // before OnAfterExpand runs.
    FExpanded = Value;
    RebuildMenus();
    if (Value && OnAfterExpand)
        for (int i = 0; i < LinkCount() && self; ++i)
            OnAfterExpand(this, Links(i));
}

void TksBarInPlaceSubItem::SetKeepBeginGroupWhileExpanded(bool Value)
{
    if (FKeepBeginGroup == Value)
        return;
    FKeepBeginGroup = Value;
    // Only a visible expansion needs rebuilding; a collapsed item reads the setting in ExpandedIn
    // when it is next expanded.
    if (FExpanded && !IsLoading())
        RebuildMenus();
}

void TksBarInPlaceSubItem::ExpandedIn(
    TksBarItemLinks *Links, int Position, int Count, TksBarItemLink *ContainerLink)
{
    Q_UNUSED(ContainerLink);
    // Marks the link right after the block, if there is one. For a block of 2 links at position 3
    // in 7 links, link 5 begins a group; an empty block, or one at the end, marks nothing.
    if (FKeepBeginGroup && Count > 0 && Position + Count < Links->Count())
        Links->Items(Position + Count)->SetExpansionGroup(true);
}

void TksBarInPlaceSubItem::Click(TksBarItemLink *ViaLink)
{
    QPointer<TksBarInPlaceSubItem> self(this);
    // Toggles only when clicked through a link in a menu (not a bar), and only while enabled; the
    // base click runs afterwards unless the item was deleted.
    if (ViaLink && ViaLink->Links() && ViaLink->Links()->OwnerKind() != lokBar && Enabled())
        SetExpanded(!FExpanded);
    if (self)
        TksBarContainerItem::Click(ViaLink);
}

// [SECTION] TksBarInPlaceSubItemControl

TksBarInPlaceSubItem *TksBarInPlaceSubItemControl::InPlaceSubItem() const
{
    return qobject_cast<TksBarInPlaceSubItem *>(Item());
}

int TksBarInPlaceSubItemControl::GetHeight() const
{
    // Without a parent bar control a fixed height of 20 is used.
    return FParent ? FParent->MenuTextHeight() : 20;
}

int TksBarInPlaceSubItemControl::GetWidth() const
{
    if (!FParent)
        return 60;
    // Glyph and arrow columns, each as wide as the row is high, sit around the caption: a height
    // of 20 and a 60-pixel caption give 20+8+60+8+20 = 116.
    const int h = GetHeight();
    const QFontMetrics fm(FParent->BarFont());
    // Glyph column, caption, arrow column.
    return h + 8 + fm.horizontalAdvance(StripAccelerator(GetCaption())) + 8 + h;
}

void TksBarInPlaceSubItemControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode)
{
    TksBarInPlaceSubItem *item = InPlaceSubItem();
    if (!item || !FParent)
        return;
    TksBarManager *manager = BarManager();
    const TksBarManagerStyle look = manager ? manager->Style() : bmsStandard;
    const bool disabled = !GetEnabled();
    const bool selected = Selected() && !disabled;
    // The flat style uses its own background and selection colours plus a highlight frame; other
    // styles use the button shadow and the system highlight.
    QColor band = look == bmsFlat ? FlatBackground() : Sys(clBtnShadow);
    QColor text = Sys(clBtnText);
    if (selected) {
        band = look == bmsFlat ? FlatSelection() : Sys(clHighlight);
        text = look == bmsFlat ? Sys(clBtnText) : Sys(clHighlightText);
    }
    P->fillRect(R, band);
    if (selected && look == bmsFlat)
        Frame(P, R, Sys(clHighlight));
    const int h = R.height();
    // The caption starts after a row-high glyph column plus 8 pixels (flat) or 2, and leaves room
    // for the arrow column.
    const QRect caption(R.left() + h + (look == bmsFlat ? 8 : 2), R.top(), R.width() - 2 * h, h);
    P->setFont(FParent->BarFont());
    P->setPen(disabled ? Sys(clGrayText) : text);
    P->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, GetCaption());
    // The arrow points the way the block will go: down to open it, up to close it.
    const QPoint arrow(R.right() - h / 2, R.center().y());
    Triangle(P, arrow, 3, item->Expanded() ? Qt::UpArrow : Qt::DownArrow, disabled ? Sys(clGrayText) : text);
}

bool TksBarInPlaceSubItemControl::WantsKey(int Key) const
{
    // Right and Left are taken only in a menu; on a toolbar they are not taken.
    return !InToolbar() && (Key == Qt::Key_Right || Key == Qt::Key_Left);
}

bool TksBarInPlaceSubItemControl::KeyDown(int Key)
{
    TksBarInPlaceSubItem *item = InPlaceSubItem();
    if (item && WantsKey(Key) && GetEnabled()) {
        const bool expand = Key == Qt::Key_Right;
        // When the item is already in the requested state, the key is reported unused.
        if (item->Expanded() == expand)
            return false;
        item->SetExpanded(expand);
        return true;
    }
    return TksBarItemControl::KeyDown(Key);
}
