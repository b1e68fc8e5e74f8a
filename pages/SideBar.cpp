/*
 * Builds the side bar feature page: ten templates in three categories are kept in a store, the
 * side bar shows one group per category filled from that store, a tree lists the same templates
 * for dragging into the side bar, and a column of edits, check boxes and buttons shows and changes
 * the side bar's state. The constructor's order is required: the images come before the store that
 * refers to them, the store before the side bar and tree that read it, and the controls before
 * CreateSideBar, which configures the side bar and popup menu they create. Side bar events update
 * the state edits. The tree finds a dragged node's template through a map that is filled together
 * with the tree.
 */
#include "pages/SideBar.h"

#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/ImageList.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarPopupMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The resource's initialiser is declared by the macro at the scope it is used in, so it runs
// outside any namespace.
static void InitPageResources()
{
    Q_INIT_RESOURCE(pages_images);
}

namespace {

// Category indexes CategoryNames; Image indexes all three of the page's image lists at once.
struct TTemplateDefinition
{
    const char *Caption;
    int Category;
    int Image;
};

// The store's templates in store order; each uses the same index for its large and small image.
constexpr TTemplateDefinition Templates[] = {
    {"Chip", 0, 1},
    {"Chemical", 0, 0},
    {"Construction", 0, 2},
    {"Earth", 0, 3},
    {"Factory", 1, 4},
    {"Finance", 1, 5},
    {"Hand shake", 1, 6},
    {"Shipping", 1, 7},
    {"Skyline", 2, 8},
    {"Technology", 2, 9},
};
// Must exceed the largest Image in Templates (9), since CreateImages adds exactly this many
// pictures to each list.
constexpr int TemplateImageCount = 10;
// The store's categories in this order, so a template's Category of 0, 1 or 2 picks its group.
const char *const CategoryNames[] = {"First Group", "Second Group", "Third Group"};

// A template's picture at Size, from the images embedded at build time (pages/CMakeLists.txt
// names them); an image the theme lacks is a plain tile so that indexes never shift.
QPixmap TemplateImage(int Index, int Size)
{
    // The path takes the size first and then the index, so size 16 and index 3 load
    // ":/corvane/pages/sidebar/16/3.png".
    QPixmap image(QString(":/corvane/pages/sidebar/%1/%2.png").arg(Size).arg(Index));
    if (!image.isNull())
        return image;
    image = QPixmap(Size, Size);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::darkGray);
    // Multiplying by 36 spreads ten indexes around the hue circle: index 3 gets hue 108 and index
    // 9 gets 324.
    p.setBrush(QColor::fromHsv(Index * 36 % 360, 120, 220));
    // The 1.5 inset keeps the one-pixel outline inside the tile, and the corner radius is a sixth
    // of Size, about 2.7 at 16.
    p.drawRoundedRect(QRectF(1.5, 1.5, Size - 3, Size - 3), Size / 6.0, Size / 6.0);
    return image;
}

// A picture over the list's white background, as the image lists of this page keep them.
QPixmap OnWhite(const QPixmap &Image)
{
    // The result has the same size as the source and starts white, so transparent parts of the
    // source come out white.
    QPixmap result(Image.size());
    result.fill(Qt::white);
    QPainter p(&result);
    p.drawPixmap(0, 0, Image);
    return result;
}

void SetBackground(QWidget *Widget, TColor Color)
{
    // Without auto fill the widget does not paint the Window colour set below, and its parent's
    // background shows through.
    Widget->setAutoFillBackground(true);
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, ColorToQColor(Color));
    Widget->setPalette(palette);
}

// The read-only, disabled edits that show the page's state.
QLineEdit *MakeStateEdit(QWidget *Parent, const QString &Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    QPalette palette = edit->palette();
    // Disabled edits would otherwise paint their base in the style's disabled colour, so this
    // makes them match the button face.
    palette.setColor(QPalette::Disabled, QPalette::Base, ColorToQColor(clBtnFace));
    edit->setPalette(palette);
    return edit;
}

} // namespace

// [SECTION] The template tree

TksDragTreeView::TksDragTreeView(QWidget *AParent)
    : QTreeWidget(AParent)
{
    // Qt's own item dragging stays off because mouseMoveEvent starts the drag through OnStartDrag;
    // single selection lets currentItem name the one node to drag.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TksDragTreeView::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    // The base call runs first so the pressed node is already current when a drag reads
    // currentItem; a press on empty space or with another button can never start a drag.
    FPressed = event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr;
    FPressPoint = event->position().toPoint();
}

void TksDragTreeView::mouseMoveEvent(QMouseEvent *event)
{
    // A drag starts only after a left-button press on a node, with automatic dragging on and the
    // button still held, once the Manhattan distance reaches the platform threshold: with a
    // threshold of 10, moving 6 right and 4 down is enough.
    if (FPressed && FDragAutomatic && event->buttons().testFlag(Qt::LeftButton)
        && (event->position().toPoint() - FPressPoint).manhattanLength()
            >= QApplication::startDragDistance()) {
        // The drag (if any) follows the pointer from here; the tree no longer selects by it.
        FPressed = false;
        Fire(OnStartDrag, this);
        // Skipping the base handler keeps the tree from extending or moving its selection while
        // the drag runs.
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void TksDragTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared so that a later move, without a new press on a node, cannot start a drag.
    FPressed = false;
    QTreeWidget::mouseReleaseEvent(event);
}

// [SECTION] The page

TfrmSideBar::TfrmSideBar(QWidget *AOwner)
    : TksFrame(AOwner)
{
    resize(661, 511);
    // Each step depends on the one before it: the store needs the image lists, the side bar and
    // tree read the store, and CreateSideBar configures widgets that CreateControls makes.
    CreateImages();
    CreateStore();
    CreateControls();
    CreateSideBar();
    FillTreeView();
    // Group 0 became active before the handlers were attached, so this call fills Edit2 and the
    // group controls for it.
    SideBarChangeActiveGroup(SideBar);
}

TfrmSideBar::~TfrmSideBar()
{
    // The side bar goes with the widgets; its handlers reach controls that may go first.
    SideBar->OnChangeActiveGroup = nullptr;
    SideBar->OnChangeGroupCaption = nullptr;
    SideBar->OnItemClick = nullptr;
}

void TfrmSideBar::CreateImages()
{
    // The embedded images must be registered before TemplateImage loads them by path.
    InitPageResources();
    imgSmall = new TImageList(this, 16, 16);
    imgSmall->setObjectName("imgSmall");
    imgLarge = new TImageList(this, 32, 32);
    imgLarge->setObjectName("imgLarge");
    imgSmall2 = new TImageList(this, 16, 16);
    imgSmall2->setObjectName("imgSmall2");
    // Each index goes to the same position in all three lists, so a template's Image picks the
    // same picture in each of them.
    for (int i = 0; i < TemplateImageCount; ++i) {
        const QPixmap small = TemplateImage(i, 16);
        imgSmall->Add(OnWhite(small));
        imgLarge->Add(OnWhite(TemplateImage(i, 32)));
        // The tree draws on its own background, so its copies keep their transparency.
        imgSmall2->Add(small);
    }
}

void TfrmSideBar::CreateStore()
{
    SideBarStore = new TksSideBarStore(this);
    SideBarStore->SetName("SideBarStore");
    SideBarStore->SetCategories({CategoryNames[0], CategoryNames[1], CategoryNames[2]});
    SideBarStore->SetLargeImages(imgLarge);
    SideBarStore->SetSmallImages(imgSmall);
    // Counting from 1 names the items ksStoredSideItem1 to ksStoredSideItem10.
    int n = 0;
    for (const TTemplateDefinition &t : Templates) {
        auto *stored = new TksStoredSideItem(SideBarStore);
        stored->SetName(QString("ksStoredSideItem%1").arg(++n));
        stored->SetStore(SideBarStore);
        stored->SetCaption(QString::fromLatin1(t.Caption));
        stored->SetCategory(t.Category);
        stored->SetLargeImage(t.Image);
        stored->SetSmallImage(t.Image);
    }
}

void TfrmSideBar::CreateControls()
{
    // Everything hangs off the frame's client area, through a scroll box that fills it without
    // margins.
    auto *clientLayout = new QVBoxLayout(ClientArea());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    ScrollBox = new QScrollArea(ClientArea());
    ScrollBox->setObjectName("ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // The content grows with the viewport, and the minimum size set below stops that growth at 620
    // by 430.
    ScrollBox->setWidgetResizable(true);
    clientLayout->addWidget(ScrollBox);

    auto *content = new QWidget;
    content->setObjectName("ScrollBoxContent");
    // Below the designed size the box scrolls instead of squeezing the controls.
    content->setMinimumSize(620, 430);
    ScrollBox->setWidget(content);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);

    pnlClient = new QWidget(content);
    pnlClient->setObjectName("pnlClient");
    // The stretch of 1 gives all spare height to the client panel, while the bottom panel keeps
    // its fixed height.
    contentLayout->addWidget(pnlClient, 1);

    pnlBottom = new QWidget(content);
    pnlBottom->setObjectName("pnlBottom");
    // With 5-pixel margins on each side, the description label gets 41 - 5 - 5 = 31 pixels of
    // height.
    pnlBottom->setFixedHeight(41);
    auto *bottomLayout = new QVBoxLayout(pnlBottom);
    bottomLayout->setContentsMargins(5, 5, 5, 5);
    pnlDescription
        = new QLabel(" Press right mouse button on the SideBar to activate its popup menu", pnlBottom);
    pnlDescription->setObjectName("pnlDescription");
    pnlDescription->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlDescription->setFrameShape(QFrame::Panel);
    pnlDescription->setFrameShadow(QFrame::Raised);
    SetBackground(pnlDescription, clInfoBk);
    bottomLayout->addWidget(pnlDescription);
    contentLayout->addWidget(pnlBottom);

    auto *row = new QHBoxLayout(pnlClient);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Across the row are a 20-pixel spacer panel, the 150-pixel side bar, a 20 gap, the controls
    // column, a 24 gap, the tree column taking spare width, and a 12 gap.
    pnlLeft = new QWidget(pnlClient);
    pnlLeft->setObjectName("pnlLeft");
    pnlLeft->setFixedWidth(20);
    row->addWidget(pnlLeft);

    SideBar = new TksSideBar(pnlClient);
    SideBar->setObjectName("SideBar");
    SideBar->setFixedWidth(150);
    row->addWidget(SideBar);
    row->addSpacing(20);

    auto *controls = new QVBoxLayout;
    controls->setContentsMargins(0, 12, 0, 12);
    controls->setSpacing(4);
    row->addLayout(controls);
    row->addSpacing(24);

    Label1 = new QLabel("You have pressed the  following item in the Pellisar", pnlClient);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    controls->addWidget(Label1);
    Edit1 = MakeStateEdit(pnlClient, "Edit1");
    controls->addWidget(Edit1);
    controls->addSpacing(10);

    CheckBox1 = new QCheckBox("Select Items", pnlClient);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(false);
    controls->addWidget(CheckBox1);
    CheckBox2 = new QCheckBox("Flat style", pnlClient);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->setChecked(true);
    controls->addWidget(CheckBox2);
    controls->addSpacing(10);

    Label2 = new QLabel("The Active Group is:", pnlClient);
    Label2->setObjectName("Label2");
    controls->addWidget(Label2);
    Edit2 = MakeStateEdit(pnlClient, "Edit2");
    controls->addWidget(Edit2);
    controls->addSpacing(10);

    Button1 = new QPushButton("Add a new group", pnlClient);
    Button1->setObjectName("Button1");
    controls->addWidget(Button1);
    Button2 = new QPushButton("Rename Group", pnlClient);
    Button2->setObjectName("Button2");
    controls->addWidget(Button2);
    Button3 = new QPushButton("Delete Group", pnlClient);
    Button3->setObjectName("Button3");
    controls->addWidget(Button3);
    controls->addSpacing(10);

    CheckBox3 = new QCheckBox("Large Icons", pnlClient);
    CheckBox3->setObjectName("CheckBox3");
    CheckBox3->setChecked(true);
    controls->addWidget(CheckBox3);
    controls->addStretch(1);
    // A fixed width of 200 keeps the controls column from widening or shrinking with the window.
    for (QWidget *w :
        {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Button1),
            static_cast<QWidget *>(Button2), static_cast<QWidget *>(Button3)})
        w->setFixedWidth(200);

    auto *treeColumn = new QVBoxLayout;
    treeColumn->setContentsMargins(0, 12, 0, 12);
    treeColumn->setSpacing(4);
    row->addLayout(treeColumn, 1);
    Label3 = new QLabel("Drag a tree node into Pellisar", pnlClient);
    Label3->setObjectName("Label3");
    treeColumn->addWidget(Label3);
    TreeView = new TksDragTreeView(pnlClient);
    TreeView->setObjectName("TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setIndentation(35);
    TreeView->setIconSize(QSize(16, 16));
    // Automatic dragging enables the drag path in mouseMoveEvent, which reports the start through
    // OnStartDrag to TreeViewStartDrag.
    TreeView->SetDragAutomatic(true);
    TreeView->OnStartDrag = [this](QObject *Sender) { TreeViewStartDrag(Sender); };
    treeColumn->addWidget(TreeView, 1);
    row->addSpacing(12);

    // clicked fires only on user action, so calling setChecked in SideBarChangeActiveGroup does
    // not re-enter these handlers.
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmSideBar::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TfrmSideBar::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TfrmSideBar::CheckBox3Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmSideBar::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmSideBar::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmSideBar::Button3Click);

    // A single popup menu serves both groups and items, with the options listed here.
    ksSideBarPopupMenu1 = new TksSideBarPopupMenu(this);
    ksSideBarPopupMenu1->setObjectName("ksSideBarPopupMenu1");
    using M = TksSideBarPopupMenu;
    ksSideBarPopupMenu1->SetOptions(M::sbmIconType | M::sbmAddGroup | M::sbmRemoveGroup | M::sbmCustomize
        | M::sbmRenameGroup | M::sbmRenameItem | M::sbmRemoveItem);
}

void TfrmSideBar::CreateSideBar()
{
    // The store must be set before items are linked to their stored templates below.
    SideBar->SetStore(SideBarStore);
    SideBar->SetGroupPopupMenu(ksSideBarPopupMenu1);
    SideBar->SetItemPopupMenu(ksSideBarPopupMenu1);
    SideBar->SetTransparentImages(true);
    // Selection starts off to match CheckBox1, which starts unchecked.
    SideBar->SetCanSelected(false);
    SideBar->SetShowGroups(true);
    SideBar->SetStoreInRegistry(false);
    SideBar->SetScrollDelay(300);
    SideBar->SetSpaceHeight(7);
    SideBar->SetColor(clGrayText);
    SideBar->BkGround()->SetFillStyle(TksSideBarBackGround::bfsNone);
    SideBar->SetGroupFont(MakeFont("MS Sans Serif", 11));
    SideBar->SetItemFont(MakeFont("MS Sans Serif", 11));
    SideBar->SetItemFontColor(clWhite);
    SideBar->SetDragMode(TksSideBar::dmAutomatic);

    // Groups in category order; each item follows its template.
    for (int c = 0; c < SideBarStore->Categories().Count(); ++c) {
        // One group per category, with its items in the order ItemsInCategory returns them.
        TksSideGroup *group = SideBar->Groups()->Add();
        group->SetCaption(SideBarStore->Categories().Strings(c));
        group->SetIconType(kssgLargeIcon);
        QList<TksStoredSideItem *> stored;
        SideBarStore->ItemsInCategory(SideBarStore->Categories().Strings(c), stored);
        for (TksStoredSideItem *t : std::as_const(stored)) {
            TksSideBarItem *item = group->Items()->Add();
            item->SetStoredItem(t);
            item->SetTag(0);
        }
    }
    // No handler is attached yet, so this does not update the state edits; the constructor does
    // that afterwards.
    SideBar->SetActiveGroupIndex(0);

    SideBar->OnItemClick = [this](QObject *Sender, TksSideBarItem *Item) { SideBarItemClick(Sender, Item); };
    SideBar->OnChangeActiveGroup = [this](QObject *Sender) { SideBarChangeActiveGroup(Sender); };
    SideBar->OnChangeGroupCaption
        = [this](QObject *Sender, TksSideGroup *Group) { SideBarChangeGroupCaption(Sender, Group); };
}

void TfrmSideBar::FillTreeView()
{
    // Both are cleared together so a refill leaves no map keys pointing at deleted nodes.
    TreeView->clear();
    FNodeTemplates.clear();
    const TStoredSideBarItemsStoreStrings &categories = SideBarStore->Categories();
    for (int c = 0; c < categories.Count(); ++c) {
        const QString category = categories.Strings(c);
        auto *root = new QTreeWidgetItem(TreeView, {category});
        for (int i = 0; i < SideBarStore->CountInCategory(category); ++i) {
            TksStoredSideItem *t = SideBarStore->ItemInCategory(category, i);
            auto *node = new QTreeWidgetItem(root, {t->Caption()});
            // A template whose small image index is invalid still gets a node, only without an
            // icon.
            if (imgSmall2->IsValidIndex(t->SmallImage()))
                node->setIcon(0, QIcon(imgSmall2->Pixmap(t->SmallImage())));
            // Only template nodes enter the map, so a category root looks up as null.
            FNodeTemplates.insert(node, t);
        }
    }
}

TksStoredSideItem *TfrmSideBar::TemplateOfNode(QTreeWidgetItem *Node) const
{
    // Unknown nodes give a null pointer, the value type's default.
    return FNodeTemplates.value(Node);
}

// [SECTION] Handlers

void TfrmSideBar::SideBarItemClick(QObject *, TksSideBarItem *Item)
{
    if (Item)
        Edit1->setText(Item->Caption());
}

void TfrmSideBar::CheckBox1Click()
{
    // Clearing the selected item means that switching selection off leaves no item highlighted.
    SideBar->SetCanSelected(CheckBox1->isChecked());
    SideBar->SetSelectedItem(nullptr);
}

void TfrmSideBar::CheckBox2Click()
{
    SideBar->SetPaintStyle(CheckBox2->isChecked() ? sbpsFlat : sbpsStandard);
}

void TfrmSideBar::SideBarChangeActiveGroup(QObject *)
{
    TksSideGroup *group = SideBar->ActiveGroup();
    if (group) {
        Edit2->setText(group->Caption());
        // CheckBox3 shows whether the active group uses large icons.
        CheckBox3->setChecked(group->IconType() == kssgLargeIcon);
    } else {
        Edit2->clear();
    }
    // With no active group, the icon check box and the Rename and Delete buttons are all disabled,
    // because the buttons follow the check box's enabled state.
    CheckBox3->setEnabled(group != nullptr);
    Button2->setEnabled(CheckBox3->isEnabled());
    Button3->setEnabled(CheckBox3->isEnabled());
}

void TfrmSideBar::SideBarChangeGroupCaption(QObject *, TksSideGroup *Group)
{
    // Renaming a group other than the active one leaves Edit2 unchanged.
    if (Group && Group == SideBar->ActiveGroup())
        Edit2->setText(Group->Caption());
}

void TfrmSideBar::Button1Click()
{
    SideBar->Groups()->Add();
}

void TfrmSideBar::Button2Click()
{
    if (TksSideGroup *group = SideBar->ActiveGroup())
        SideBar->EditGroup(group);
}

void TfrmSideBar::Button3Click()
{
    // Destroying a group takes it out of its collection; the side bar then opens another.
    delete SideBar->ActiveGroup();
}

void TfrmSideBar::CheckBox3Click()
{
    if (TksSideGroup *group = SideBar->ActiveGroup())
        group->SetIconType(CheckBox3->isChecked() ? kssgLargeIcon : kssgSmallIcon);
}

void TfrmSideBar::TreeViewStartDrag(QObject *)
{
    // The current node is the one the press selected before the drag began.
    QTreeWidgetItem *node = TreeView->currentItem();
    if (!node)
        return;
    TksStoredSideItem *stored = TemplateOfNode(node);
    // Category roots have no template, so dragging one does nothing.
    if (!stored)
        return;
    // The drag belongs to the side bar, so that a drop anywhere ends it there; it frees itself
    // when it ends.
    new TksSideBarDragObject(stored, SideBar);
}

void RegisterSideBarPage()
{
    // Registers this page's frame class under IDSideBar, with its caption, in the features group.
    RegisterFrameOnce(IDSideBar, &TfrmSideBar::staticMetaObject, "Pellisar", 3, sbgFeatures);
}
