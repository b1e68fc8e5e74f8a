/*
 * Builds and runs the customize dialog of a bar manager: three tab pages of controls at fixed
 * coordinates, lists filled from the manager, and handlers that write each change straight back to
 * it. A process-wide QPointer records the open form; the constructor sets it and the destructor
 * clears it. Refresh fills the toolbars, the categories and commands, and the option controls in
 * turn. While a fill runs, FFilling makes the change handlers return at once, so updates made in
 * code never write back to the manager. The commands list paints its rows through a delegate in
 * the manager's look, and starts a drag through the customizing singleton once a press has moved
 * far enough. RefreshLater defers Refresh to a zero-delay timer, so a list is never cleared inside
 * its own signal.
 */
#include "bars/presentation/ksBarCustForm.h"

#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarItemControls.h"
#include "bars/presentation/ksBarNameEd.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/ImageList.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>

using namespace ksBarPainter;

namespace {

// A function-local static, so the pointer exists on first use. Being a QPointer, it also reads
// null once the form object is destroyed.
QPointer<TksBarCustomizingForm> &CurrentForm()
{
    static QPointer<TksBarCustomizingForm> form;
    return form;
}

// Roles above Qt::UserRole keep the bar, the category index and the command item on the list
// entries without clashing with Qt's own roles. Each list reads only its own role.
constexpr int BarRole = Qt::UserRole + 1;
constexpr int CategoryRole = Qt::UserRole + 2;
constexpr int ItemRole = Qt::UserRole + 3;

// A caption followed by an etched rule to the right edge, heading a group of options.
class TksCaptionRule : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Draws the label as usual, then a two-line etched rule from the end of the text to the right
    // edge: the shadow colour on the middle row and the highlight colour one pixel below it. For a
    // height of 16, these are y 8 and y 9.
    void paintEvent(QPaintEvent *Event) override
    {
        QLabel::paintEvent(Event);
        QPainter p(this);
        const int textWidth = fontMetrics().horizontalAdvance(text());
        const int y = height() / 2;
        p.setPen(Sys(clBtnShadow));
        p.drawLine(textWidth, y, width() - 1, y);
        p.setPen(Sys(clBtnHighlight));
        p.drawLine(textWidth, y + 1, width() - 1, y + 1);
    }
};

// Each command drawn as a menu item of the manager's look: glyph column, caption, the arrow of
// a sub item and the box of an edit.
class TksCommandDelegate : public QStyledItemDelegate
{
public:
    explicit TksCommandDelegate(TCommandsListBox *AList)
        : QStyledItemDelegate(AList)
        , FList(AList)
    { }

    // Every row is as wide as the viewport and ItemHeight (22) high, whatever the option and
    // index. With setUniformItemSizes, the view relies on this single size.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(FList->viewport()->width(), TCommandsListBox::ItemHeight);
    }

    // The glyph column is a square as tall as the row at its left edge, and the text area is the
    // rest. For a row at x 0 that is 200 wide and 22 high, the glyph column covers 0..21 and the
    // text area starts at 22 and is 178 wide.
    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        TksBarItem *item = FList->ItemAt(Index.row());
        TksBarManager *manager = FList->BarManager();
        const QRect r = Option.rect;
        // Without a manager, the row is drawn in the enhanced look.
        const TksBarManagerStyle style = manager ? manager->Style() : bmsEnhanced;
        const bool selected = Option.state.testFlag(QStyle::State_Selected);
        const bool flat = style == bmsFlat;
        const QRect glyphColumn(r.left(), r.top(), r.height(), r.height());
        P->fillRect(r, Sys(clBtnFace));
        // An entry without an item keeps only the face-coloured background.
        if (!item)
            return;
        // The glyph of the item, from its own bitmap or the manager's images.
        QPixmap glyph = item->Glyph();
        TImageList *images = manager ? manager->Images() : nullptr;
        // The item's own glyph wins. The manager's image list is used only when the item has no
        // glyph and its ImageIndex is valid in that list.
        if (glyph.isNull() && images && images->IsValidIndex(item->ImageIndex()))
            glyph = images->Pixmap(item->ImageIndex());
        const QRect textArea(glyphColumn.right() + 1, r.top(), r.width() - glyphColumn.width(), r.height());
        // In the flat look, the whole row is filled and framed; the rect is shrunk by one pixel so
        // the frame stays inside the row. In other looks, only the text area is highlighted and
        // the glyph column keeps the face colour.
        if (selected) {
            if (flat) {
                P->fillRect(r.adjusted(0, 0, -1, -1), FlatSelection());
                Frame(P, r.adjusted(0, 0, -1, -1), Sys(clHighlight));
            } else {
                P->fillRect(textArea, Sys(clHighlight));
            }
        }
        if (!glyph.isNull()) {
            TksButtonState s;
            s.Selected = selected;
            // In non-flat looks, a selected glyph gets a button frame inset by one pixel. The
            // glyph itself is then drawn with a default state.
            if (!flat && selected)
                ButtonFrame(P, glyphColumn.adjusted(1, 1, -1, -1), style, s, Sys(clBtnFace));
            Glyph(P, glyphColumn, glyph, style, TksButtonState());
        }
        // The highlight text colour is used only where the highlight fill lies behind the text,
        // that is, when the row is selected and the look is not flat.
        const QColor text = selected && !flat ? Sys(clHighlightText) : Sys(clBtnText);
        P->setFont(FList->font());
        P->setPen(text);
        // The caption is indented 8 px in the flat look and 4 px otherwise, with a 4 px right
        // margin in both cases.
        QRect caption = textArea.adjusted(flat ? 8 : 4, 0, -4, 0);
        const bool window = qobject_cast<TksBarEdit *>(item) != nullptr;
        if (window) {
            // An edit or combo: its caption and a small box where the text goes.
            const int box = std::min(60, caption.width() / 3);
            const QRect edit(caption.right() - box, r.top() + 3, box, r.height() - 6);
            P->fillRect(edit, Sys(clWindow));
            Frame(P, edit, Sys(clBtnShadow));
            caption.setRight(edit.left() - 4);
        }
        P->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item->Caption());
        // A sub item gets a right-pointing arrow 8 px from the right edge, in the same colour as
        // its text.
        if (qobject_cast<TCustomksBarSubItem *>(item))
            Triangle(P, QPoint(r.right() - 8, r.center().y()), 4, Qt::RightArrow, text);
    }

private:
    TCommandsListBox *FList;
};

} // namespace

// [SECTION] TCommandsListBox

TCommandsListBox::TCommandsListBox(QWidget *Parent)
    : QListWidget(Parent)
{
    // The delegate is parented to the list, so it lives as long as the list does.
    setItemDelegate(new TksCommandDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate sizes each row to the viewport width, so a horizontal scroll bar would never
    // have anything to show.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = this->palette();
    // The base colour is set to the button face so that the empty area below the last row matches
    // the background the delegate paints.
    palette.setColor(QPalette::Base, Sys(clBtnFace));
    setPalette(palette);
}

TksBarItem *TCommandsListBox::ItemAt(int Row) const
{
    QListWidgetItem *entry = item(Row);
    // The entry holds the item as a QObject pointer. The static_cast relies on CategoryChanged
    // storing only TksBarItem pointers under ItemRole.
    return entry ? static_cast<TksBarItem *>(entry->data(ItemRole).value<QObject *>()) : nullptr;
}

// The base handler runs first so the row gets selected. Then the pressed item and global position
// are kept as the start of a possible drag. A press with any other button clears FPressed, so
// moving with that button cannot drag.
void TCommandsListBox::mousePressEvent(QMouseEvent *Event)
{
    QListWidget::mousePressEvent(Event);
    FPressed = nullptr;
    if (Event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(Event->position().toPoint());
        FPressed = index.isValid() ? ItemAt(index.row()) : nullptr;
        FPressGlobal = Event->globalPosition().toPoint();
    }
}

void TCommandsListBox::mouseMoveEvent(QMouseEvent *Event)
{
    // The drag starts only after a left-button move beyond the drag distance. std::exchange clears
    // FPressed at once, so one press starts at most one drag. The drag begins only when the
    // customizing singleton works on this list's manager, and DragTo follows at once with the
    // current point and whether Ctrl is held. Either way, the move is consumed.
    if (FPressed && Event->buttons().testFlag(Qt::LeftButton)
        && ksBarCustomizing::BeyondDragDistance(FPressGlobal, Event->globalPosition().toPoint())) {
        TksBarItem *item = std::exchange(FPressed, nullptr);
        TksBarCustomizing &customizing = TksBarCustomizing::Instance();
        if (customizing.Manager() == FManager) {
            customizing.BeginItemDrag(item, FPressGlobal);
            customizing.DragTo(
                Event->globalPosition().toPoint(), Event->modifiers().testFlag(Qt::ControlModifier));
        }
        return;
    }
    // No rubber-band selection: the list only picks.
    if (!Event->buttons())
        QListWidget::mouseMoveEvent(Event);
}

void TCommandsListBox::mouseReleaseEvent(QMouseEvent *Event)
{
    // Clearing on release means a later move without a fresh press on a row cannot start a drag.
    FPressed = nullptr;
    QListWidget::mouseReleaseEvent(Event);
}

// [SECTION] TksBarCustomizingForm: building

TksBarCustomizingForm *TksBarCustomizingForm::Current()
{
    // The QPointer converts to null once the form is gone.
    return CurrentForm();
}

// The dialog is top-level with no parent. CustomizeWindowHint limits the frame to the title bar,
// the system menu and the close button.
TksBarCustomizingForm::TksBarCustomizingForm(TksBarManager *AManager)
    : QDialog(nullptr,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , FManager(AManager)
{
    // The form registers itself before any page is built or filled.
    CurrentForm() = this;
    setObjectName("ksBarCustomizingForm");
    setWindowTitle(ksBarStrs::sksCustomizeCaption);
    setModal(false);
    // Every child below is placed at absolute coordinates inside this fixed 366 by 310 size, so
    // changing the size means moving them too.
    setFixedSize(366, 310);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->setGeometry(6, 6, 354, 262);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    PageControl->addTab(TabSheet1, ksBarStrs::sksToolbarsTab);
    PageControl->addTab(TabSheet2, ksBarStrs::sksCommandsTab);
    PageControl->addTab(TabSheet3, ksBarStrs::sksOptionsTab);
    // The pages must exist before Refresh. RefreshOptions dereferences every option control of
    // both panels.
    BuildToolbarsPage();
    BuildCommandsPage();
    BuildOptionsPage();

    // The bottom panel.
    BHelp = new QPushButton(ksBarStrs::sksHelp, this);
    BHelp->setObjectName("BHelp");
    BHelp->setGeometry(6, 279, 75, 23);
    // Only Close is the default button, so Enter closes the form. With autoDefault off, Help does
    // not take the default role when it has focus.
    BHelp->setAutoDefault(false);
    BClose = new QPushButton(ksBarStrs::sksClose, this);
    BClose->setObjectName("BClose");
    BClose->setGeometry(285, 279, 75, 23);
    BClose->setDefault(true);
    // Close goes through close(), so closeEvent runs and cancels any drag.
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BHelp, &QPushButton::clicked, this, &TksBarCustomizingForm::BHelpClick);
    // Without a manager, Help stays visible and keeps no custom icon.
    if (FManager) {
        BHelp->setVisible(FManager->ShowHelpButton());
        if (!FManager->HelpButtonGlyph().isNull())
            BHelp->setIcon(QIcon(FManager->HelpButtonGlyph()));
    }
    Refresh();
    if (BarsListBox->count() > 0) {
        // The first visible bar is the one chosen.
        int row = 0;
        // If the rows are unchecked, checked, checked, row 1 is chosen. If no row is checked, row
        // 0 is kept.
        for (int i = 0; i < BarsListBox->count(); ++i)
            if (BarsListBox->item(i)->checkState() == Qt::Checked) {
                row = i;
                break;
            }
        BarsListBox->setCurrentRow(row);
    }
    // This is called explicitly because setCurrentRow emits nothing when the row does not change,
    // and the list may be empty.
    UpdateBarButtons();
    // The form is centred on the primary screen's work area. Its fixed size makes rect() known at
    // this point.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TksBarCustomizingForm::~TksBarCustomizingForm()
{
    // The pointer is cleared only when it still names this form, so a newer registered form is
    // left in place.
    if (CurrentForm() == this)
        CurrentForm() = nullptr;
}

void TksBarCustomizingForm::BuildToolbarsPage()
{
    auto *label = new QLabel(ksBarStrs::sksToolbarsLabel, TabSheet1);
    label->setGeometry(8, 6, 200, 16);
    BarsListBox = new QListWidget(TabSheet1);
    BarsListBox->setObjectName("BarsListBox");
    BarsListBox->setGeometry(8, 22, 222, 206);
    BarsListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    label->setBuddy(BarsListBox);
    // Rows as high as the text of "0" plus 2.
    BarsListBox->setStyleSheet(
        QStringLiteral("QListWidget::item { height: %1px; }").arg(fontMetrics().height() + 2));
    // Makes a 100 by 23 button in the right-hand column at x 238. The four calls place them 28 px
    // apart, at 22, 50, 78 and 106.
    auto button = [this](QPushButton *&B, const char *Name, const QString &Caption, int Y) {
        B = new QPushButton(Caption, TabSheet1);
        B->setObjectName(Name);
        B->setGeometry(238, Y, 100, 23);
        B->setAutoDefault(false);
    };
    button(BBarNew, "BBarNew", ksBarStrs::sksBarNew, 22);
    button(BBarRename, "BBarRename", ksBarStrs::sksBarRename, 50);
    button(BBarDelete, "BBarDelete", ksBarStrs::sksBarDelete, 78);
    button(BBarReset, "BBarReset", ksBarStrs::sksBarReset, 106);
    connect(BBarNew, &QPushButton::clicked, this, &TksBarCustomizingForm::BBarNewClick);
    connect(BBarRename, &QPushButton::clicked, this, &TksBarCustomizingForm::BBarRenameClick);
    connect(BBarDelete, &QPushButton::clicked, this, &TksBarCustomizingForm::BBarDeleteClick);
    connect(BBarReset, &QPushButton::clicked, this, &TksBarCustomizingForm::BBarResetClick);
    // A new selection re-evaluates which bar buttons apply. Toggling a check reports through
    // itemChanged, which BarsListItemChanged ignores while filling.
    connect(BarsListBox, &QListWidget::currentRowChanged, this, &TksBarCustomizingForm::UpdateBarButtons);
    connect(BarsListBox, &QListWidget::itemChanged, this, &TksBarCustomizingForm::BarsListItemChanged);
}

void TksBarCustomizingForm::BuildCommandsPage()
{
    auto *categories = new QLabel(ksBarStrs::sksCategoriesLabel, TabSheet2);
    categories->setGeometry(8, 6, 120, 16);
    LCategories = new QListWidget(TabSheet2);
    LCategories->setObjectName("LCategories");
    LCategories->setGeometry(8, 22, 122, 150);
    LCategories->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    categories->setBuddy(LCategories);
    auto *commands = new QLabel(ksBarStrs::sksCommandsLabel, TabSheet2);
    commands->setGeometry(136, 6, 200, 16);
    LCommands = new TCommandsListBox(TabSheet2);
    LCommands->setObjectName("LCommands");
    LCommands->setGeometry(136, 22, 202, 150);
    // The manager lets the delegate read the look and the images, and lets a drag be matched with
    // the customizing manager.
    LCommands->SetBarManager(FManager);
    commands->setBuddy(LCommands);
    LabelDescription = new TksCaptionRule(ksBarStrs::sksDescriptionLabel, TabSheet2);
    LabelDescription->setObjectName("LabelDescription");
    LabelDescription->setGeometry(8, 178, 330, 16);
    DescriptionLabel = new QLabel(TabSheet2);
    DescriptionLabel->setObjectName("DescriptionLabel");
    DescriptionLabel->setGeometry(16, 196, 322, 34);
    DescriptionLabel->setWordWrap(true);
    DescriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Choosing a category refills the commands, and choosing a command shows its description.
    connect(LCategories, &QListWidget::currentRowChanged, this, &TksBarCustomizingForm::CategoryChanged);
    connect(LCommands, &QListWidget::currentRowChanged, this, &TksBarCustomizingForm::CommandChanged);
}

void TksBarCustomizingForm::BuildOptionsPage()
{
    // Both panels lie at the same place on TabSheet3, and RefreshOptions shows one of them by the
    // manager's look. Both are built because the fill and the handlers use the members of both.
    StandardOptionsPanel = BuildOptionsPanel(false);
    StandardOptionsPanel->setObjectName("StandardOptionsPanel");
    EnhancedOptionsPanel = BuildOptionsPanel(true);
    EnhancedOptionsPanel->setObjectName("EnhancedOptionsPanel");
}

QWidget *TksBarCustomizingForm::BuildOptionsPanel(bool Enhanced)
{
    auto *panel = new QWidget(TabSheet3);
    panel->setGeometry(0, 0, 348, 236);
    // Check boxes always end at x 320, so an indent of 32 gives a width of 288.
    auto check = [panel](const QString &Caption, int X, int Y) {
        auto *box = new QCheckBox(Caption, panel);
        box->setGeometry(X, Y, 320 - X, 19);
        return box;
    };
    // The combo lists none, random, unfold and slide in that order. OptionChanged and
    // RefreshOptions convert its index straight to and from TksBarMenuAnimations, so this order
    // must match that enum.
    auto animations = [panel](int Y) {
        auto *label = new QLabel(ksBarStrs::sksMenuAnimationsLabel, panel);
        label->setGeometry(16, Y + 3, 110, 16);
        auto *combo = new QComboBox(panel);
        combo->setGeometry(128, Y, 110, 22);
        combo->addItems({ksBarStrs::sksMenuAnimationNone, ksBarStrs::sksMenuAnimationRandom,
            ksBarStrs::sksMenuAnimationUnfold, ksBarStrs::sksMenuAnimationSlide});
        label->setBuddy(combo);
        return combo;
    };
    int y = 8;
    // Only the enhanced panel has the personalized group, with the delay option indented under
    // recent items first, then the reset button and the "other" heading. That moves y from 8 to
    // 128. The standard panel starts the common controls at 8.
    if (Enhanced) {
        auto *personal = new TksCaptionRule(ksBarStrs::sksPersonalizedGroup, panel);
        personal->setGeometry(8, y, 332, 16);
        CBRecentItemsFirst = check(ksBarStrs::sksRecentItemsFirst, 16, y + 20);
        CBFullMenusAfterDelay = check(ksBarStrs::sksFullMenusAfterDelay, 32, y + 42);
        // As wide as its caption plus 17.
        const QString caption = QString(ksBarStrs::sksResetUsageDataButton).remove(QLatin1Char('&'));
        BResetUsageData = new QPushButton(ksBarStrs::sksResetUsageDataButton, panel);
        BResetUsageData->setObjectName("BResetUsageData");
        BResetUsageData->setGeometry(16, y + 66, fontMetrics().horizontalAdvance(caption) + 17, 23);
        BResetUsageData->setAutoDefault(false);
        connect(BResetUsageData, &QPushButton::clicked, this, &TksBarCustomizingForm::BResetUsageDataClick);
        connect(CBRecentItemsFirst, &QCheckBox::toggled, this, &TksBarCustomizingForm::OptionChanged);
        connect(CBFullMenusAfterDelay, &QCheckBox::toggled, this, &TksBarCustomizingForm::OptionChanged);
        y += 100;
        auto *other = new TksCaptionRule(ksBarStrs::sksOtherGroup, panel);
        other->setGeometry(8, y, 332, 16);
        y += 20;
    }
    // The common controls sit at y, y+22, y+44 and y+70. The shortcut box is indented under the
    // hint box it depends on.
    QCheckBox *large = check(ksBarStrs::sksLargeIcons, 16, y);
    QCheckBox *hint = check(ksBarStrs::sksShowToolTips, 16, y + 22);
    QCheckBox *shortcut = check(ksBarStrs::sksShowShortCutsInToolTips, 32, y + 44);
    QComboBox *combo = animations(y + 70);
    // Each panel's controls go into their own members; the S suffix marks the standard panel's
    // set.
    if (Enhanced) {
        CBLargeIcons = large;
        CBShowHint = hint;
        CBShowShortCutInHint = shortcut;
        ComboMenuAnimations = combo;
    } else {
        CBLargeIconsS = large;
        CBShowHintS = hint;
        CBShowShortCutInHintS = shortcut;
        ComboMenuAnimationsS = combo;
    }
    // Every control feeds one handler, which rereads the whole visible panel rather than the
    // sender. currentIndexChanged also fires when RefreshOptions sets the index, and FFilling
    // stops that.
    for (QCheckBox *box : {large, hint, shortcut})
        connect(box, &QCheckBox::toggled, this, &TksBarCustomizingForm::OptionChanged);
    connect(combo, &QComboBox::currentIndexChanged, this, &TksBarCustomizingForm::OptionChanged);
    return panel;
}

// [SECTION] Filling

void TksBarCustomizingForm::Refresh()
{
    // Each part saves and restores FFilling itself.
    RefreshToolbars();
    RefreshCommands();
    RefreshOptions();
}

void TksBarCustomizingForm::RefreshToolbars()
{
    if (!FManager)
        return;
    // std::exchange keeps the earlier flag, so a fill nested inside another restores it rather
    // than clearing it too early.
    const bool wasFilling = std::exchange(FFilling, true);
    // The chosen bar is read before clearing so it can be chosen again by identity. If it has
    // gone, no row is made current.
    TksBar *selected = SelectedBar();
    BarsListBox->clear();
    const bool designing = FManager->IsDesigning();
    for (int i = 0; i < FManager->Bars()->Count(); ++i) {
        TksBar *bar = FManager->Bars()->Items(i);
        // Hidden bars are listed only at design time.
        if (bar->Hidden() && !designing)
            continue;
        auto *entry = new QListWidgetItem(bar->Caption(), BarsListBox);
        // The entry is not editable; only its check is. Renaming goes through BBarRename.
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(bar->Visible() ? Qt::Checked : Qt::Unchecked);
        entry->setData(BarRole, QVariant::fromValue<QObject *>(bar));
    }
    if (const int row = RowOfBar(selected); row >= 0)
        BarsListBox->setCurrentRow(row);
    // The buttons are updated after the fill, because the chosen bar's flags may have changed even
    // when the row stays the same.
    FFilling = wasFilling;
    UpdateBarButtons();
}

void TksBarCustomizingForm::RefreshCommands()
{
    if (!FManager)
        return;
    const bool wasFilling = std::exchange(FFilling, true);
    // The chosen category is remembered by its index, not its row, since the set of visible
    // categories may change.
    const int category = CategoryOfRow(LCategories->currentRow());
    LCategories->clear();
    // The manager is asked for the n-th visible category until it returns an index outside its
    // category list.
    for (int n = 0;; ++n) {
        const int index = FManager->VisibleCategoryIndex(n);
        if (index < 0 || index >= FManager->Categories()->Count())
            break;
        auto *entry = new QListWidgetItem(FManager->Categories()->Strings(index), LCategories);
        entry->setData(CategoryRole, index);
    }
    // The last row holding the remembered index wins; without a match, the first row is chosen.
    int row = 0;
    for (int i = 0; i < LCategories->count(); ++i)
        if (CategoryOfRow(i) == category)
            row = i;
    // FFilling is restored before choosing the row so that CategoryChanged is not blocked. When
    // the row is already current, setCurrentRow emits nothing, so the commands are refilled by a
    // direct call.
    FFilling = wasFilling;
    if (LCategories->count() > 0) {
        if (LCategories->currentRow() == row)
            CategoryChanged();
        else
            LCategories->setCurrentRow(row);
    } else {
        // With no categories, this clears the commands and the description and asks the manager
        // for category -1.
        CategoryChanged();
    }
}

void TksBarCustomizingForm::RefreshOptions()
{
    if (!FManager)
        return;
    const bool wasFilling = std::exchange(FFilling, true);
    // Only the standard look uses the S panel; every other look shows the enhanced one.
    const bool standard = FManager->Style() == bmsStandard;
    StandardOptionsPanel->setVisible(standard);
    EnhancedOptionsPanel->setVisible(!standard);
    const bool hint = FManager->ShowHint();
    // Both panels are filled whichever one is visible, so a change of look shows current values.
    // Shortcuts in hints are disabled while hints are off.
    for (QCheckBox *box : {CBLargeIcons, CBLargeIconsS})
        box->setChecked(FManager->LargeIcons());
    for (QCheckBox *box : {CBShowHint, CBShowHintS})
        box->setChecked(hint);
    for (QCheckBox *box : {CBShowShortCutInHint, CBShowShortCutInHintS}) {
        box->setChecked(FManager->ShowShortCutInHint());
        box->setEnabled(hint);
    }
    for (QComboBox *combo : {ComboMenuAnimations, ComboMenuAnimationsS})
        combo->setCurrentIndex(int(FManager->MenuAnimations()));
    CBRecentItemsFirst->setChecked(FManager->MenusShowRecentItemsFirst());
    CBFullMenusAfterDelay->setChecked(FManager->ShowFullMenusAfterDelay());
    // The delay option is enabled only while recent items come first.
    CBFullMenusAfterDelay->setEnabled(FManager->MenusShowRecentItemsFirst());
    FFilling = wasFilling;
}

TksBar *TksBarCustomizingForm::BarOfRow(int Row) const
{
    QListWidgetItem *entry = BarsListBox->item(Row);
    if (!entry || !FManager)
        return nullptr;
    // qobject_cast yields null when the stored object is not a TksBar. The bar is then also looked
    // up in the manager's bars, in a linear search.
    auto *bar = qobject_cast<TksBar *>(entry->data(BarRole).value<QObject *>());
    // The bar may have gone since the list was filled.
    for (int i = 0; bar && i < FManager->Bars()->Count(); ++i)
        if (FManager->Bars()->Items(i) == bar)
            return bar;
    return nullptr;
}

int TksBarCustomizingForm::RowOfBar(const TksBar *Bar) const
{
    // Matches the stored pointers; a null Bar gives -1.
    for (int i = 0; Bar && i < BarsListBox->count(); ++i)
        if (BarsListBox->item(i)->data(BarRole).value<QObject *>() == Bar)
            return i;
    return -1;
}

TksBar *TksBarCustomizingForm::SelectedBar() const
{
    return BarOfRow(BarsListBox->currentRow());
}

int TksBarCustomizingForm::CategoryOfRow(int Row) const
{
    QListWidgetItem *entry = LCategories->item(Row);
    // Returns -1 for a missing row, such as a currentRow of -1.
    return entry ? entry->data(CategoryRole).toInt() : -1;
}

QString TksBarCustomizingForm::ProposedBarName(const TksBarManager *Manager)
{
    // Tries sksCustomBar followed by 1, 2, 3 and so on, and returns the first name no bar has as
    // its caption. With no manager, the first name is returned at once.
    for (int n = 1;; ++n) {
        const QString name = ksBarStrs::sksCustomBar + QString::number(n);
        if (!Manager || !Manager->BarByCaption(name))
            return name;
    }
}

// [SECTION] Toolbars page

void TksBarCustomizingForm::UpdateBarButtons()
{
    // At design time, any chosen bar may be renamed or deleted. At run time, only bars that are
    // not predefined may be renamed, and deletion also needs AllowClose and a bar that is not the
    // main menu. Reset shows only at run time when the manager CanReset, and it is enabled for
    // predefined bars that allow reset.
    TksBar *bar = SelectedBar();
    const bool designing = FManager && FManager->IsDesigning();
    const bool predefined = bar && bar->IsPredefined();
    BBarRename->setEnabled(bar && (designing || !predefined));
    BBarDelete->setEnabled(bar && (designing || (!predefined && bar->AllowClose() && !bar->IsMainMenu())));
    BBarReset->setVisible(!designing && FManager && FManager->CanReset());
    BBarReset->setEnabled(bar && predefined && bar->AllowReset());
}

void TksBarCustomizingForm::BarsListItemChanged(QListWidgetItem *Item)
{
    // setCheckState during RefreshToolbars fires itemChanged; FFilling makes that return. Visible
    // is written only when the check differs from it.
    if (FFilling || !Item)
        return;
    TksBar *bar = BarOfRow(BarsListBox->row(Item));
    if (!bar)
        return;
    const bool visible = Item->checkState() == Qt::Checked;
    if (bar->Visible() != visible)
        bar->SetVisible(visible);
}

void TksBarCustomizingForm::BBarNewClick()
{
    if (!FManager)
        return;
    QString name = ProposedBarName(FManager);
    // FManager is checked again because the QPointer may have cleared while the name dialog ran.
    if (!ShowBarNameDialog(name, false, 0, nullptr, FManager) || !FManager)
        return;
    // A new bar floats beside the dialog: to its left, or right of it when that leaves the
    // work area; level with its top, kept below the work area's top.
    const QRect dialog = frameGeometry();
    QScreen *at = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect work = at ? at->availableGeometry() : QRect();
    // A dialog left at 100 gives x 50. A dialog left at 20 with the work area starting at 0 gives
    // -30, so the bar goes 10 px past the dialog's right edge.
    int x = dialog.left() - 50;
    if (x < work.left())
        x = dialog.right() + 10;
    int y = dialog.top();
    if (y < work.top())
        y = work.top() + 10;
    // The float position and dsNone are set before the bar is made visible, so it first appears
    // floating at x, y. It is then listed and chosen.
    TksBar *bar = FManager->Bars()->Add();
    bar->SetCaption(name);
    bar->SetFloatLeft(x);
    bar->SetFloatTop(y);
    bar->SetDockingStyle(dsNone);
    bar->SetVisible(true);
    RefreshToolbars();
    BarsListBox->setCurrentRow(RowOfBar(bar));
}

void TksBarCustomizingForm::BBarRenameClick()
{
    TksBar *bar = SelectedBar();
    if (!bar)
        return;
    QString name = bar->Caption();
    if (!ShowBarNameDialog(name, false, 1, bar, FManager))
        return;
    bar->SetCaption(name);
    RefreshToolbars();
}

void TksBarCustomizingForm::BBarDeleteClick()
{
    TksBar *bar = SelectedBar();
    if (!bar)
        return;
    const QString text = Format(ksBarStrs::sksDeleteBar, {bar->Caption()});
    // Anything but OK leaves the bar in place.
    if (Application().MessageBox(text, Application().Title(), mtWarning, mbOK | mbCancel) != mrOk)
        return;
    const int row = BarsListBox->currentRow();
    // The row leaves the list and the selection moves before the bar is deleted. The guard makes
    // the delete do nothing if the bar has already gone by then.
    QPointer<TksBar> guard(bar);
    delete BarsListBox->takeItem(row);
    // The next entry, or the previous one when the last went.
    BarsListBox->setCurrentRow(std::min(row, BarsListBox->count() - 1));
    delete guard.data();
    RefreshToolbars();
}

void TksBarCustomizingForm::BBarResetClick()
{
    // The bar asks for confirmation and does the reset itself.
    if (TksBar *bar = SelectedBar())
        bar->ResetWithConfirmation();
}

// [SECTION] Commands page

void TksBarCustomizingForm::CategoryChanged()
{
    // The commands are rebuilt from the manager's visible items for the current category. The
    // description is cleared because no command is chosen any more.
    if (FFilling || !FManager)
        return;
    LCommands->clear();
    DescriptionLabel->clear();
    QList<TksBarItem *> items;
    FManager->VisibleItemsByCategory(CategoryOfRow(LCategories->currentRow()), items);
    for (TksBarItem *item : std::as_const(items)) {
        auto *entry = new QListWidgetItem(item->Caption(), LCommands);
        entry->setData(ItemRole, QVariant::fromValue<QObject *>(item));
    }
}

void TksBarCustomizingForm::CommandChanged()
{
    TksBarItem *item = LCommands->ItemAt(LCommands->currentRow());
    // With no current row, the item is null and the description is empty.
    DescriptionLabel->setText(item ? item->Description() : QString());
}

// [SECTION] Options page

void TksBarCustomizingForm::OptionChanged()
{
    if (FFilling || !FManager)
        return;
    // Both panels stand for the same settings: the visible one speaks.
    const bool standard = FManager->Style() == bmsStandard;
    QCheckBox *large = standard ? CBLargeIconsS : CBLargeIcons;
    QCheckBox *hint = standard ? CBShowHintS : CBShowHint;
    QCheckBox *shortcut = standard ? CBShowShortCutInHintS : CBShowShortCutInHint;
    QComboBox *combo = standard ? ComboMenuAnimationsS : ComboMenuAnimations;
    // SetLargeIcons is called only when the value differs. The QPointer lets the handler stop if
    // the form or the manager is gone after that call.
    QPointer<TksBarCustomizingForm> self(this);
    if (FManager->LargeIcons() != large->isChecked())
        FManager->SetLargeIcons(large->isChecked());
    if (!self || !FManager)
        return;
    FManager->SetShowHint(hint->isChecked());
    FManager->SetShowShortCutInHint(shortcut->isChecked());
    if (combo->currentIndex() >= 0)
        FManager->SetMenuAnimations(TksBarMenuAnimations(combo->currentIndex()));
    // Personalization is written only from the enhanced panel, the one that has these boxes.
    if (!standard) {
        FManager->SetMenusShowRecentItemsFirst(CBRecentItemsFirst->isChecked());
        FManager->SetShowFullMenusAfterDelay(CBFullMenusAfterDelay->isChecked());
    }
    // The written values are copied back into both panels and the enabled states are updated. For
    // example, clearing hints disables the shortcut box on both panels.
    RefreshOptions();
}

void TksBarCustomizingForm::BResetUsageDataClick()
{
    // The manager asks for confirmation itself.
    if (FManager)
        FManager->ResetUsageDataWithConfirmation();
}

void TksBarCustomizingForm::BHelpClick()
{
    if (!FManager)
        return;
    FManager->DoHelpButtonClick();
    // The desktop has no help system to open FManager->HelpContext() in.
}

// [SECTION] Closing

void TksBarCustomizingForm::reject()
{
    // Esc closes the form (and so ends customizing) rather than hiding it.
    close();
}

void TksBarCustomizingForm::closeEvent(QCloseEvent *Event)
{
    // Not QDialog's, which would reject() and so close again.
    TksBarCustomizing::Instance().CancelDrag();
    // Accepting lets the close go ahead once any drag in progress has been cancelled.
    Event->accept();
}

void TksBarCustomizingForm::RefreshLater()
{
    // Several reports made before the timer fires share one refresh.
    if (FRefreshPending)
        return;
    FRefreshPending = true;
    // Reported from inside the manager's setters, often while one of the lists is handling
    // its own signal: the lists are filled again once that is over.
    QTimer::singleShot(0, this, [this] {
        FRefreshPending = false;
        Refresh();
    });
}
