// Scenes of the extended bar items, one per look: every member on a toolbar and a status bar,
// and the same members in an open menu, with the in-place sub item and the recently used list
// expanded there. And the demo's main window with the bars the extended items fill.

#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarControlContainer.h"
#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarExtItems.h"
#include "baritems/ksBarImageCombo.h"
#include "baritems/ksBarListItems.h"
#include "baritems/ksBarSpinEdit.h"
#include "baritems/ksBarStaticItems.h"
#include "baritems/ksBarTreeViewCombo.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarImages.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "examples/ExamplePages.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/ImageList.h"
#include "shell/Main.h"
#include "shell/maindm.h"
#include "tools/snapshot/BarScene.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

namespace {

// Builds one form whose bar manager holds four bars (main menu, a toolbar, a pickers row, a status
// bar) and an Items sub menu, all filled with extended items owned by the form. Picture then shows
// the bars, opens the Items menu and composes the form and that menu into one image. The
// destructor closes every open menu through the menu system; it runs before the form held in the
// unique_ptr is destroyed.
struct ItemsScene
{
    explicit ItemsScene(TksBarManagerStyle Style)
    {
        // Called before any extended item is created below.
        RegisterExtItems();
        // The form sits at the origin because Picture places the form and menu grabs by their
        // geometries.
        form = std::make_unique<QWidget>();
        form->resize(640, 460);
        form->move(0, 0);
        manager = InstallSceneBarManager(form.get(), Style);
        // Large buttons without their own glyph, such as the menu's Large Button, take their
        // picture by index from this 32-pixel list.
        manager->SetLargeImages(ksBarImages::CreateImageList(form.get(), 32));
        // Four 16x16 pictures at indexes 0 to 3, shared by both image combos through
        // SetImageIndexes.
        payments = new TImageList(form.get(), 16, 16);
        for (int index : {10, 37, 34, 65})
            payments->Add(ksBarImages::Picture(index, 16));

        main = AddBar(QStringLiteral("Main Menu"), dsTop);
        main->SetIsMainMenu(true);
        // The Items sub item is the main menu's first link, which is why Picture opens Items(0).
        menu = Add<TksBarSubItem>(main, QStringLiteral("&Items"));
        Add<TksBarSubItem>(main, QStringLiteral("&View"));

        toolbar = AddBar(QStringLiteral("Items"), dsTop);
        toolbar->SetRow(1);
        auto *back = Add<TksBarLargeButton>(toolbar, QStringLiteral("Back"));
        // A 32-pixel picture scaled down to 24x24, keeping its aspect ratio.
        back->SetLargeGlyph(
            ksBarImages::Picture(25, 32).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        back->SetButtonStyle(bsDropDown);
        auto *home = Add<TksBarLargeButton>(toolbar, QStringLiteral("Home"));
        home->SetLargeGlyph(
            ksBarImages::Picture(70, 32).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        home->SetAutoGrayScale(false);
        // The third argument true starts a new group, so the link gets a separator before it.
        auto *image = Add<TksBarImageCombo>(toolbar, QStringLiteral("Payment"), true);
        image->SetImages(payments);
        image->SetItems({"Cash", "Visa", "Master", "AmEx"});
        image->SetImageIndexes({0, 1, 2, 3});
        // Index 1 selects the second entry, shown with picture 1 of the payments list.
        image->SetItemIndex(1);
        image->SetWidth(90);
        auto *spin = Add<TksBarSpinEdit>(toolbar, QStringLiteral("&Size:"), true);
        spin->SetShowCaption(true);
        spin->SetWidth(50);
        spin->SetValue(12);
        // Parented to the form and sized to its hint width and 20 pixels high, so the container
        // item hosts a widget of that size.
        auto *label = new QLabel(QStringLiteral(" a hosted label "), form.get());
        label->setObjectName(QStringLiteral("Label"));
        label->setFrameShape(QFrame::Box);
        label->resize(label->sizeHint().width(), 20);
        auto *container = Add<TksBarControlContainerItem>(toolbar, QStringLiteral("Container"), true);
        container->SetControl(label);
        // menuMru later copies these entries, so both lists show the same files.
        auto *mru = Add<TksBarMRUListItem>(toolbar, QStringLiteral("Recent"), true);
        mru->SetItems({"/home/ann/letters/2024/march/invitation.rtf", "/home/ann/notes.rtf"});
        Add<TksBarToolbarsListItem>(toolbar, QStringLiteral("Toolbars"));
        auto *inPlace = Add<TksBarInPlaceSubItem>(toolbar, QStringLiteral("More"));
        // Each caption becomes a plain button from Button, all with the same image index.
        for (const char *caption : {"Alpha", "Beta"})
            inPlace->ItemLinks()->Add()->SetItem(Button(QString::fromLatin1(caption), 54));

        // The pickers on a row of their own.
        pickers = AddBar(QStringLiteral("Pickers"), dsTop);
        pickers->SetRow(2);
        auto *color = Add<TksBarColorCombo>(pickers, QStringLiteral("Color"));
        color->SetShowAutoColor(true);
        color->SetShowCustomColorButton(true);
        color->SetColor(clTeal);
        color->SetWidth(120);
        auto *font = Add<TksBarFontNameCombo>(pickers, QStringLiteral("Font"), true);
        font->SetWidth(130);
        // The first font name is only used when the font list is not empty.
        if (!font->Items().isEmpty())
            font->SetText(font->Items().constFirst());
        auto *date = Add<TksBarDateCombo>(pickers, QStringLiteral("Date"), true);
        date->SetDateValue(QDate(2024, 5, 21));
        date->SetWidth(124);
        auto *tree = Add<TksBarTreeViewCombo>(pickers, QStringLiteral("Tree"), true);
        // One top node given as a map with Text and a child Items list; SetText then names a
        // child, so the combo shows a leaf.
        tree->SetItems(QVariantList {QVariantMap {{QStringLiteral("Text"), QStringLiteral("Texas")},
            {QStringLiteral("Items"), QVariantList {QStringLiteral("Austin"), QStringLiteral("Dallas")}}}});
        tree->SetText(QStringLiteral("Dallas"));
        tree->SetWidth(110);

        status = AddBar(QStringLiteral("Status"), dsBottom);
        status->SetBorderStyle(bbsNone);
        // The status bar takes the rest of its row and the whole row, with no bar border.
        status->SetUseRestSpace(true);
        status->SetWholeRow(true);
        // border counts 0 to 4 and is cast to the static border style, one per caption in that
        // order; the group test reads border before the increment, so only Lowered (border 1)
        // begins a group.
        int border = 0;
        for (const char *caption : {"Static", "Lowered", "Raised", "Etched", "Bump"}) {
            auto *s = Add<TksBarStatic>(status, QString::fromLatin1(caption), border == 1);
            s->SetBorderStyle(TksBarStaticBorderStyle(border++));
            s->SetLeftIndent(3);
        }
        auto *progress = Add<TksBarProgressItem>(status, QStringLiteral("Progress:"), true);
        progress->SetPosition(60);
        progress->SetLeftIndent(3);
        // A second progress item in smooth mode with no caption, so only its 90-pixel bar shows.
        auto *smooth = Add<TksBarProgressItem>(status, QStringLiteral("Smooth"));
        smooth->SetSmooth(true);
        smooth->SetShowCaption(false);
        smooth->SetPosition(35);
        smooth->SetWidth(90);

        // The menu: the same members, the in-place sub item expanded.
        Add<TksBarStatic>(menu, QStringLiteral("Static Item"));
        // Given an image index, not a glyph, so it draws from the manager's large images.
        auto *large = Add<TksBarLargeButton>(menu, QStringLiteral("Large Button"));
        large->SetImageIndex(55);
        auto *menuImage = Add<TksBarImageCombo>(menu, QStringLiteral("Image Combo"), true);
        menuImage->SetImages(payments);
        menuImage->SetItems({"Cash", "Visa"});
        menuImage->SetImageIndexes({0, 1});
        menuImage->SetItemIndex(0);
        auto *menuSpin = Add<TksBarSpinEdit>(menu, QStringLiteral("Spin Edit"));
        menuSpin->SetValue(9);
        Add<TksBarControlContainerItem>(menu, QStringLiteral("Control Container"));
        auto *menuProgress = Add<TksBarProgressItem>(menu, QStringLiteral("Progress"));
        menuProgress->SetPosition(70);
        Add<TksBarToolbarsListItem>(menu, QStringLiteral("&Toolbars"), true);
        auto *menuInPlace = Add<TksBarInPlaceSubItem>(menu, QStringLiteral("In-Place Sub Item"), true);
        // Expanded with its links shown in place in the open menu, and its group start kept while
        // expanded.
        menuInPlace->SetKeepBeginGroupWhileExpanded(true);
        for (const char *caption : {"&Open", "&Save"})
            menuInPlace->ItemLinks()->Add()->SetItem(Button(QString::fromLatin1(caption), 66));
        menuInPlace->SetExpanded(true);
        auto *menuColor = Add<TksBarColorCombo>(menu, QStringLiteral("Color Combo"), true);
        menuColor->SetColor(clRed);
        menuColor->SetWidth(150);
        auto *menuFont = Add<TksBarFontNameCombo>(menu, QStringLiteral("Font Name Combo"));
        menuFont->SetWidth(160);
        if (!menuFont->Items().isEmpty())
            menuFont->SetText(menuFont->Items().constFirst());
        auto *menuDate = Add<TksBarDateCombo>(menu, QStringLiteral("Date Combo"));
        menuDate->SetDateValue(QDate(2024, 5, 21));
        menuDate->SetWidth(124);
        auto *menuTree = Add<TksBarTreeViewCombo>(menu, QStringLiteral("TreeView Combo"));
        // Reuses the toolbar tree's items, selecting a different leaf.
        menuTree->SetItems(tree->Items());
        menuTree->SetText(QStringLiteral("Austin"));
        auto *menuMru = Add<TksBarMRUListItem>(menu, QStringLiteral("Recent Files"), true);
        menuMru->SetItems(mru->Items());
    }
    // Open menus are closed before the form and its items go away.
    ~ItemsScene() { TksMenuSystem::Instance().CloseAll(); }

    // Appends a bar to the manager; the caller sets row, borders and visibility afterwards.
    TksBar *AddBar(const QString &Caption, TksBarDockingStyle Side)
    {
        TksBar *bar = manager->Bars()->Add();
        bar->SetCaption(Caption);
        bar->SetDockingStyle(Side);
        return bar;
    }
    // Adds to a bar's link list; the overload below does the work.
    template<class T> T *Add(TksBar *Bar, const QString &Caption, bool BeginGroup = false)
    {
        return Add<T>(Bar->ItemLinks(), Caption, BeginGroup);
    }
    // Adds to a sub item's link list, the same way as for a bar.
    template<class T> T *Add(TksBarSubItem *Sub, const QString &Caption, bool BeginGroup = false)
    {
        return Add<T>(Sub->ItemLinks(), Caption, BeginGroup);
    }
    // Creates the item owned by the form, appends one link to it and sets the link's group start;
    // returns the item as T for further setup.
    template<class T> T *Add(TksBarItemLinks *Links, const QString &Caption, bool BeginGroup)
    {
        auto *item = new T(form.get());
        item->SetCaption(Caption);
        TksBarItemLink *link = Links->Add();
        link->SetItem(item);
        link->SetBeginGroup(BeginGroup);
        return item;
    }
    // A plain button owned by the form, with its image taken by index.
    TksBarButton *Button(const QString &Caption, int Image)
    {
        auto *b = new TksBarButton(form.get());
        b->SetCaption(Caption);
        b->SetImageIndex(Image);
        return b;
    }
    // Bars are made visible and the form shown, then events are processed so the bar controls
    // exist before main->Control() and the link control are read. Menus are set to show expanded,
    // the Items menu is opened from its link control, the opener is marked selected on the bar and
    // link 1 (Large Button, after Static Item) is selected.
    QImage Picture()
    {
        for (TksBar *bar : {main, toolbar, pickers, status})
            bar->SetVisible(true);
        form->show();
        QCoreApplication::processEvents();
        auto *bar = dynamic_cast<TCustomksBarControl *>(main->Control());
        auto *opener = static_cast<TksBarItemControl *>(main->ItemLinks()->Items(0)->Control());
        TksMenuSystem::Instance().SetMenusExpanded(true);
        TksBarSubMenuControl *open = TksMenuSystem::Instance().OpenSubMenu(opener, false, false);
        bar->SetSelectedItemControl(opener);
        open->SelectLink(menu->ItemLinks()->Items(1));
        // Lets the opened menu lay out and paint before it is grabbed.
        QCoreApplication::processEvents();
        // The picture covers both windows: a form at (0,0) sized 640x460 and a menu at (10,20)
        // sized 200x500 give a 640x520 rectangle from (0,0).
        QRect all = form->geometry().united(open->geometry());
        QImage picture(all.size(), QImage::Format_ARGB32);
        // Grey shows wherever neither the form nor the menu covers the union.
        picture.fill(QColor(128, 128, 128));
        QPainter p(&picture);
        p.drawImage(form->geometry().topLeft() - all.topLeft(), GrabWidget(form.get()));
        p.drawImage(open->geometry().topLeft() - all.topLeft(), GrabWidget(open));
        return picture;
    }

    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TImageList *payments;
    TksBar *main, *toolbar, *pickers, *status;
    TksBarSubItem *menu;
};

} // namespace

CORVANE_SCENE(
    itemsStandard, "items-standard", "Every extended item on a toolbar, a status bar and in a menu, standard")
{
    // The scene object is a temporary, so its destructor closes the menu once the picture is
    // taken.
    return ItemsScene(bmsStandard).Picture();
}

CORVANE_SCENE(
    itemsEnhanced, "items-enhanced", "Every extended item on a toolbar, a status bar and in a menu, enhanced")
{
    return ItemsScene(bmsEnhanced).Picture();
}

CORVANE_SCENE(itemsFlat, "items-flat", "Every extended item on a toolbar, a status bar and in a menu, flat")
{
    return ItemsScene(bmsFlat).Picture();
}

CORVANE_SCENE(mainWindowBars, "main-window-bars",
    "The main window with its status, web, palette and sample bars shown, floating ones where they float")
{
    // Pages are registered and the title set before the data module and main form are built.
    RegisterFeaturePages();
    RegisterExamplePages();
    Application().SetTitle("Corvane Features Demo");
    // The data module is created before the main form.
    TdmMain dataModule;
    TfrmMain form;
    form.resize(808, 590);
    form.move(0, 0);
    form.show();
    TksBarManager *manager = form.ksBarManager;
    // Names the manager does not know are skipped by the BarByName test.
    for (const char *name :
        {"StatusBar", "Internet", "Address", "Links", "ComponentPalette", "Sample Bar1", "Sample Bar2"}) {
        if (TksBar *bar = manager->BarByName(QString::fromLatin1(name))) {
            // Their items stay hidden until a page that uses them shows them, as the pages do.
            for (int i = 0; i < bar->ItemLinks()->Count(); ++i)
                if (TksBarItem *item = bar->ItemLinks()->Items(i)->Item())
                    item->SetVisible(ivAlways);
            // Both cleared hidden and made visible, so the bar shows whether it docks or floats.
            bar->SetHidden(false);
            bar->SetVisible(true);
        }
    }
    QCoreApplication::processEvents();
    // Grabbed after events are processed, so the shown bars are laid out.
    const QImage window = GrabWindow(&form);
    // The floating sample bars are windows of their own: drawn where they float over the form.
    QImage picture = window;
    QPainter p(&picture);
    // GrabWindow frames the client with a border all round and a caption strip above it.
    const int border = (window.width() - form.width()) / 2;
    const QPoint offset(border, window.height() - form.height() - border);
    for (const char *name : {"Sample Bar1", "Sample Bar2"}) {
        TksBar *bar = manager->BarByName(QString::fromLatin1(name));
        // A bar with no control, or whose control's window is the form itself, is docked and
        // already in the grab.
        auto *control = bar ? dynamic_cast<QWidget *>(bar->Control()) : nullptr;
        if (!control || !control->window() || control->window() == &form)
            continue;
        QWidget *floating = control->window();
        // The floating window's position relative to the form, shifted by the border offset,
        // places it over the client area of the grabbed window.
        p.drawImage(
            floating->geometry().topLeft() - form.geometry().topLeft() + offset, GrabWidget(floating));
    }
    return picture;
}
