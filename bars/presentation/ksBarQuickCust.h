#pragma once
// Customizing without the full form: three small menus over links of temporary items.
//
//  - The toolbars popup (right press on a dock or a toolbar, outside customizing mode): a check
//    entry per bar that may be closed, the application's own entries (OnShowToolbarsPopup)
//    and "&Customize..." (TksBarManager::FillToolbarsList). It acts normally even while the
//    manager customizes.
//  - The mark's quick customization: after the links that do not fit, the quick bar
//    (ksBarQuickControl.h) offers "&Add or Remove Buttons", whose menu is built anew each time
//    it opens: a check item (TksBarQuickCustItem) per link of the toolbar that toggles the
//    link's Visible and keeps the menu open, then "&Reset Toolbar" and "&Customize..."
//    (TksBarQuickCustExtButton).
//  - The customizing popup of one link (right press on a link in customizing mode): reset,
//    delete, name, paint style, separator.
//
// Opening any of them first closes the open menus and the hint. The temporary items are
// registered with TemporaryItems and freed once the menu that shows them is gone; the
// freeing waits for the event that closed the menu to end, since a click closes the menu
// before its item runs.

#include "bars/model/ksBarItems.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class TksBarQuickControl;

// Stands for one link of a toolbar in the "&Add or Remove Buttons" menu: shows that link's
// caption and glyph, checked while the link is visible.
class TksBarQuickCustItem : public TksBarButton
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksBarQuickCustItem(QObject *AOwner = nullptr);
    TksBarItemLink *Link() const { return FLink; }
    void SetLink(TksBarItemLink *Value);
    void DoClick() override;

private:
    QPointer<TksBarItemLink> FLink;
};

// "&Reset Toolbar" and "&Customize..." of the quick customization.
class TksBarQuickCustExtButton : public TksBarButton
{
    Q_OBJECT

public:
    enum TKind { qkReset, qkCustomize };
    Q_INVOKABLE explicit TksBarQuickCustExtButton(QObject *AOwner = nullptr);
    TKind Kind() const { return FKind; }
    void SetKind(TKind Value) { FKind = Value; }
    // The toolbar a reset applies to.
    QPointer<TksBar> OwnerBar;
    void DoClick() override;

private:
    TKind FKind = qkCustomize;
};

// A menu of temporary links at the pointer; freed (with its temporary items) when it closes.
class TksBarTemporaryPopup : public QObject
{
    Q_OBJECT

public:
    ~TksBarTemporaryPopup() override;
    TksBarItemLinks *ItemLinks() const { return FLinks; }
    bool IsOpen() const;
    void Close();

protected:
    TksBarTemporaryPopup(TksBarManager *Manager, TksLinksOwnerKind Kind);
    // Shows the links at Global; false (and the popup freed later) when there are none.
    bool Open(const QPoint &Global, bool Animate);
    virtual void Closed() { }
    TksBarItemLinks *FLinks;
    QPointer<TksBarManager> FManager;

private:
    bool FClosed = false;
};

class TksBarToolbarsPopup : public TksBarTemporaryPopup
{
    Q_OBJECT

public:
    // Opens the list of Manager's toolbars at Global; nullptr when it would be empty.
    static TksBarToolbarsPopup *Show(TksBarManager *Manager, const QPoint &Global);
    static TksBarToolbarsPopup *Current();

private:
    explicit TksBarToolbarsPopup(TksBarManager *Manager);
};

class TksBarCustomizingPopup : public TksBarTemporaryPopup
{
    Q_OBJECT

public:
    // Entries by Tag, in the order the popup shows them.
    enum TEntry {
        ceReset,
        ceDelete,
        ceName,
        ceDefaultStyle,
        ceTextOnlyAlways,
        ceTextOnlyInMenus,
        ceImageAndText,
        ceBeginGroup,
        ceVisible,
        ceMostRecentlyUsed
    };
    // Opens the popup of Link at Global, without animation. One at a time.
    static TksBarCustomizingPopup *Show(TksBarItemLink *Link, const QPoint &Global);
    static TksBarCustomizingPopup *Current();
    // The link the open popup customizes (nullptr when none is open or the link was freed).
    static TksBarItemLink *CustomizedLink();
    // The entry of a tag, nullptr when the popup leaves it out.
    TksBarItem *Entry(TEntry Tag) const;

protected:
    void Closed() override;

private:
    explicit TksBarCustomizingPopup(TksBarItemLink *Link);
    void Fill();
    QPointer<TksBarItemLink> FLink;
    void EntryClick(QObject *Sender);
    void NameChanged(QObject *Sender);
};

namespace TksBarQuickCustomization {
// Installs the quick bar's customizing entries and the item controls of the quick items.
void Install();
// The quick bar's customizing entry: "&Add or Remove Buttons" after the links that do not fit.
void AddCustomizingEntries(TksBarQuickControl *Quick, TksBarItemLinks *Links);
// The entries of the "&Add or Remove Buttons" menu of Owner's toolbar (what opening it builds).
void FillAddRemoveMenu(TksBarItemLinks *Menu, TksBar *Owner);
} // namespace TksBarQuickCustomization
