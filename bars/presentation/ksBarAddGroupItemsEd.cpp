/*
 * Shows a modal list for picking groups and items to add to a bar group. The constructor builds
 * the list with OK and Cancel, and FormCreate fills it with one row per header, group or item,
 * storing each row's object under ObjectRole. The delegate paints each row by asking the form for
 * its object and whether that object is already a member. After exec, Chosen reads the selection
 * in list order, and ShowAddGroupItemsDialog appends it to the caller's list only when OK was
 * pressed.
 */
#include "bars/presentation/ksBarAddGroupItemsEd.h"

#include "bars/presentation/ksBarPainter.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace ksBarPainter;

namespace {

// Role holding each row's object as a QObject pointer; header rows hold nullptr.
constexpr int ObjectRole = Qt::UserRole + 1;

// Headers on the button face; an item's caption in the left half and its name beyond a rule.
class TksGroupItemDelegate : public QStyledItemDelegate
{
public:
    explicit TksGroupItemDelegate(TfrmAddGroupItems *AForm)
        : QStyledItemDelegate(AForm)
        , FForm(AForm)
    { }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &) const override
    {
        // One line of text plus 2 pixels, measured on "Qq" so that both ascenders and descenders
        // count; the width of 100 is only a hint.
        return QSize(100, Option.fontMetrics.boundingRect(QStringLiteral("Qq")).height() + 2);
    }

    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const QRect r = Option.rect;
        const QString text = Index.data(Qt::DisplayRole).toString();
        P->save();
        // Category headers start with "~" and are drawn without it on the button face, and they
        // are never highlighted, even when selected.
        if (text.startsWith(QLatin1Char('~'))) {
            P->fillRect(r, Sys(clBtnFace));
            P->setPen(Sys(clBtnText));
            P->drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, text.mid(1));
            P->restore();
            return;
        }
        const bool selected = Option.state.testFlag(QStyle::State_Selected);
        const bool member = FForm->IsMember(Index.row());
        QColor back = selected ? Sys(clHighlight) : Sys(clWindow);
        QColor fore = selected ? Sys(clHighlightText) : Sys(clWindowText);
        // Members are greyed by drawing their text in the button-face colour on the window
        // background; once selected, they highlight like any other row.
        if (member && !selected)
            fore = Sys(clBtnFace);
        P->fillRect(r, back);
        P->setPen(fore);
        // Three spaces indent each entry below its header.
        const QString shown = QStringLiteral("   ") + text;
        auto *item = qobject_cast<TksBarItem *>(FForm->RowObject(Index.row()));
        // Rows without an item (the groups header, whose text has no "~", and the group rows) get
        // their text across the full width.
        if (!item) {
            P->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, shown);
            P->restore();
            return;
        }
        // Items are split at the middle: for a rect at x 0 and width 200, the caption fills 0..99,
        // the rule is at 100, and the name starts at 103 with width 199 - 100 - 2 = 97.
        const int middle = r.left() + r.width() / 2;
        P->drawText(
            QRect(r.left(), r.top(), middle - r.left(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        P->setPen(selected ? Sys(clHighlightText) : Sys(clWindowText));
        P->drawLine(middle, r.top(), middle, r.bottom());
        P->setPen(fore);
        P->drawText(QRect(middle + 3, r.top(), r.right() - middle - 2, r.height()),
            Qt::AlignLeft | Qt::AlignVCenter, item->Name());
        P->restore();
    }

private:
    TfrmAddGroupItems *FForm;
};

} // namespace

// FGroup is a QPointer, so a group deleted while the dialog is open reads as null, and FormCreate
// and IsMember then do nothing.
TfrmAddGroupItems::TfrmAddGroupItems(TksBarGroup *Group)
    : QDialog(nullptr)
    , FGroup(Group)
{
    setWindowTitle(ksBarStrs::sksAddGroupItemsCaption);
    resize(364, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 0);
    layout->setSpacing(0);
    lbGroupItems = new QListWidget(this);
    lbGroupItems->setObjectName("lbGroupItems");
    lbGroupItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbGroupItems->setItemDelegate(new TksGroupItemDelegate(this));
    // Below the last entry the list shows the button face.
    QPalette palette = lbGroupItems->palette();
    palette.setColor(QPalette::Base, Sys(clBtnFace));
    lbGroupItems->setPalette(palette);
    layout->addWidget(lbGroupItems);
    auto *panel = new QWidget(this);
    panel->setFixedHeight(34);
    btnOk = new QPushButton(ksBarStrs::sksOK, panel);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton(ksBarStrs::sksCancel, panel);
    btnCancel->setObjectName("btnCancel");
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 5, 0, 6);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addWidget(panel);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The list exists by now, so the rows can be filled; the dialog is then centred on the primary
    // screen's available area.
    FormCreate();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmAddGroupItems::FormCreate()
{
    // Without a group or a manager, the list stays empty.
    TksBarManager *manager = FGroup ? FGroup->BarManager() : nullptr;
    if (!manager)
        return;
    // Painting is held off while the rows are added and is turned back on at the end.
    lbGroupItems->setUpdatesEnabled(false);
    auto add = [this](const QString &Text, TComponent *Object) {
        auto *entry = new QListWidgetItem(Text, lbGroupItems);
        entry->setData(ObjectRole, QVariant::fromValue<QObject *>(Object));
    };
    // The groups header and the other groups appear only when the manager holds at least two
    // groups; the edited group itself is always left out.
    if (manager->GroupCount() > 1) {
        add(ksBarStrs::sksGroupsHeader, nullptr);
        for (int i = 0; i < manager->GroupCount(); ++i)
            if (TksBarGroup *group = manager->Groups(i); group != FGroup)
                add(group->Name(), group);
    }
    for (int c = 0; c < manager->Categories()->Count(); ++c) {
        QList<TksBarItem *> items;
        // Categories without items get no header.
        if (manager->ItemsByCategory(c, items) == 0)
            continue;
        add(QStringLiteral("~") + manager->Categories()->Strings(c), nullptr);
        for (TksBarItem *item : std::as_const(items))
            add(item->Caption(), item);
    }
    lbGroupItems->setUpdatesEnabled(true);
}

TComponent *TfrmAddGroupItems::RowObject(int Row) const
{
    QListWidgetItem *entry = lbGroupItems->item(Row);
    // Header rows give nullptr, and so does any stored object that is not a TComponent.
    return entry ? qobject_cast<TComponent *>(entry->data(ObjectRole).value<QObject *>()) : nullptr;
}

bool TfrmAddGroupItems::IsMember(int Row) const
{
    TComponent *object = RowObject(Row);
    if (!object || !FGroup)
        return false;
    // Linear search over the group's members, run again for each painted row.
    for (int i = 0; i < FGroup->Count(); ++i)
        if (FGroup->Members(i) == object)
            return true;
    return false;
}

QList<TComponent *> TfrmAddGroupItems::Chosen() const
{
    QList<TComponent *> chosen;
    for (int i = 0; i < lbGroupItems->count(); ++i)
        if (lbGroupItems->item(i)->isSelected())
            chosen.append(RowObject(i));
    return chosen;
}

bool ShowAddGroupItemsDialog(TksBarGroup *Group, QList<TComponent *> &List)
{
    // The dialog lives on the stack and is destroyed on return, after Chosen has been copied out.
    TfrmAddGroupItems dialog(Group);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Appends to List without clearing what it held before.
    List.append(dialog.Chosen());
    return true;
}
