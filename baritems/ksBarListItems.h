#pragma once
// Items that show lists in menus: the manager's toolbars (TksBarToolbarsListItem), a list of
// recently used entries such as files (TksBarMRUListItem), and a sub item that opens inside its
// own menu (TksBarInPlaceSubItem). The menus expand them in place (TksBarItemLinks::
// ExpandContainers); these classes decide what they expand into.

#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"

#include <QFontMetrics>
#include <QList>
#include <QPointer>

// [SECTION] TksBarToolbarsListItem

class TksBarToolbarsListItem : public TCustomksBarSubItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksBarToolbarsListItem(QObject *AOwner = nullptr);
    ~TksBarToolbarsListItem() override;

    // Each time the submenu opens (not while customizing) it lists the manager's toolbars
    // afresh, as the toolbars popup does.
    void LinksShowing() override;

private:
    void FreeEntries();
    QList<QPointer<TksBarItem>> FEntries;
};

class TksBarToolbarsListItemControl : public TksBarSubItemControl
{
public:
    using TksBarSubItemControl::TksBarSubItemControl;
};

// [SECTION] TksBarMRUListItem

class TksBarMRUListItem : public TksBarListItem
{
    Q_OBJECT
    Q_PROPERTY(int MaxItemCount READ MaxItemCount WRITE SetMaxItemCount)
    Q_PROPERTY(bool RemoveItemOnClick READ RemoveItemOnClick WRITE SetRemoveItemOnClick)

public:
    Q_INVOKABLE explicit TksBarMRUListItem(QObject *AOwner = nullptr);

    // At least 0; 0 keeps any number. Setting it trims the list from the end.
    int MaxItemCount() const { return FMaxItemCount; }
    void SetMaxItemCount(int Value);
    bool RemoveItemOnClick() const { return FRemoveItemOnClick; }
    void SetRemoveItemOnClick(bool Value) { FRemoveItemOnClick = Value; }

    // Puts an entry first (moving it up when it is listed already) and keeps MaxItemCount.
    void AddItem(const QString &Text);
    void RemoveItem(const QString &Text);

    // Entries are shown shortened to 300 pixels of the menu font, the middle of a path left out.
    QString GetItemText(const QString &Source) const override;
    static constexpr int MaxTextWidth = 300;
    // Path with its middle replaced by "..." until it fits Width: the drive or first folder and
    // the file name are kept as long as they fit.
    static QString ShortenPath(const QString &Path, const QFontMetrics &Metrics, int Width);

    void Click(TksBarItemLink *ViaLink = nullptr) override;

private:
    void Trim();

    int FMaxItemCount = 5;
    bool FRemoveItemOnClick = false;
};

// [SECTION] TksBarInPlaceSubItem

class TksBarInPlaceSubItem : public TksBarContainerItem
{
    Q_OBJECT
    Q_PROPERTY(bool Expanded READ Expanded WRITE SetExpanded)
    Q_PROPERTY(bool KeepBeginGroupWhileExpanded READ KeepBeginGroupWhileExpanded WRITE
            SetKeepBeginGroupWhileExpanded)

public:
    Q_INVOKABLE explicit TksBarInPlaceSubItem(QObject *AOwner = nullptr);

    // Expanded, its links show in every menu that shows it, right below it; open menus are
    // rebuilt. OnAfterExpand runs after expanding and OnBeforeCollapse before collapsing, once
    // for each link of the item.
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    // The link after the expanded block begins a group while the block is shown (in menus).
    bool KeepBeginGroupWhileExpanded() const { return FKeepBeginGroup; }
    void SetKeepBeginGroupWhileExpanded(bool Value);

    std::function<void(QObject *Sender, TksBarItemLink *Link)> OnAfterExpand, OnBeforeCollapse;

    bool ExpandsInPlace() const override { return FExpanded; }
    bool KeepsOwnLinkWhenExpanded() const override { return true; }
    void ExpandedIn(TksBarItemLinks *Links, int Position, int Count, TksBarItemLink *ContainerLink) override;
    // A click in a menu expands or collapses it, then runs the click path.
    void Click(TksBarItemLink *ViaLink = nullptr) override;

protected:
    bool FirstBeginsGroup() const override { return false; }

private:
    void RebuildMenus();

    bool FExpanded = false;
    bool FKeepBeginGroup = false;
};

// In a menu: a band across the menu with the caption and an arrow at the right that points
// down while collapsed and up while expanded; Right expands, Left collapses. On a toolbar an
// in-place sub item opens its links as a container item does (the factory chooses).
class TksBarInPlaceSubItemControl : public TksBarItemControl
{
public:
    using TksBarItemControl::TksBarItemControl;

    TksBarInPlaceSubItem *InPlaceSubItem() const;
    bool DrawsOwnMenuRow() const override { return true; }
    bool ClosesMenu() const override { return false; }
    int GetWidth() const override;
    int GetHeight() const override;
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;
    bool WantsKey(int Key) const override;
    bool KeyDown(int Key) override;
};
