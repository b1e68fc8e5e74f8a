// Scenes of the page control: each tab-strip style, tabs on every side, several rows and a
// scrolling row.

#include "controls/ksPageControl.h"
#include "platform/Fonts.h"
#include "platform/ImageList.h"
#include "tools/snapshot/Scene.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Twelve captions; MakePageControl takes them by page index modulo 12, so a control with up to
// twelve pages gets a distinct caption on each sheet, and a thirteenth page would reuse
// "Standard".
const char *const kPageNames[] = {"Standard", "Additional", "Win32", "System", "Data Access", "Data Controls",
    "Internet", "Samples", "ActiveX", "Servers", "Dialogs", "Reports"};
// Four icon names under the Tango 16x16 theme. MakePageControl gives sheet i the image index i %
// 4, so every index it sets falls inside the four images SceneImages adds.
const char *const kIcons[]
    = {"actions/document-new", "actions/document-open", "actions/document-save", "apps/internet-web-browser"};

// Builds a 16x16 image list with exactly one image per name in kIcons, in the same order, and
// passes Owner to the list's constructor.
TImageList *SceneImages(QObject *Owner)
{
    auto *list = new TImageList(Owner, 16, 16);
    int i = 0;
    for (const char *name : kIcons) {
        const QString file = QStringLiteral("/usr/share/icons/Tango/16x16/%1.png").arg(QLatin1String(name));
        QPixmap pm;
        // When the icon file is missing or fails to load, a plain 16x16 swatch is added instead,
        // so the count and order of images stay the same. Its hue is (i * 70) % 360, which gives
        // 0, 70, 140 and 210 for the four names, so each swatch is told apart.
        if (!QFile::exists(file) || !pm.load(file)) {
            pm = QPixmap(16, 16);
            pm.fill(QColor::fromHsv((i * 70) % 360, 160, 220));
        }
        list->Add(pm);
        ++i;
    }
    return list;
}

// Creates a page control of the given style and fixed size with Pages sheets. Each sheet gets a
// caption, an image index and a label that repeats its caption, so the client area of the active
// sheet is never blank.
TksPageControl *MakePageControl(QWidget *Parent, TksTabStyle Style, int Pages, const QSize &Size)
{
    auto *pc = new TksPageControl(Parent);
    pc->setFont(MakeFont(QStringLiteral("Tahoma"), 11));
    pc->SetStyle(Style);
    pc->setFixedSize(Size);
    for (int i = 0; i < Pages; ++i) {
        auto *sheet = new TksTabSheet(pc);
        sheet->SetCaption(QLatin1String(kPageNames[i % 12]));
        sheet->SetImageIndex(i % 4);
        // The label is a child of the sheet and sits 8 pixels in from its corner, with the
        // control's font.
        auto *label = new QLabel(QStringLiteral("Page \"%1\"").arg(sheet->Caption()), sheet);
        label->setFont(pc->font());
        label->move(8, 8);
    }
    return pc;
}

// Stacks two four-page controls of one style in a host widget. The first has its second page made
// active. The second shows the scene images and takes the keyboard focus. The host is grabbed as
// one picture.
QImage StyleScene(TksTabStyle Style)
{
    // The host lives on the stack, so it and every control made in it go away when the function
    // returns, after the grab.
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *plain = MakePageControl(&host, Style, 4, QSize(340, 110));
    plain->SetActivePage(plain->Pages(1));
    layout->addWidget(plain);
    // The same with images and the focus on the control.
    auto *images = MakePageControl(&host, Style, 4, QSize(340, 110));
    images->SetImages(SceneImages(&host));
    layout->addWidget(images);
    // The host is shown before the focus is set and before the grab, so the layout has placed both
    // controls.
    host.show();
    images->setFocus();
    return GrabWidget(&host);
}

} // namespace

CORVANE_SCENE(pageControlTabs, "pagecontrol-tabs", "Page control, standard tabs, without and with images")
{
    return StyleScene(kstsTabs);
}

CORVANE_SCENE(pageControlButtons, "pagecontrol-buttons", "Page control, push-button tabs")
{
    return StyleScene(kstsButtons);
}

CORVANE_SCENE(pageControlFlatButtons, "pagecontrol-flatbuttons", "Page control, flat buttons")
{
    return StyleScene(kstsFlatButtons);
}

CORVANE_SCENE(
    pageControlFlat, "pagecontrol-flat", "Page control, flat tabs (the demo's enhanced and flat looks)")
{
    return StyleScene(kstsFlat);
}

CORVANE_SCENE(pageControlSides, "pagecontrol-sides", "Standard tabs on the top, bottom, left and right")
{
    QWidget host;
    auto *grid = new QGridLayout(&host);
    grid->setContentsMargins(8, 8, 8, 8);
    const TksTabPosition sides[] = {kstpTop, kstpBottom, kstpLeft, kstpRight};
    for (int i = 0; i < 4; ++i) {
        // Four three-page controls fill a 2x2 grid: i / 2 picks the row and i % 2 the column. Top
        // and bottom share row 0, and left and right share row 1. The odd indices, bottom and
        // right, use the flat style and the others use standard tabs.
        auto *pc = MakePageControl(&host, i % 2 ? kstsFlat : kstsTabs, 3, QSize(220, 150));
        pc->SetTabPosition(sides[i]);
        pc->SetActivePage(pc->Pages(1));
        grid->addWidget(pc, i / 2, i % 2);
    }
    return GrabWidget(&host);
}

CORVANE_SCENE(pageControlMultiRow, "pagecontrol-multirow", "Twelve tabs on several rows, balanced and ragged")
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(8, 8, 8, 8);
    // Twelve pages do not fit one row at 330 pixels. Multi-line turns them into several rows, and
    // the third page is made active. The first two controls keep the default balanced rows, and
    // the flat one below sets ragged right.
    for (TksTabStyle style : {kstsTabs, kstsButtons}) {
        auto *pc = MakePageControl(&host, style, 12, QSize(330, 150));
        pc->SetMultiLine(true);
        pc->SetActivePage(pc->Pages(2));
        layout->addWidget(pc);
    }
    auto *ragged = MakePageControl(&host, kstsFlat, 12, QSize(330, 150));
    ragged->SetMultiLine(true);
    ragged->SetRaggedRight(true);
    layout->addWidget(ragged);
    return GrabWidget(&host);
}

CORVANE_SCENE(pageControlScrolling, "pagecontrol-scrolling", "One row of twelve tabs with scroll buttons")
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(8, 8, 8, 8);
    // Multi-line is left off here, so each 330-pixel control keeps its twelve tabs in one row, and
    // the strip has to show scroll buttons.
    for (TksTabStyle style : {kstsTabs, kstsFlat, kstsFlatButtons}) {
        auto *pc = MakePageControl(&host, style, 12, QSize(330, 90));
        pc->SetActivePage(pc->Pages(7)); // scrolls the strip
        layout->addWidget(pc);
    }
    return GrabWidget(&host);
}
