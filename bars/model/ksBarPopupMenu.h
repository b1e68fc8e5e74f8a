#pragma once
// Popup menus built from item links, shown with the same submenu control as the bars' menus,
// and the popup menu links that bind a control of the form to a popup menu.
//
// A popup menu is closed (its links have no bar control) or open. Popup() shows it and runs
// a nested event loop until it closes; a menu shown as a button's drop-down (IsDropDown)
// returns at once and the button keeps handling input.

#include "bars/model/ksBar.h"
#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Events.h"

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPainter;

namespace ksBarStrs {
inline const QString sksNoBarManagers = QStringLiteral("There are no TksBarManagers available"); // 39005
}

// What a menu window needs to show a popup menu's links; the submenu control implements it.
struct TksMenuShowRequest
{
    QPoint Position; // screen coordinates of the top-left corner
    int ExcludeWidth = 0;
    int ExcludeHeight = 0;
    bool Animate = true;
    QPointer<QWidget> OwnerWindow;
    std::function<void()> OnShow;
    std::function<void()> OnClose;
};

class IksMenuWindow
{
public:
    virtual ~IksMenuWindow() = default;
    virtual void ShowMenu(const TksMenuShowRequest &Request) = 0;
};

using TksBarPaintSubMenuBarEvent = std::function<void(QObject *Sender, QPainter *Canvas, const QRect &R)>;

class TksBarPopupMenu : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TksBarManager *BarManager READ BarManager WRITE SetBarManager)
    Q_PROPERTY(int BarSize READ BarSize WRITE SetBarSize)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(TksBarItemLinks *ItemLinks READ ItemLinks)
    Q_PROPERTY(bool UseOwnFont READ UseOwnFont WRITE SetUseOwnFont STORED true)
    Q_PROPERTY(bool UseRecentItems READ UseRecentItems WRITE SetUseRecentItems)

public:
    // Raises EksBarError 39005 when no manager exists at all.
    Q_INVOKABLE explicit TksBarPopupMenu(QObject *AOwner = nullptr);
    ~TksBarPopupMenu() override;

    TksBarManager *BarManager() const { return FBarManager; }
    // nullptr is accepted only while the menu is being destroyed.
    void SetBarManager(TksBarManager *Value);
    int BarSize() const { return FBarSize; }
    void SetBarSize(int Value) { FBarSize = qMax(0, Value); }
    QFont Font() const { return FFont; }
    // A program change of the font makes it the menu's own.
    void SetFont(const QFont &Value);
    TksBarItemLinks *ItemLinks() const { return FItemLinks; }
    bool UseOwnFont() const { return FUseOwnFont; }
    void SetUseOwnFont(bool Value);
    bool UseRecentItems() const { return FUseRecentItems; }
    void SetUseRecentItems(bool Value);
    // The font the menu shows: its own, or the manager's.
    QFont MenuFont() const;

    TNotifyEvent OnCloseUp, OnPopup;
    TksBarPaintSubMenuBarEvent OnPaintBar;

    bool IsDropDown = false;
    bool InModalLoop() const { return FInModalLoop; }
    int ExcludeWidth = 0;
    int ExcludeHeight = 0;
    bool Animate = true;

    bool IsOpen() const { return FItemLinks && FItemLinks->BarControl(); }
    void Popup(int X, int Y);
    void PopupEx(int X, int Y, bool AAnimate, int AExcludeHeight, int AExcludeWidth);
    void PopupFromCursorPos();
    // Closes an open menu (its window and the modal loop).
    void CloseUp();

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void MenuClosed();

    QPointer<TksBarManager> FBarManager;
    int FBarSize = 0;
    QFont FFont;
    TksBarItemLinks *FItemLinks = nullptr;
    bool FUseOwnFont = false;
    bool FUseRecentItems = false;
    bool FInModalLoop = false;
    bool FClosing = false;
    class QEventLoop *FLoop = nullptr;
};

class TksBarPopupMenuLink;
using TksBarPopupMenuLinkActionEvent
    = std::function<void(TksBarPopupMenuLink *Sender, int &X, int &Y, bool ClickedByMouse, bool &AllowPopup)>;

class TksBarPopupMenuLink : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QWidget *Control READ Control WRITE SetControl)
    Q_PROPERTY(TksBarPopupMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)

public:
    explicit TksBarPopupMenuLink(TCollection *ACollection = nullptr);

    TksBarManager *BarManager() const;
    QWidget *Control() const { return FControl; }
    // Only a control of the manager's form is accepted; anything else stores nullptr.
    void SetControl(QWidget *Value);
    TksBarPopupMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TksBarPopupMenu *Value) { FPopupMenu = Value; }
    void Assign(const TksBarPopupMenuLink *Source);

    TksBarPopupMenuLinkActionEvent OnAction;

    // Window is the widget that got the request; MousePoint is global, (-1, -1) from the
    // keyboard. True when the request is consumed.
    bool TryPopupLink(QWidget *Window, const QPoint &MousePoint);

private:
    QPointer<QWidget> FControl;
    QPointer<TksBarPopupMenu> FPopupMenu;
};

class TksBarPopupMenuLinks : public TOwnedCollection<TksBarPopupMenuLink>
{
    Q_OBJECT

public:
    explicit TksBarPopupMenuLinks(TksBarManager *AOwner);
    TksBarManager *BarManager() const { return static_cast<TksBarManager *>(Owner()); }
    // Tries the links whose Control is AControl, in order, until one consumes the request.
    bool HandleContextRequest(QWidget *AControl, QWidget *Window, const QPoint &MousePoint);
};

// The manager's popup menu links (nullptr without a manager).
TksBarPopupMenuLinks *PopupMenuLinks(TksBarManager *Manager);
// The links of Manager whose Control is Widget or one of its ancestors: the nearest such
// control, or nullptr.
QWidget *PopupLinkedControl(TksBarManager *Manager, QWidget *Widget);
