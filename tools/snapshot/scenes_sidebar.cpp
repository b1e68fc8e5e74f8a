// Scenes of the side bar: both looks, small icons, a banded background and the customize
// dialog beside a side bar.

#include "platform/Fonts.h"
#include "platform/ImageList.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarCustomize.h"
#include "tools/snapshot/Scene.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

namespace {
// Icon names in the Tango theme; each image list holds one image per name, eight, of which the
// side bar's seven templates use indices 0 to 6.
const char *const kIcons[] = {"status/dialog-information", "categories/preferences-system",
    "categories/preferences-desktop", "apps/system-file-manager", "apps/accessories-text-editor",
    "apps/internet-web-browser", "mimetypes/x-office-spreadsheet", "apps/office-calendar"};

// Images from the Tango theme when installed, else plain coloured tiles of the same size.
TImageList *SceneImages(QObject *Owner, int Size)
{
    auto *list = new TImageList(Owner, Size, Size);
    int i = 0;
    for (const char *name : kIcons) {
        const QString file
            = QStringLiteral("/usr/share/icons/Tango/%1x%1/%2.png").arg(Size).arg(QLatin1String(name));
        QPixmap pm;
        // A missing or unloadable file is replaced by a tile of the same size, hues 45 degrees
        // apart by index: image 0 at hue 0, image 3 at 135, image 7 at 315.
        if (!QFile::exists(file) || !pm.load(file)) {
            pm = QPixmap(Size, Size);
            pm.fill(QColor::fromHsv((i * 45) % 360, 160, 220));
        }
        list->Add(pm);
        ++i;
    }
    return list;
}

// Store is parented to Bar, so whoever owns Bar also deletes the store.
struct TSceneSideBar
{
    TksSideBarStore *Store;
    TksSideBar *Bar;
};

// A side bar with a store of templates in two categories, as the demo's main window has.
TSceneSideBar MakeSideBar(QWidget *Parent, int Width, int Height)
{
    EnsureDemoFonts();
    auto *bar = new TksSideBar(Parent);
    bar->setObjectName(QStringLiteral("SideBar"));
    auto *store = new TksSideBarStore(bar);
    store->SetCategories({QStringLiteral("Features"), QStringLiteral("Usage Examples")});
    store->SetLargeImages(SceneImages(store, 32));
    store->SetSmallImages(SceneImages(store, 16));
    bar->SetStore(store);
    bar->SetItemFont(MakeFont(QStringLiteral("Tahoma"), 11));
    bar->SetGroupFont(MakeFont(QStringLiteral("Tahoma"), 11));
    const QStringList features {QStringLiteral("Welcome to Corvane"), QStringLiteral("Bar Options"),
        QStringLiteral("Bar Items"), QStringLiteral("Side Bar")};
    const QStringList examples {
        QStringLiteral("Text Editor"), QStringLiteral("Web Browser"), QStringLiteral("Database")};
    TksSideGroup *g0 = bar->Groups()->Add();
    g0->SetCaption(QStringLiteral("Features"));
    TksSideGroup *g1 = bar->Groups()->Add();
    g1->SetCaption(QStringLiteral("Usage Examples"));
    // One counter runs across both categories, so the three examples take images 4 to 6 after the
    // features' 0 to 3.
    int image = 0;
    for (int c = 0; c < 2; ++c) {
        const QStringList &captions = c == 0 ? features : examples;
        for (const QString &caption : captions) {
            // Each template belongs to the store and is linked into the group of its category,
            // Features for 0 and Usage Examples for 1.
            auto *t = new TksStoredSideItem(store);
            t->SetStore(store);
            t->SetCaption(caption);
            t->SetCategory(c);
            t->SetLargeImage(image);
            t->SetSmallImage(image);
            ++image;
            (c == 0 ? g0 : g1)->Items()->Add()->SetStoredItem(t);
        }
    }
    bar->resize(Width, Height);
    return {store, bar};
}
} // namespace

CORVANE_SCENE(sideBarStandard, "sidebar-standard", "A side bar in the standard look with a single border")
{
    // With no parent the bar is top-level; the unique_ptr deletes it and, through parenting, its
    // store.
    TSceneSideBar s = MakeSideBar(nullptr, 157, 420);
    std::unique_ptr<TksSideBar> owner(s.Bar);
    s.Bar->SetPaintStyle(sbpsStandard);
    s.Bar->SetBorderStyle(TksSideBar::bsSingle);
    s.Bar->SetAnimateGroupSwitch(false);
    return GrabWidget(s.Bar);
}

CORVANE_SCENE(sideBarFlat, "sidebar-flat", "A side bar in the flat look, the second group open, an item hot")
{
    TSceneSideBar s = MakeSideBar(nullptr, 157, 420);
    std::unique_ptr<TksSideBar> owner(s.Bar);
    s.Bar->SetAnimateGroupSwitch(false);
    // With animation off, the second group, Usage Examples, is made active directly.
    s.Bar->SetActiveGroupIndex(1);
    // The third item of Usage Examples, Database, is disabled.
    s.Bar->Groups()->Items(1)->Items()->Items(2)->SetEnabled(false);
    // A first grab is taken before Layout() is read; a mouse move with no buttons to the centre of
    // item 0's image then makes that item hot for the second grab.
    GrabWidget(s.Bar);
    const TSideBarItemLayout *il = s.Bar->Layout().Item(0);
    const QPoint p = il->Image.ToQRect().center();
    QMouseEvent move(QEvent::MouseMove, p, s.Bar->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(s.Bar, &move);
    return GrabWidget(s.Bar);
}

CORVANE_SCENE(sideBarSmallIcons, "sidebar-small-icons", "Small icons, three groups, scrolled down by one")
{
    TSceneSideBar s = MakeSideBar(nullptr, 157, 260);
    std::unique_ptr<TksSideBar> owner(s.Bar);
    s.Bar->SetAnimateGroupSwitch(false);
    TksSideGroup *g0 = s.Bar->Groups()->Items(0);
    g0->SetIconType(kssgSmallIcon);
    // Eight more items with captions only make the first group longer than the 260-pixel bar can
    // show.
    for (int i = 0; i < 8; ++i)
        g0->Items()->Add()->SetCaption(QStringLiteral("Shortcut %1").arg(i + 1));
    TksSideGroup *g2 = s.Bar->Groups()->Add();
    g2->SetCaption(QStringLiteral("Other"));
    // Top visible item 1 hides the group's first item, scrolling it down by one.
    g0->SetTopVisibleItem(1);
    return GrabWidget(s.Bar);
}

CORVANE_SCENE(sideBarGradient, "sidebar-gradient", "A banded background from navy to teal, step 8")
{
    TSceneSideBar s = MakeSideBar(nullptr, 157, 420);
    std::unique_ptr<TksSideBar> owner(s.Bar);
    s.Bar->SetAnimateGroupSwitch(false);
    s.Bar->BkGround()->SetBeginColor(clNavy);
    s.Bar->BkGround()->SetEndColor(clTeal);
    s.Bar->BkGround()->SetFillStyle(bfsHorz);
    // The horizontal fill goes from navy to teal in steps of 8.
    s.Bar->BkGround()->SetStep(8);
    return GrabWidget(s.Bar);
}

CORVANE_SCENE(sideBarCustomize, "sidebar-customize", "The customize dialog beside a side bar")
{
    QWidget host;
    // The width is the bar's 157 plus 8, the dialog's 342 and 8 more, 515 in all; the dialog
    // itself is not in this widget.
    host.setFixedSize(157 + 8 + 342 + 8, 430);
    auto *layout = new QHBoxLayout(&host);
    layout->setContentsMargins(4, 4, 4, 4);
    // The host parents the bar, so no unique_ptr is needed here.
    TSceneSideBar s = MakeSideBar(&host, 157, 420);
    s.Bar->SetAnimateGroupSwitch(false);
    layout->addWidget(s.Bar);
    layout->addStretch(1);
    QImage bar = GrabWidget(&host);
    // The customize dialog is shown for the bar's store, grabbed as its own window and closed,
    // then drawn beside the bar.
    TfrmSideBarCustomize *dialog = TfrmSideBarCustomize::ShowForStore(s.Store);
    const QImage form = GrabWindow(dialog);
    dialog->close();
    // The output fits both images: a 515 by 430 host and a 342 by 300 dialog give max(515, 173 +
    // 342) by max(430, 308), 515 by 430.
    QImage out(std::max(bar.width(), 157 + 16 + form.width()), std::max(bar.height(), form.height() + 8),
        QImage::Format_RGB32);
    out.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&out);
    p.drawImage(0, 0, bar);
    p.drawImage(157 + 16, 4, form);
    return out;
}

CORVANE_SCENE(sideBarGroupSwitch, "sidebar-group-switch",
    "Half-way through the animated switch from the first group to the second")
{
    TSceneSideBar s = MakeSideBar(nullptr, 157, 420);
    std::unique_ptr<TksSideBar> owner(s.Bar);
    // The first grab paints group 0; the switch to group 1 is then advanced by 20 up to 14 times,
    // stopping early once the animation ends.
    GrabWidget(s.Bar);
    s.Bar->SetActiveGroupIndex(1);
    for (int i = 0; i < 14 && s.Bar->GroupAnimationRunning(); ++i)
        s.Bar->AdvanceGroupAnimation(20);
    return s.Bar->grab().toImage();
}

CORVANE_SCENE(sideBarRename, "sidebar-rename",
    "A large-icon item being renamed: the caption edited on two centred lines, a group header beside it")
{
    TSceneSideBar s = MakeSideBar(nullptr, 157, 420);
    std::unique_ptr<TksSideBar> owner(s.Bar);
    s.Bar->SetAnimateGroupSwitch(false);
    // The long caption wraps, so the editor opened below shows it on two lines.
    s.Bar->Groups()->Items(0)->Items()->Items(1)->SetCaption(
        QStringLiteral("Bar Options and Settings of every kind"));
    // The bar is shown before EditItem starts editing the second item of the first group.
    s.Bar->show();
    s.Bar->EditItem(s.Bar->Groups()->Items(0)->Items()->Items(1));
    return GrabWidget(s.Bar);
}
