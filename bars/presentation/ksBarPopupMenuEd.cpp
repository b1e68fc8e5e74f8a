/*
 * A small frameless tool window, only a caption bar, that edits a links collection's submenu
 * during customizing. The submenu control hangs just below the caption, and every move of the
 * window takes the menu along. Only one editor is tracked at a time, through a guarded static
 * pointer set in the constructor and cleared in the destructor. SetLinks ties the editor to its
 * links: it closes when the links are destroyed or customizing ends, and destroys the submenu
 * control it showed when it switches links or is destroyed. ShowSubMenuEditor turns customizing
 * on, then creates or reuses the editor and activates it.
 */
#include "bars/presentation/ksBarPopupMenuEd.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarCustForm.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarPainter.h"
#include "bars/presentation/ksBarSubMenu.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>

using namespace ksBarPainter;

namespace {

QPointer<TksBarSubMenuEditor> &CurrentEditor()
{
    // A guarded pointer, so it reads null once the editor object is destroyed.
    static QPointer<TksBarSubMenuEditor> editor;
    return editor;
}

} // namespace

TksBarSubMenuEditor::TksBarSubMenuEditor()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    CurrentEditor() = this;
    setObjectName("ksBarSubMenuEditor");
    setWindowTitle(ksBarStrs::sksSubMenuEditorCaption);
    // Closing deletes the editor, which runs the destructor's cleanup.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the caption shows; the menu hangs below it.
    setFixedHeight(CaptionHeight);
    // The width fits the bold-free title, the close button and 16 pixels of margin, at least 120.
    resize(std::max(120, fontMetrics().horizontalAdvance(windowTitle()) + CaptionHeight + 16), CaptionHeight);
}

TksBarSubMenuEditor::~TksBarSubMenuEditor()
{
    if (CurrentEditor() == this)
        CurrentEditor() = nullptr;
    disconnect(FLinksGone);
    disconnect(FCustomizingEnds);
    // Only a submenu control is destroyed; a bar control of another kind on the links is left
    // alone.
    if (FLinks && dynamic_cast<TksBarSubMenuControl *>(FLinks->BarControl()))
        FLinks->DestroyBarControl();
}

TksBarSubMenuEditor *TksBarSubMenuEditor::Current()
{
    return CurrentEditor();
}

void TksBarSubMenuEditor::SetLinks(TksBarItemLinks *Value)
{
    // Null closes the editor, and passing the current links again changes nothing.
    if (!Value) {
        close();
        return;
    }
    if (Value == FLinks)
        return;
    // The previous links lose the submenu this editor showed for them.
    if (FLinks && dynamic_cast<TksBarSubMenuControl *>(FLinks->BarControl()))
        FLinks->DestroyBarControl();
    disconnect(FLinksGone);
    disconnect(FCustomizingEnds);
    FLinks = Value;
    // The links go with their sub item or popup menu: the editor goes with them.
    FLinksGone = connect(Value, &QObject::destroyed, this, [this] { close(); });
    // Links without a manager are tied only to their own destruction.
    if (TksBarManager *manager = Value->BarManager())
        FCustomizingEnds = connect(manager, &TksBarManager::CustomizingChanged, this, [this](bool On) {
            if (!On)
                close();
        });
}

TksBarSubMenuControl *TksBarSubMenuEditor::SubMenu() const
{
    return FLinks ? dynamic_cast<TksBarSubMenuControl *>(FLinks->BarControl()) : nullptr;
}

void TksBarSubMenuEditor::FormActivate()
{
    if (!FLinks)
        return;
    TksBarCustomizing &customizing = TksBarCustomizing::Instance();
    TksBarItem *dragged
        = customizing.DraggedLink() ? customizing.DraggedLink()->Item() : customizing.DraggedItem();
    TCustomksBarSubItem *owner = FLinks->OwnerSubItem();
    auto *sub = qobject_cast<TCustomksBarSubItem *>(dragged);
    // If the dragged item owns these links, or is a sub item whose links contain the owner, the
    // menu is neither created nor placed.
    if (customizing.IsDragging() && owner && sub
        && (sub == owner || (sub->ItemLinks() && sub->ItemLinks()->ContainsItem(owner))))
        return;
    // An existing menu control is reused and only placed.
    if (!FLinks->BarControl()) {
        FLinks->CreateBarControl();
        // Not part of the menu chain: it stays open while the user works elsewhere.
        if (TksBarSubMenuControl *menu = SubMenu())
            menu->ShowAt(mapToGlobal(QPoint(0, height())), 0, 0, false);
    }
    PlaceSubMenu();
}

void TksBarSubMenuEditor::PlaceSubMenu()
{
    TksBarSubMenuControl *menu = SubMenu();
    if (!menu)
        return;
    menu->move(mapToGlobal(QPoint(0, height())));
    // The editor takes the menu's width, at least 60, so the caption spans the menu.
    if (menu->width() != width())
        setFixedWidth(std::max(menu->width(), 60));
}

QRect TksBarSubMenuEditor::CloseButtonRect() const
{
    // The close button is a square of side CaptionHeight-4, two pixels in from the top right.
    return QRect(width() - CaptionHeight + 2, 2, CaptionHeight - 4, CaptionHeight - 4);
}

void TksBarSubMenuEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Sys(clActiveCaption));
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Sys(clCaptionText));
    p.drawText(r.adjusted(4, 0, -CaptionHeight, 0), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    const QRect close = CloseButtonRect();
    CaptionButton(&p, close, cbkClose, false, false, false);
}

void TksBarSubMenuEditor::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    if (CloseButtonRect().contains(Event->position().toPoint())) {
        close();
        return;
    }
    // A press on the frame brings the menu back when it was closed.
    FormActivate();
    FMoving = true;
    // The offset is kept so the window follows the pointer without jumping its corner to it.
    FDragOffset = Event->globalPosition().toPoint() - pos();
}

void TksBarSubMenuEditor::mouseMoveEvent(QMouseEvent *Event)
{
    if (FMoving)
        move(Event->globalPosition().toPoint() - FDragOffset);
}

void TksBarSubMenuEditor::mouseReleaseEvent(QMouseEvent *)
{
    FMoving = false;
}

void TksBarSubMenuEditor::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    // Each move, including dragging by the caption, places the menu again.
    PlaceSubMenu();
}

void ShowSubMenuEditor(TksBarItemLinks *Links)
{
    TksBarManager *manager = Links ? Links->BarManager() : nullptr;
    // With no links or no manager, any open editor closes and nothing is shown.
    if (!manager) {
        if (TksBarSubMenuEditor *editor = TksBarSubMenuEditor::Current())
            editor->SetLinks(nullptr);
        return;
    }
    manager->SetCustomizing(true);
    // When customizing did not start and the manager is not designing, nothing is shown.
    if (!manager->IsCustomizing() && !manager->IsDesigning())
        return;
    if (TksBarCustomizingForm *form = TksBarCustomizingForm::Current())
        form->PageControl->setCurrentWidget(form->TabSheet2);
    TksBarSubMenuEditor *editor = TksBarSubMenuEditor::Current();
    if (!editor) {
        editor = new TksBarSubMenuEditor;
        QPoint at = QCursor::pos();
        // A new editor opens 10 pixels right of the customizing form's frame, or at the pointer
        // when there is no form.
        if (QWidget *form = manager->CustomizingForm())
            at = form->frameGeometry().topRight() + QPoint(10, 0);
        editor->move(at);
    }
    editor->SetLinks(Links);
    // Whatever the pointer was doing is over before the menu appears.
    QCoreApplication::sendPostedEvents();
    editor->show();
    editor->raise();
    // Activation comes after show so the menu is placed from the editor's final position.
    editor->FormActivate();
}
