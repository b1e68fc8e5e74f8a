// Scenes of customizing: the "Customize" dialog's three pages, a command being dragged onto a
// toolbar with the insertion mark and the drag cursor, the toolbars popup of a right click and
// the mark's quick-customization menu.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarCustForm.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarQuickControl.h"
#include "bars/presentation/ksBarQuickCust.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "tools/snapshot/BarScene.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>

namespace {

// Sets up a 560x240 form with a bar manager and its bars. There is a five-entry main menu, the
// Standard and Formatting toolbars, loose commands that are only in their categories, and a Web
// bar that is never made visible. Scenes build one, may call Customize, and read the result with
// Picture. The destructor undoes any drag, menu or customizing mode.
struct CustomizeScene
{
    explicit CustomizeScene(TksBarManagerStyle Style, int Width = 560)
    {
        form = std::make_unique<QWidget>();
        form->resize(Width, 240);
        form->move(0, 0);
        manager = InstallSceneBarManager(form.get(), Style);
        manager->SetCategoryNames({QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Format"),
            QStringLiteral("Tools")});
        main = manager->Bars()->Add();
        main->SetCaption(QStringLiteral("Main Menu"));
        main->SetIsMainMenu(true);
        // Every main-menu submenu goes into category 0, "File".
        for (const char *caption : {"&File", "&Edit", "&View", "F&ormat", "&Help"}) {
            auto *sub = new TksBarSubItem(form.get());
            sub->SetCaption(QString::fromLatin1(caption));
            sub->SetCategory(0);
            main->ItemLinks()->Add()->SetItem(sub);
        }
        main->SetDockingStyle(dsTop);
        main->SetVisible(true);
        // AddBar files all items of one bar in a single category, so Standard's seven buttons are
        // in category 0 and Formatting's are in category 2.
        standard = AddBar(QStringLiteral("Standard"), 0,
            {{"&New", 0}, {"&Open...", 1}, {"&Save", 2}, {"&Print...", 3}, {"Cu&t", 4}, {"&Copy", 5},
                {"&Paste", 6}});
        // Links 3 and 4 are "&Print..." and "Cu&t", so groups begin before Print and before Cut.
        standard->ItemLinks()->Items(3)->SetBeginGroup(true);
        standard->ItemLinks()->Items(4)->SetBeginGroup(true);
        formatting = AddBar(QStringLiteral("Formatting"), 2,
            {{"&Bold", 63}, {"&Italic", 53}, {"&Underline", 62}, {"Align &Left", 4}});
        // These commands are created on the form but linked onto no bar. They appear only through
        // their categories, for example Find in category 1, "Edit".
        AddItem("Find...", 1, 22, "Looks for text in the document");
        AddItem("Replace...", 1, 23, "Replaces text in the document");
        AddItem("Select &All", 1, -1, "Selects the whole document");
        AddItem("Spelling...", 3, 30, "Checks the spelling of the document");
        auto *edit = new TksBarEdit(form.get());
        edit->SetCaption(QStringLiteral("Find text"));
        edit->SetCategory(1);
        // The Web bar is docked at the top but never set visible in this code.
        auto *hidden = manager->Bars()->Add();
        hidden->SetCaption(QStringLiteral("Web"));
        hidden->SetDockingStyle(dsTop);
        form->show();
        // One round of events lets the form and its docked bars be laid out before scenes read
        // item rectangles or bar controls.
        QCoreApplication::processEvents();
    }
    ~CustomizeScene()
    {
        // The steps run in this order: any drag is cancelled and every menu is closed before
        // customizing mode is left. Then objects queued for deferred deletion are deleted while
        // the form still exists.
        TksBarCustomizing::Instance().CancelDrag();
        TksMenuSystem::Instance().CloseAll();
        if (manager->IsCustomizing())
            manager->SetCustomizing(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TksBarButton *AddItem(const char *Caption, int Category, int Image, const char *Description = "")
    {
        auto *b = new TksBarButton(form.get());
        b->SetCaption(QString::fromLatin1(Caption));
        b->SetCategory(Category);
        b->SetImageIndex(Image);
        b->SetDescription(QString::fromLatin1(Description));
        return b;
    }
    TksBar *AddBar(
        const QString &Caption, int Category, std::initializer_list<std::pair<const char *, int>> Items)
    {
        TksBar *bar = manager->Bars()->Add();
        bar->SetCaption(Caption);
        for (const auto &[caption, image] : Items)
            bar->ItemLinks()->Add()->SetItem(AddItem(caption, Category, image));
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        return bar;
    }
    TksBarCustomizingForm *Customize()
    {
        // Turning customizing on brings up the dialog. After one round of events it is read back
        // through TksBarCustomizingForm::Current().
        manager->SetCustomizing(true);
        QCoreApplication::processEvents();
        return TksBarCustomizingForm::Current();
    }
    // The form, and the windows over it where they are on the screen.
    QImage Picture(QList<QWidget *> Windows, QImage Cursor = {}, QPoint CursorAt = {})
    {
        // ComposeWindows hands back an origin offset. The cursor image is drawn at CursorAt minus
        // that offset, so a global point lands on the matching pixel of the composed picture.
        QCoreApplication::processEvents();
        QPoint origin;
        QImage image = ComposeWindows(form.get(), Windows, &origin);
        if (!Cursor.isNull())
            QPainter(&image).drawImage(CursorAt - origin, Cursor);
        return image;
    }
    // The form is held by the unique_ptr. The bar pointers below are kept only as returned by the
    // manager and are never deleted here.
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TksBar *main, *standard, *formatting;
};

// Opens the Customize dialog in the given style on page Page (0, 1 or 2) and grabs only the
// dialog. Page 0 selects the second bar in the list. Page 1 selects the second category and its
// first command.
QImage FormPage(TksBarManagerStyle Style, int Page)
{
    CustomizeScene s(Style);
    TksBarCustomizingForm *form = s.Customize();
    form->PageControl->setCurrentIndex(Page);
    if (Page == 0)
        form->BarsListBox->setCurrentRow(1);
    if (Page == 1) {
        form->LCategories->setCurrentRow(1);
        form->LCommands->setCurrentRow(0);
    }
    return GrabWindow(form);
}

} // namespace

CORVANE_SCENE(customizeToolbars, "customize-toolbars", "The Customize dialog's Toolbars page (enhanced)")
{
    return FormPage(bmsEnhanced, 0);
}

CORVANE_SCENE(customizeCommands, "customize-commands",
    "The Commands page: categories, the commands drawn as flat menu items, a description")
{
    return FormPage(bmsFlat, 1);
}

CORVANE_SCENE(customizeOptionsEnhanced, "customize-options-enhanced",
    "The Options page with the personalized menus panel (enhanced)")
{
    return FormPage(bmsEnhanced, 2);
}

CORVANE_SCENE(customizeDragging, "customize-dragging",
    "A command dragged from the Commands page onto the Standard toolbar: insertion mark and copy cursor")
{
    CustomizeScene s(bmsEnhanced);
    s.Customize();
    // The dialog is hidden, so the picture shows only the form with its toolbars and the drag.
    s.manager->CustomizingForm()->hide();
    auto *bar = dynamic_cast<TksBarControl *>(s.standard->Control());
    // Between "Save" and "Print...", nearer "Save".
    const QRect save = s.standard->ItemLinks()->Items(2)->ItemRect;
    const QPoint at = bar->mapToGlobal(QPoint(save.right() - 4, save.center().y()));
    TksBarCustomizing &customizing = TksBarCustomizing::Instance();
    // find starts from a lookup by empty name. It is then replaced by every manager item captioned
    // "Find...", so the last such item wins.
    TksBarItem *find = s.manager->ItemByName(QString());
    for (int i = 0; i < s.manager->ItemCount(); ++i)
        if (s.manager->Items(i)->Caption() == QStringLiteral("Find..."))
            find = s.manager->Items(i);
    customizing.Select(s.standard->ItemLinks()->Items(0));
    // The drag starts 80 pixels below the target and makes one move onto it. The cursor kind it
    // leaves is then drawn with its top-left at the target point.
    customizing.BeginItemDrag(find, at + QPoint(0, 80));
    customizing.DragTo(at, false);
    const QImage image
        = s.Picture({}, ksBarCustomizing::CursorPixmap(customizing.CursorKind()).toImage(), at);
    // The drag is cancelled once the picture is taken, so the command is never dropped onto the
    // bar.
    customizing.CancelDrag();
    return image;
}

CORVANE_SCENE(toolbarsPopup, "toolbars-popup", "The toolbars popup of a right click on a toolbar (flat)")
{
    CustomizeScene s(bmsFlat);
    auto *bar = dynamic_cast<TksBarControl *>(s.formatting->Control());
    const QPoint at = bar->mapToGlobal(bar->rect().center());
    // The popup is asked for at the centre of the Formatting bar. If no popup or no submenu
    // control comes back, the scene returns an empty image.
    TksBarToolbarsPopup *popup = TksBarToolbarsPopup::Show(s.manager, at);
    auto *menu = popup ? dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl()) : nullptr;
    if (!menu)
        return {};
    // The opening animation is finished so the grab shows the final menu, with its second link
    // highlighted.
    menu->FinishAnimation();
    menu->SelectLink(popup->ItemLinks()->Items(1));
    return s.Picture({menu});
}

CORVANE_SCENE(quickCustomize, "quick-customize",
    "A cut toolbar's mark dropped: the links that do not fit and \"Add or Remove Buttons\" open (enhanced)")
{
    // At 250 pixels wide the form cuts the Standard toolbar, so some of its links do not fit.
    CustomizeScene s(bmsEnhanced, 250);
    auto *bar = dynamic_cast<TksBarControl *>(s.standard->Control());
    // After the mark state is set, the scene reads the current quick control. Without one it
    // returns an empty image.
    bar->SetMarkState(2);
    TksBarQuickControl *quick = TksBarQuickControl::Current();
    if (!quick)
        return {};
    QCoreApplication::processEvents();
    TksBarItemLinks *links = quick->QuickLinks();
    // The last quick link is opened as a submenu. The innermost open menu then has its animation
    // finished and its third link selected, and both windows are composed over the form.
    auto *entry = static_cast<TksBarSubItemControl *>(links->Items(links->Count() - 1)->Control());
    entry->Open(false);
    TksBarSubMenuControl *menu = TksMenuSystem::Instance().InnermostMenu();
    if (!menu)
        return {};
    menu->FinishAnimation();
    menu->SelectLink(menu->ItemLinks()->Items(2));
    return s.Picture({quick, menu});
}
