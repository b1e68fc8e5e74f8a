/*
 * Keeps at most one modeless customize dialog per process, tracked by a guarded global pointer.
 * ShowForStore builds the dialog on its first call and fills the category list from that store;
 * later calls only replace the store and refill the template list. Choosing a category refills the
 * right-hand list with that category's templates, in store order, and SelectedTemplate maps the
 * selected row back to a template by walking the store in the same order. closeEvent saves the
 * position to the registry and clears the global pointer, and WA_DeleteOnClose then frees the
 * dialog.
 */
#include "sidebar/SideBarCustomize.h"

#include "platform/ImageList.h"
#include "platform/Registry.h"
#include "sidebar/ImageListControls.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// QPointer becomes null once the dialog is deleted, so Instance and ShowForStore never hand out a
// freed form.
QPointer<TfrmSideBarCustomize> GCustomizeForm;

QFrame *LoweredPanel(QWidget *Parent)
{
    auto *f = new QFrame(Parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(1);
    return f;
}
} // namespace

TfrmSideBarCustomize::TfrmSideBarCustomize(QWidget *Parent)
    : TksSideBarStoreCustomizeForm(Parent)
{
    setObjectName(QStringLiteral("frmSideBarCustomize"));
    setWindowTitle(QStringLiteral("Customize"));
    // With CustomizeWindowHint and only WindowTitleHint, the frame shows a title but no close or
    // minimize buttons, so the dialog is closed through the Close button or Esc.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(342, 223);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *panel2 = LoweredPanel(this); // client area, border width 5
    auto *p2 = new QHBoxLayout(panel2);
    p2->setContentsMargins(6, 6, 6, 6);
    p2->setSpacing(0);
    auto *panel3 = LoweredPanel(panel2);
    // The category panel is 130 wide, followed by a 7-pixel gap; the image list has stretch 1 and
    // takes the rest of the width.
    panel3->setFixedWidth(130);
    auto *p3 = new QVBoxLayout(panel3);
    p3->setContentsMargins(1, 1, 1, 1);
    FListBox = new QListWidget(panel3);
    FListBox->setObjectName(QStringLiteral("ListBox"));
    FListBox->setFrameShape(QFrame::NoFrame);
    p3->addWidget(FListBox);
    p2->addWidget(panel3);
    p2->addSpacing(7);
    FImageListBox = new TksImageListBox(panel2);
    FImageListBox->setObjectName(QStringLiteral("ImageListBox"));
    FImageListBox->setFrameShape(QFrame::NoFrame);
    FImageListBox->SetDragAutomatic(true);
    p2->addWidget(FImageListBox, 1);
    root->addWidget(panel2, 1);

    auto *panel1 = new QWidget(this);
    panel1->setFixedHeight(23);
    FButton = new QPushButton(QStringLiteral("Close"), panel1);
    FButton->setObjectName(QStringLiteral("Button"));
    // Placed by absolute geometry: 265 + 72 puts the button's right edge at 337, five pixels
    // inside the fixed 342 width.
    FButton->setGeometry(265, 1, 72, 21);
    FButton->setDefault(true);
    root->addWidget(panel1);

    connect(FButton, &QPushButton::clicked, this, &TfrmSideBarCustomize::ButtonClick);
    connect(FListBox, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });
    FImageListBox->OnStartDrag = [this](QObject *) { StartDrag(); };
    // Runs after the fixed size is set, so a stored Left and Top override the default placement.
    ReadPosition();
}

TfrmSideBarCustomize::~TfrmSideBarCustomize() = default;

TfrmSideBarCustomize *TfrmSideBarCustomize::Instance()
{
    return GCustomizeForm;
}

QString TfrmSideBarCustomize::SettingsKey()
{
    return QStringLiteral("/Software/Corvane/DesignFormSettings/frmSideBarCustomize");
}

TfrmSideBarCustomize *TfrmSideBarCustomize::ShowForStore(TksSideBarStore *Store)
{
    if (!GCustomizeForm) {
        GCustomizeForm = new TfrmSideBarCustomize();
        // FStore must be set before FillCategories and SetImageList read it; setting row 0 already
        // triggers ListBoxClick through currentRowChanged.
        GCustomizeForm->FStore = Store;
        GCustomizeForm->FillCategories();
        GCustomizeForm->FImageListBox->SetImageList(Store ? Store->LargeImages() : nullptr);
        if (GCustomizeForm->FListBox->count() > 0)
            GCustomizeForm->FListBox->setCurrentRow(0);
    }
    // On later calls this switches the store, but the category list stays the one filled from the
    // first store.
    GCustomizeForm->FStore = Store;
    GCustomizeForm->ListBoxClick();
    GCustomizeForm->show();
    GCustomizeForm->raise();
    return GCustomizeForm;
}

void TfrmSideBarCustomize::FillCategories()
{
    FListBox->clear();
    if (!FStore)
        return;
    const TStoredSideBarItemsStoreStrings &cats = FStore->Categories();
    for (int i = 0; i < cats.Count(); ++i) {
        if (FStore->CountInCategoryIndex(i) == 0)
            continue;
        // Empty categories are skipped, so the row differs from the category index; for example,
        // with category 1 empty, rows 0 and 1 hold indexes 0 and 2 in UserRole.
        auto *entry = new QListWidgetItem(cats.Strings(i), FListBox);
        entry->setData(Qt::UserRole, i);
    }
}

void TfrmSideBarCustomize::ListBoxClick()
{
    FImageListBox->clear();
    QListWidgetItem *cat = FListBox->currentItem();
    if (!FStore || !cat)
        return;
    const int category = cat->data(Qt::UserRole).toInt();
    for (int i = 0; i < FStore->StoredItemCount(); ++i) {
        TksStoredSideItem *t = FStore->StoredItems(i);
        if (t->Category() == category)
            FImageListBox->AddItem(t->Caption(), t->LargeImage());
    }
    if (FImageListBox->count() > 1)
        FImageListBox->setCurrentRow(0);
}

TksStoredSideItem *TfrmSideBarCustomize::SelectedTemplate() const
{
    QListWidgetItem *cat = FListBox->currentItem();
    const QList<QListWidgetItem *> selected = FImageListBox->selectedItems();
    if (!FStore || !cat || selected.isEmpty())
        return nullptr;
    // Counts matching templates up to the selected row; for example, if category 2's templates sit
    // at store indexes 1, 4 and 6, row 1 yields index 4. This holds only while the list still
    // matches the store.
    const int n = FImageListBox->row(selected.first());
    const int category = cat->data(Qt::UserRole).toInt();
    int k = 0;
    for (int i = 0; i < FStore->StoredItemCount(); ++i) {
        TksStoredSideItem *t = FStore->StoredItems(i);
        if (t->Category() == category && k++ == n)
            return t;
    }
    return nullptr;
}

void TfrmSideBarCustomize::StartDrag()
{
    if (TksStoredSideItem *t = SelectedTemplate())
        new TksSideBarDragObject(t, FImageListBox);
}

bool TfrmSideBarCustomize::SideBarDragOver(TksSideBarDragObject *Drag, QWidget *, const QPoint &)
{
    // Only items dragged out of a side bar are accepted, so template drags that start in this
    // dialog's image list are refused; DeleteOnDrop is set on accepted drags.
    if (!Drag->Item() || !qobject_cast<TksSideBar *>(Drag->Source()))
        return false;
    Drag->DeleteOnDrop = true;
    return true;
}

void TfrmSideBarCustomize::SideBarDragDrop(TksSideBarDragObject *Drag, QWidget *, const QPoint &)
{
    // The same checks are repeated before the dragged side bar item is deleted.
    if (Drag->Item() && qobject_cast<TksSideBar *>(Drag->Source()))
        delete Drag->Item();
}

void TfrmSideBarCustomize::ReadPosition()
{
    TRegistry reg;
    // Passing false does not create the key, so a first run keeps the default position; a missing
    // or non-integer value falls back to the current coordinate.
    if (!reg.OpenKey(SettingsKey(), false))
        return;
    QRect g = geometry();
    const auto read = [&reg](const char *name, int fallback) {
        const QString n = QString::fromLatin1(name);
        return reg.GetDataType(n) == rdInteger ? reg.ReadInteger(n) : fallback;
    };
    g.moveTopLeft(QPoint(read("Left", g.left()), read("Top", g.top())));
    move(g.topLeft());
}

void TfrmSideBarCustomize::WritePosition()
{
    TRegistry reg;
    // Passing true creates the key if needed; Height and Width are written, but only Left and Top
    // are read back, since the size is fixed.
    if (!reg.OpenKey(SettingsKey(), true))
        return;
    reg.WriteInteger(QStringLiteral("Top"), y());
    reg.WriteInteger(QStringLiteral("Left"), x());
    reg.WriteInteger(QStringLiteral("Height"), height());
    reg.WriteInteger(QStringLiteral("Width"), width());
    try {
        reg.CloseKey();
    } catch (const ERegistryException &) {
        // The position is a convenience; a read-only configuration folder must not stop the close.
    }
}

void TfrmSideBarCustomize::closeEvent(QCloseEvent *event)
{
    WritePosition();
    // The global pointer is cleared only when it points to this form; accepting the event lets
    // WA_DeleteOnClose delete it.
    if (GCustomizeForm == this)
        GCustomizeForm = nullptr;
    event->accept();
}
