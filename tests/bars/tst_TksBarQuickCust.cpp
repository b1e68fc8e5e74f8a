// Customizing without the form: the toolbars popup of a right click on a dock or a toolbar,
// and the "&Add or Remove Buttons" menu of a toolbar's quick bar.

#include "ScreenForm.h"

#include "bars/presentation/ksBarCustForm.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarQuickControl.h"
#include "bars/presentation/ksBarQuickCust.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Application.h"

#include <QtTest>

namespace {

// Collects the caption of each link's item in link order. A null Links gives an empty list, so a
// menu that failed to open compares unequal instead of crashing the test.
QStringList Captions(TksBarItemLinks *Links)
{
    QStringList captions;
    for (int i = 0; Links && i < Links->Count(); ++i)
        captions.append(Links->Items(i)->Item()->Caption());
    return captions;
}

// Returns the sub-menu control that shows these links. Returns null when Links is null or its bar
// control is some other kind. Tests use it to check that a menu really opened.
TksBarSubMenuControl *MenuOf(TksBarItemLinks *Links)
{
    return Links ? dynamic_cast<TksBarSubMenuControl *>(Links->BarControl()) : nullptr;
}

// Runs an entry of an open menu as a click does.
void Choose(TksBarItemLinks *Links, int Index)
{
    // A QVERIFY in this void helper returns only from the helper; the failure is still recorded
    // for the running test.
    TksBarSubMenuControl *menu = MenuOf(Links);
    QVERIFY(menu);
    // The link is selected first and then entered, the same two steps a click takes.
    menu->SelectLink(Links->Items(Index));
    menu->EnterSelected(false);
    // Settling lets the work queued by the chosen entry finish before the caller checks its
    // effects.
    ScreenForm::Settle();
}

// Builds one top-docked toolbar with eight links. b6 is ivNever, so it never shows, which is why
// the add/remove menu lists seven buttons. Every button uses image index 0, the single glyph
// QuickForm adds.
const char *const Definition = R"({
  "children": [
    {"class": "TksBarManager", "name": "ksBarManager",
     "properties": {"Bars": [
        {"Name": "Tools", "Caption": "Tools", "DockingStyle": "dsTop", "Visible": true,
         "ItemLinks": [{"Item": "b0"}, {"Item": "b1"}, {"Item": "b2"}, {"Item": "b3"}, {"Item": "b4"},
                       {"Item": "b5"}, {"Item": "b6"}, {"Item": "b7"}]}]}},
    {"class": "TksBarButton", "name": "b0", "properties": {"Caption": "Zero", "ImageIndex": 0}},
    {"class": "TksBarButton", "name": "b1", "properties": {"Caption": "One", "ImageIndex": 0}},
    {"class": "TksBarButton", "name": "b2", "properties": {"Caption": "Two", "ImageIndex": 0}},
    {"class": "TksBarButton", "name": "b3", "properties": {"Caption": "Three", "ImageIndex": 0}},
    {"class": "TksBarButton", "name": "b4", "properties": {"Caption": "Four", "ImageIndex": 0}},
    {"class": "TksBarButton", "name": "b5", "properties": {"Caption": "Five", "ImageIndex": 0}},
    {"class": "TksBarButton", "name": "b6", "properties": {"Caption": "Six", "ImageIndex": 0, "Visible": "ivNever"}},
    {"class": "TksBarButton", "name": "b7", "properties": {"Caption": "Seven", "ImageIndex": 0}}
  ]
})";

// A cut toolbar read from a definition (so that it can be reset) in a narrow form.
struct QuickForm
{
    // The 150-pixel width is too narrow for eight buttons, so the toolbar is truncated and gets
    // its quick bar mark. Images are set before Install and show(). The bar's control is looked up
    // only after the form is shown and settled.
    QuickForm()
    {
        form = std::make_unique<QWidget>();
        form->resize(150, 200);
        form->move(100, 100);
        TksBarManager::ReadForm(form.get(), Definition);
        manager = FindBarManager(form.get());
        manager->SetUseSystemFont(false);
        // The form is the image list's parent. Its one 16x16 glyph becomes index 0, the index
        // every button in Definition refers to.
        images = new TImageList(form.get(), 16, 16);
        QPixmap glyph(16, 16);
        glyph.fill(Qt::darkBlue);
        images->Add(glyph);
        manager->SetImages(images);
        TksBarPresentation::Install(manager);
        form->show();
        ScreenForm::Settle();
        bar = manager->BarByName(QStringLiteral("Tools"));
        control = ScreenForm::Control(bar);
    }
    ~QuickForm()
    {
        // Open menus, the quick bar and customizing are all shut down while the form still exists.
        // The form member is destroyed only after this body runs.
        TksMenuSystem::Instance().CloseAll();
        TksBarQuickControl::Close();
        if (manager->IsCustomizing())
            manager->SetCustomizing(false);
        ScreenForm::Settle();
    }
    // Drops the quick bar and opens "&Add or Remove Buttons".
    TksBarItemLinks *OpenAddRemove()
    {
        // Mark state 2 drops the quick bar. If none appears, null is returned and the caller's
        // QVERIFY fails.
        control->SetMarkState(2);
        TksBarQuickControl *quick = TksBarQuickControl::Current();
        if (!quick)
            return nullptr;
        TksBarItemLinks *links = quick->QuickLinks();
        // The last quick link is the "&Add or Remove Buttons" entry, the same one
        // addRemoveDisabledWithoutQuickCustomizing checks by caption. Opening its sub item fills
        // the menu.
        auto *entry = static_cast<TksBarSubItemControl *>(links->Items(links->Count() - 1)->Control());
        entry->Open(false);
        ScreenForm::Settle();
        auto *sub = qobject_cast<TksBarSubItem *>(entry->Item());
        // The sub item's links are the menu's entries, so callers read and choose entries through
        // them.
        return sub ? sub->ItemLinks() : nullptr;
    }
    // The form owns the manager, image list, bar and control. The raw pointers below stay valid
    // only while form lives.
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TImageList *images;
    TksBar *bar;
    TksBarControl *control;
};

} // namespace

class tst_TksBarQuickCust : public QObject
{
    Q_OBJECT

private slots:
    // In test mode, QStandardPaths returns test-specific locations, so user settings stay
    // untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after each test. It restores the default message box handler and frees the items that
    // popup callbacks registered, so every test starts with a temporary item count of 0.
    void cleanup()
    {
        Application().SetMessageBoxHandler({});
        ScreenForm::Settle();
        FreeTemporaryItems();
    }

    void toolbarsPopupOffersClosableBars();
    void toolbarsPopupTogglesABar();
    void toolbarsPopupOnADock();
    void toolbarsPopupWithNothingToOfferIsNotShown_data();
    void toolbarsPopupWithNothingToOfferIsNotShown();
    void customizeEntryOpensTheForm();
    void addRemoveMenuListsTheToolbarsLinks();
    void uncheckingHidesTheLinkAndTheMenuStays();
    void resetToolbarAsksAndRestores();
    void resetEntryOnlyForPredefinedResettableBars();
    void addRemoveDisabledWithoutQuickCustomizing();
};

void tst_TksBarQuickCust::toolbarsPopupOffersClosableBars()
{
    ScreenForm f;
    // The main menu bar, Fixed (AllowClose false) and Hidden are not offered. Closed is invisible
    // but still offered, unchecked.
    TksBar *main = f.AddBar("MainMenu", 1);
    main->SetIsMainMenu(true);
    f.AddBar("Standard", 1);
    TksBar *fixed = f.AddBar("Fixed", 1);
    fixed->SetAllowClose(false);
    TksBar *hidden = f.AddBar("Hidden", 1);
    hidden->SetHidden(true);
    TksBar *closed = f.AddBar("Closed", 1);
    closed->SetVisible(false);
    // The callback adds its entry after the bars and before "&Customize...", as the captions
    // compared below show.
    f.manager->OnShowToolbarsPopup = [](TksBarManager *, TksBarItemLinks *Links) {
        auto *own = new TksBarButton(Links->BarManager()->OwnerForm());
        AddTemporaryItem(own);
        own->SetCaption(QStringLiteral("Own entry"));
        Links->Add()->SetItem(own);
    };
    auto *bar = ScreenForm::Control(f.manager->BarByCaption("Standard"));
    // Right-clicks 3 pixels from the right edge and 5 from the top of Standard. The popup's
    // requested position must map to the same point.
    ScreenForm::Send(bar, QEvent::MouseButtonPress, QPoint(bar->width() - 3, 5), Qt::RightButton);
    TksBarToolbarsPopup *popup = TksBarToolbarsPopup::Current();
    QVERIFY(popup);
    QCOMPARE(
        Captions(popup->ItemLinks()), (QStringList {"Standard", "Closed", "Own entry", "&Customize..."}));
    auto *standard = static_cast<TksBarButton *>(popup->ItemLinks()->Items(0)->Item());
    // Each bar entry is a checked-style button whose Down state mirrors the bar's visibility:
    // Standard is down, Closed is up.
    QCOMPARE(standard->ButtonStyle(), bsChecked);
    QVERIFY(standard->Down());
    QVERIFY(!static_cast<TksBarButton *>(popup->ItemLinks()->Items(1)->Item())->Down());
    // Index 3 is "&Customize...", which starts its own group after the bars and the own entry.
    QVERIFY(popup->ItemLinks()->Items(3)->BeginGroup());
    // A menu at the pointer that acts even while customizing.
    TksBarSubMenuControl *menu = MenuOf(popup->ItemLinks());
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(menu->RequestedPos(), bar->mapToGlobal(QPoint(bar->width() - 3, 5)));
    QVERIFY(!TksBarCustomizing::TakesPart(menu));
    popup->Close();
    ScreenForm::Settle();
    QVERIFY(!TksBarToolbarsPopup::Current());
    // Closing the popup freed the callback's temporary button, so none is left for cleanup.
    QCOMPARE(TemporaryItemCount(), 0);
}

void tst_TksBarQuickCust::toolbarsPopupTogglesABar()
{
    ScreenForm f;
    f.AddBar("Standard", 1);
    TksBar *closed = f.AddBar("Closed", 1);
    closed->SetVisible(false);
    TksBarToolbarsPopup *popup = TksBarToolbarsPopup::Show(f.manager, QPoint(150, 150));
    QVERIFY(popup);
    // Entry 1 is Closed. Choosing it toggles its visibility and closes the popup, so a fresh popup
    // is shown for the second toggle.
    Choose(popup->ItemLinks(), 1);
    QVERIFY(closed->Visible());
    QVERIFY(!TksBarToolbarsPopup::Current());
    popup = TksBarToolbarsPopup::Show(f.manager, QPoint(150, 150));
    Choose(popup->ItemLinks(), 1);
    QVERIFY(!closed->Visible());
}

void tst_TksBarQuickCust::toolbarsPopupOnADock()
{
    ScreenForm f;
    f.AddBar("Standard", 1);
    // Right-clicks the empty right end of the top dock, halfway down. Standard sits at the dock's
    // left end, so the click misses it.
    TksDockControl *top = f.manager->Bars()->DockControls(dsTop);
    ScreenForm::Send(
        top, QEvent::MouseButtonPress, QPoint(top->width() - 5, top->height() / 2), Qt::RightButton);
    QVERIFY(TksBarToolbarsPopup::Current());
    TksBarToolbarsPopup::Current()->Close();
    // Not while customizing.
    f.manager->SetCustomizing(true);
    ScreenForm::Settle();
    // The same click while customizing opens no popup.
    ScreenForm::Send(
        top, QEvent::MouseButtonPress, QPoint(top->width() - 5, top->height() / 2), Qt::RightButton);
    QVERIFY(!TksBarToolbarsPopup::Current());
    f.manager->SetCustomizing(false);
}

void tst_TksBarQuickCust::toolbarsPopupWithNothingToOfferIsNotShown_data()
{
    // The popup appears only when it has something to offer. The main menu alone is never listed,
    // so without customizing or an own entry nothing shows.
    QTest::addColumn<bool>("canCustomize");
    QTest::addColumn<bool>("ownEntry");
    QTest::addColumn<bool>("shown");
    QTest::newRow("only the main menu, no customizing") << false << false << false;
    QTest::newRow("customizing offered") << true << false << true;
    QTest::newRow("the application's own entry") << false << true << true;
}

void tst_TksBarQuickCust::toolbarsPopupWithNothingToOfferIsNotShown()
{
    QFETCH(bool, canCustomize);
    QFETCH(bool, ownEntry);
    QFETCH(bool, shown);
    ScreenForm f;
    TksBar *main = f.AddBar("MainMenu", 1);
    main->SetIsMainMenu(true);
    f.manager->SetCanCustomize(canCustomize);
    if (ownEntry)
        f.manager->OnShowToolbarsPopup = [](TksBarManager *, TksBarItemLinks *Links) {
            auto *own = new TksBarButton(Links->BarManager()->OwnerForm());
            AddTemporaryItem(own);
            Links->Add()->SetItem(own);
        };
    // Show returns null when nothing is shown, and Current() agrees with it in both cases.
    QCOMPARE(TksBarToolbarsPopup::Show(f.manager, QPoint(120, 120)) != nullptr, shown);
    QCOMPARE(TksBarToolbarsPopup::Current() != nullptr, shown);
    if (TksBarToolbarsPopup *popup = TksBarToolbarsPopup::Current())
        popup->Close();
}

void tst_TksBarQuickCust::customizeEntryOpensTheForm()
{
    ScreenForm f;
    f.AddBar("Standard", 1);
    TksBarToolbarsPopup *popup = TksBarToolbarsPopup::Show(f.manager, QPoint(150, 150));
    TksBarItemLinks *links = popup->ItemLinks();
    QCOMPARE(links->Items(links->Count() - 1)->Item()->Caption(), QStringLiteral("&Customize..."));
    // Choosing the last entry, "&Customize...", switches the manager into customizing and opens
    // the customizing form.
    Choose(links, links->Count() - 1);
    QVERIFY(f.manager->IsCustomizing());
    QVERIFY(TksBarCustomizingForm::Current());
    // While it is open the entry is offered disabled.
    popup = TksBarToolbarsPopup::Show(f.manager, QPoint(150, 150));
    links = popup->ItemLinks();
    // With the form open, the popup still lists "&Customize..." but disabled.
    QVERIFY(!links->Items(links->Count() - 1)->Item()->Enabled());
    popup->Close();
    f.manager->SetCustomizing(false);
}

void tst_TksBarQuickCust::addRemoveMenuListsTheToolbarsLinks()
{
    QuickForm f;
    // Truncation is required first, because only a truncated toolbar offers the quick bar that
    // OpenAddRemove drops.
    QVERIFY(f.control->Truncated());
    TksBarItemLinks *menu = f.OpenAddRemove();
    QVERIFY(menu && MenuOf(menu));
    // Every link whose item shows, checked; then the reset and customize entries.
    QCOMPARE(Captions(menu),
        (QStringList {
            "Zero", "One", "Two", "Three", "Four", "Five", "Seven", "&Reset Toolbar", "&Customize..."}));
    // Indices 0 to 6 are the seven shown links. Each check item points back to the toolbar link
    // with the same caption and starts down because its link is visible.
    for (int i = 0; i < 7; ++i) {
        auto *check = qobject_cast<TksBarQuickCustItem *>(menu->Items(i)->Item());
        QVERIFY(check && check->Down());
        QCOMPARE(check->Link()->Item()->Caption(), menu->Items(i)->Item()->Caption());
    }
    // "&Reset Toolbar" starts the group. "&Customize..." follows in the same group as a
    // TksBarQuickCustExtButton.
    QVERIFY(menu->Items(7)->BeginGroup());
    QVERIFY(!menu->Items(8)->BeginGroup());
    QVERIFY(qobject_cast<TksBarQuickCustExtButton *>(menu->Items(8)->Item()));
    // The items are drawn by their own controls, which show the toolbar link's glyph.
    auto *control = static_cast<TksBarItemControl *>(menu->Items(0)->Control());
    QCOMPARE(control->GetImageIndex(), 0);
    // A menu entry whose control does not close the menu lets several buttons be toggled in one
    // visit, as the next test relies on.
    QVERIFY(!control->ClosesMenu());
}

void tst_TksBarQuickCust::uncheckingHidesTheLinkAndTheMenuStays()
{
    QuickForm f;
    TksBarItemLinks *menu = f.OpenAddRemove();
    QVERIFY(menu);
    TksBarItemLink *zero = f.bar->ItemLinks()->Items(0);
    // A non-empty ItemRect shows that Zero was laid out on the toolbar before it is unchecked.
    QVERIFY(!zero->ItemRect.isEmpty());
    // Unchecking Zero hides its toolbar link, but the menu stays open and the check item goes up.
    Choose(menu, 0);
    QVERIFY(!zero->Visible());
    QVERIFY(MenuOf(menu) && MenuOf(menu)->isVisible());
    QVERIFY(!static_cast<TksBarButton *>(menu->Items(0)->Item())->Down());
    // Its place on the toolbar went to the next link.
    QVERIFY(!f.bar->ItemLinks()->ShownLinks().contains(zero));
    // Choosing the same entry again makes the link visible and puts the check back down.
    Choose(menu, 0);
    QVERIFY(zero->Visible());
    QVERIFY(static_cast<TksBarButton *>(menu->Items(0)->Item())->Down());
}

void tst_TksBarQuickCust::resetToolbarAsksAndRestores()
{
    QuickForm f;
    // Deleting link One leaves seven links, six of them showable because b6 is ivNever. The menu
    // is therefore 6 checks plus Reset and Customize, 8 entries, with Reset at index 6.
    delete f.bar->ItemLinks()->Items(1);
    ScreenForm::Settle();
    int defaultButton = -1;
    // The handler records the dialog's default button and answers OK, so the reset goes ahead
    // without user input.
    Application().SetMessageBoxHandler([&](const QString &, const QString &, TMsgDlgType, int, int Default) {
        defaultButton = Default;
        return int(mrOk);
    });
    TksBarItemLinks *menu = f.OpenAddRemove();
    QCOMPARE(menu->Count(), 8);
    Choose(menu, 6);
    // Reset asks first, with Cancel as the default. After OK, the toolbar is read back from
    // Definition with eight links and One at index 1, and the quick bar is closed.
    QCOMPARE(defaultButton, int(mbCancel));
    QCOMPARE(f.bar->ItemLinks()->Count(), 8);
    QCOMPARE(f.bar->ItemLinks()->Items(1)->Item()->Caption(), QStringLiteral("One"));
    QVERIFY(!TksBarQuickControl::Current());
}

void tst_TksBarQuickCust::resetEntryOnlyForPredefinedResettableBars()
{
    QuickForm f;
    f.bar->SetAllowReset(false);
    TksBarItemLinks *menu = f.OpenAddRemove();
    // With AllowReset false the reset entry is left out, so the last and only trailing caption is
    // "&Customize...".
    QCOMPARE(Captions(menu).mid(menu->Count() - 1), QStringList {"&Customize..."});
    // Without the reset entry, "Customize..." begins the group.
    QVERIFY(menu->Items(menu->Count() - 1)->BeginGroup());
}

void tst_TksBarQuickCust::addRemoveDisabledWithoutQuickCustomizing()
{
    ScreenForm f(bmsEnhanced, 170);
    TksBar *bar = f.AddBar("Tools", 10);
    // With quick customizing turned off, the entry is still the last quick link, but it is
    // disabled instead of missing.
    bar->SetAllowQuickCustomizing(false);
    ScreenForm::Settle();
    TksBarControl *control = ScreenForm::Control(bar);
    QVERIFY(control->Truncated());
    control->SetMarkState(2);
    TksBarQuickControl *quick = TksBarQuickControl::Current();
    QVERIFY(quick);
    TksBarItemLinks *links = quick->QuickLinks();
    TksBarItem *entry = links->Items(links->Count() - 1)->Item();
    QCOMPARE(entry->Caption(), QStringLiteral("&Add or Remove Buttons"));
    QVERIFY(!entry->Enabled());
    TksBarQuickControl::Close();
}

QTEST_MAIN(tst_TksBarQuickCust)
#include "tst_TksBarQuickCust.moc"
