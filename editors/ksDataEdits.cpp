/*
 * Implements two drop-down editors: an image edit that picks from a list of value, image and
 * description items, and a lookup edit that picks a record from a list dataset by its key field.
 * Both build their popup content once in CreatePopupContent, refill and size it in PreparePopup
 * before each drop-down, and turn the current popup row back into text in PopupText. The image
 * edit hides its line edit, paints the picture and description itself, and lets typed letters
 * cycle through items. The lookup edit keeps its line edit, completes typed text against the list
 * field and keeps the matched key in FKeyValue, while TksLookupEditList reads each record's text
 * from the edit as it paints.
 */
#include "editors/ksDataEdits.h"

#include "platform/Colors.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

// [SECTION] Image edit

TksInplaceImageEdit::TksInplaceImageEdit(QWidget *AParent)
    : TksInplaceDropDownEdit(AParent)
{
    // Items are picked, never typed: the line edit stays out of sight and the editor paints
    // the picture and the description itself.
    LineEdit()->hide();
    // With the line edit hidden, focus is taken by the editor itself, so that its keyPressEvent
    // runs and hasFocus() can decide whether the focus rectangle is drawn.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::StrongFocus);
}

void TksInplaceImageEdit::SetItems(const QList<TksImageEditItem> &Value)
{
    FItems = Value;
    update();
}

void TksInplaceImageEdit::SetImages(TImageList *Value)
{
    // Setting the same list again is a no-op, so its ImagesChanged signal is never connected
    // twice.
    if (FImages == Value)
        return;
    // Drops every connection from the old list to this editor, so changes to that list no longer
    // repaint it.
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = Value;
    if (Value)
        connect(Value, &TImageList::ImagesChanged, this, qOverload<>(&QWidget::update));
    update();
}

void TksInplaceImageEdit::SetShowDescription(bool Value)
{
    FShowDescription = Value;
    update();
}

int TksInplaceImageEdit::IndexOfValue(const QString &Value) const
{
    // The first case-insensitive match wins, so with values "A" and "a" a search for "a" returns
    // 0; the result is -1 when nothing matches.
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].Value.compare(Value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TksInplaceImageEdit::SetItemIndex(int Value)
{
    // -1 is accepted and clears the text; any other out-of-range index is ignored. No index is
    // stored here, only the item's value as the text.
    if (Value < -1 || Value >= FItems.size())
        return;
    SetText(Value >= 0 ? FItems[Value].Value : QString());
    update();
}

void TksInplaceImageEdit::DrawContent(QPainter &P, const TksEditViewData &V, const QRect &Content) const
{
    TksInplaceDropDownEdit::DrawContent(P, V, Content);
    QRect text = Content.adjusted(EditTextMargin, 0, -EditTextMargin, 0);
    // The text area stops one margin short of the first button: with a button left edge of 100 and
    // a margin of 2, the right edge is 97.
    text.setRight(ButtonRect(0).left() - 1 - EditTextMargin);
    int x = text.left();
    const int index = ItemIndex();
    P.setPen(V.TextColor);
    P.setFont(V.Font);
    if (index >= 0) {
        const TksImageEditItem &item = FItems[index];
        // The image is vertically centred, so a text top of 2, a height of 20 and an image height
        // of 16 give y = 4; the description then starts after a 3-pixel gap.
        if (FImages && FImages->IsValidIndex(item.ImageIndex)) {
            FImages->Draw(
                &P, x, text.top() + (text.height() - FImages->Height()) / 2, item.ImageIndex, V.Enabled);
            x += FImages->Width() + 3;
        }
        if (FShowDescription)
            P.drawText(QRect(x, text.top(), text.right() - x + 1, text.height()),
                Qt::AlignLeft | Qt::AlignVCenter, item.Description);
    } else {
        // With no matching item, the raw text is drawn instead of an image and description.
        P.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, Text());
    }
    // The hidden line edit draws no focus cue, so the editor draws one around the text area.
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.rect = text.adjusted(-1, 1, 1, -1);
        o.palette = palette();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &P, this);
    }
}

void TksInplaceImageEdit::keyPressEvent(QKeyEvent *event)
{
    // The line edit that hands keys to the host is hidden here, so the editor does it.
    if (HostKeyDown && HostKeyDown(event))
        return;
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))
        || event->key() == Qt::Key_F4) {
        DropDown();
        return;
    }
    // A letter picks the next item whose description starts with it.
    const QString typed = event->text();
    // The search starts after the current item and wraps, checking the current item last. With 5
    // items and the current one at 3, it checks 4, 0, 1, 2, then 3, so pressing the same letter
    // again cycles through the matches. The key is consumed even when nothing matches.
    if (typed.size() == 1 && typed.at(0).isLetterOrNumber() && !FItems.isEmpty() && CanModify()) {
        const int from = ItemIndex();
        for (int step = 1; step <= FItems.size(); ++step) {
            const int i = (from + step) % int(FItems.size());
            if (FItems[i].Description.startsWith(typed, Qt::CaseInsensitive)) {
                LineEdit()->setText(FItems[i].Value);
                UserChangedText(FItems[i].Value);
                update();
                break;
            }
        }
        return;
    }
    TksInplaceDropDownEdit::keyPressEvent(event);
}

void TksInplaceImageEdit::mousePressEvent(QMouseEvent *event)
{
    // A click must focus the editor explicitly, because no focus proxy passes focus on to the
    // hidden line edit.
    setFocus(Qt::MouseFocusReason);
    TksInplaceDropDownEdit::mousePressEvent(event);
}

QWidget *TksInplaceImageEdit::CreatePopupContent(QFrame *Popup)
{
    FList = new QListWidget(Popup);
    FList->setFrameShape(QFrame::NoFrame);
    FList->setUniformItemSizes(true);
    // Clicking a row closes the popup and accepts the choice.
    connect(FList, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
    return FList;
}

QSize TksInplaceImageEdit::PreparePopup()
{
    FList->setFont(font());
    FList->clear();
    if (FImages)
        FList->setIconSize(QSize(FImages->Width(), FImages->Height()));
    // The popup is at least as wide as the editor and widens to fit the longest description, plus
    // the image width and 16 pixels.
    int w = width();
    for (const TksImageEditItem &item : std::as_const(FItems)) {
        auto *row = new QListWidgetItem(FShowDescription ? item.Description : QString(), FList);
        if (FImages && FImages->IsValidIndex(item.ImageIndex))
            row->setIcon(QIcon(FImages->Pixmap(item.ImageIndex)));
        w = std::max(
            w, fontMetrics().horizontalAdvance(item.Description) + (FImages ? FImages->Width() : 0) + 16);
    }
    // The popup opens on the current item, or on the first row when there is none.
    FList->setCurrentRow(std::max(ItemIndex(), 0));
    // When row 0 gives no positive size hint, as with an empty list, the font height is used
    // instead.
    const int rowHeight
        = std::max(1, FList->sizeHintForRow(0) > 0 ? FList->sizeHintForRow(0) : fontMetrics().height());
    // Between 1 and 8 rows are shown, plus 2 pixels: 12 items of height 18 give 8 * 18 + 2 = 146.
    return QSize(w, std::clamp(int(FItems.size()), 1, 8) * rowHeight + 2);
}

QString TksInplaceImageEdit::PopupText() const
{
    const int row = FList ? FList->currentRow() : -1;
    // A row outside the item list yields an empty string.
    return row >= 0 && row < FItems.size() ? FItems[row].Value : QString();
}

// [SECTION] Lookup edit

// The lookup list: one row per lookup record and one column per list field, read from the
// records as rows are painted.
class TksLookupEditList : public QAbstractScrollArea
{
public:
    TksLookupEditList(TksInplaceLookupEdit *Edit, QWidget *Parent)
        : QAbstractScrollArea(Parent)
        , FEdit(Edit)
    {
        setFrameStyle(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    int RowHeight() const { return fontMetrics().height() + 2; }
    // The page is never counted as less than one row, even when the viewport is shorter than a
    // row.
    int PageRows() const { return std::max(1, viewport()->height() / RowHeight()); }
    int Current = -1;

    void Sync()
    {
        const int n = FEdit->ListRecordCount();
        // The scroll range ends where the last page is full: 30 records with 8 rows per page give
        // a maximum of 22.
        verticalScrollBar()->setRange(0, std::max(0, n - PageRows()));
        verticalScrollBar()->setPageStep(PageRows());
        MakeVisible();
        viewport()->update();
    }
    // MoveTo clamps the row to the records, so paging past either end stops at the first or last
    // row. On an empty list, Current is left as it is.
    void MoveTo(int Row)
    {
        const int n = FEdit->ListRecordCount();
        if (n == 0)
            return;
        Current = std::clamp(Row, 0, n - 1);
        MakeVisible();
        viewport()->update();
    }

protected:
    // Scrolls as little as needed: with Current 20, value 10 and 8 rows per page, the value
    // becomes 13 so that row 20 is the last one shown.
    void MakeVisible()
    {
        QScrollBar *sb = verticalScrollBar();
        if (Current < sb->value())
            sb->setValue(Current);
        else if (Current >= sb->value() + PageRows())
            sb->setValue(Current - PageRows() + 1);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        Sync();
    }
    // Painting starts from the scroll bar value, so a scroll only needs a repaint and no pixels
    // are moved.
    void scrollContentsBy(int, int) override { viewport()->update(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        const QPalette &pal = palette();
        p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
        const QList<TField *> fields = FEdit->ListFields();
        const int n = FEdit->ListRecordCount();
        if (fields.isEmpty())
            return;
        // Each column except the last is DisplayWidth zero-widths plus 4 pixels wide; with a zero
        // 7 pixels wide and DisplayWidth 10, that is 74. The last column takes whatever width is
        // left.
        const int h = RowHeight(), cw = fontMetrics().horizontalAdvance(QLatin1Char('0'));
        const QColor grid = ColorToQColor(clBtnFace, pal);
        for (int row = verticalScrollBar()->value(), y = 0; row < n && y < viewport()->height();
             ++row, y += h) {
            const bool current = row == Current;
            const QRect line(0, y, viewport()->width(), h);
            if (current)
                p.fillRect(line, pal.color(QPalette::Highlight));
            const QColor text = pal.color(current ? QPalette::HighlightedText : QPalette::Text);
            int x = 0;
            for (int c = 0; c < fields.size() && x < line.width(); ++c) {
                const bool last = c == fields.size() - 1;
                const int w = last ? line.width() - x : cw * std::max(1, fields[c]->DisplayWidth()) + 4;
                const Qt::Alignment a = fields[c]->Alignment() == taRightJustify ? Qt::AlignRight
                    : fields[c]->Alignment() == taCenter                         ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
                p.setPen(text);
                p.drawText(QRect(x + 2, y, w - 4, h), a | Qt::AlignVCenter, FEdit->RecordText(row, c));
                if (!last) {
                    p.setPen(grid);
                    // The grid line sits at x + w, and the next column starts one pixel further
                    // on.
                    p.drawLine(x + w, y, x + w, y + h - 1);
                }
                x += w + 1;
            }
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The clicked row is the top row plus y divided by the row height; MoveTo clamps clicks
        // below the last record.
        MoveTo(verticalScrollBar()->value() + int(event->position().y()) / RowHeight());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            MoveTo(verticalScrollBar()->value() + int(event->position().y()) / RowHeight());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The popup is accepted only when the button is released inside the viewport, so a drag
        // that ends outside it does not close the popup.
        if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()))
            FEdit->CloseUp(true);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Up:
            MoveTo(Current - 1);
            break;
        case Qt::Key_Down:
            MoveTo(Current + 1);
            break;
        case Qt::Key_PageUp:
            // Paging keeps one row of the old page in view: with 8 rows per page, PageUp from row
            // 10 goes to row 3.
            MoveTo(Current - PageRows() + 1);
            break;
        case Qt::Key_PageDown:
            MoveTo(Current + PageRows() - 1);
            break;
        case Qt::Key_Home:
            MoveTo(0);
            break;
        case Qt::Key_End:
            MoveTo(FEdit->ListRecordCount() - 1);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
        }
    }

private:
    TksInplaceLookupEdit *FEdit;
};

TksInplaceLookupEdit::TksInplaceLookupEdit(QWidget *AParent)
    : TksInplaceDropDownEdit(AParent)
{
    // textEdited is emitted only for user edits, not for setText, so the completion Search writes
    // does not start another search.
    connect(LineEdit(), &QLineEdit::textEdited, this, &TksInplaceLookupEdit::Search);
}

void TksInplaceLookupEdit::SetListFieldIndex(int Value)
{
    // Negative values are ignored. An index past the list fields is kept, and TextFieldIndex then
    // falls back to field 0.
    if (Value >= 0)
        FListFieldIndex = Value;
}

void TksInplaceLookupEdit::SetDropDownRows(int Value)
{
    // Values outside 1 to 100 are ignored and leave the previous row count.
    if (Value >= 1 && Value <= 100)
        FDropDownRows = Value;
}

void TksInplaceLookupEdit::SetDropDownWidth(int Value)
{
    if (Value >= 0)
        FDropDownWidth = Value;
}

int TksInplaceLookupEdit::ListRecordCount() const
{
    // A missing or inactive list dataset counts as having no records.
    return FListDataSet && FListDataSet->Active() ? FListDataSet->RecordCount() : 0;
}

TField *TksInplaceLookupEdit::KeyFieldObject() const
{
    return FListDataSet && FListDataSet->Active() ? FListDataSet->FindField(FKeyField) : nullptr;
}

QList<TField *> TksInplaceLookupEdit::ListFields() const
{
    QList<TField *> r;
    if (!FListDataSet || !FListDataSet->Active())
        return r;
    // The list field is a semicolon-separated list of names, such as "Name; Code"; each name is
    // trimmed and names that are not found are skipped. When no list field is set, the key field
    // is listed alone.
    const QString names = FListField.isEmpty() ? FKeyField : FListField;
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts))
        if (TField *f = FListDataSet->FindField(name.trimmed()))
            r.append(f);
    return r;
}

int TksInplaceLookupEdit::TextFieldIndex() const
{
    const qsizetype n = ListFields().size();
    // With 2 list fields and a field index of 3, the text comes from field 0.
    return FListFieldIndex < n ? FListFieldIndex : 0;
}

QString TksInplaceLookupEdit::RecordText(int Index, int FieldIndex) const
{
    const QList<TField *> fields = ListFields();
    if (FieldIndex < 0 || FieldIndex >= fields.size() || Index < 0 || Index >= ListRecordCount())
        return {};
    QString r;
    // The field is read inside WithReadRecord for record Index. FindText and FindKey pass -1
    // instead and move the read record themselves with SetReadRecord.
    WithReadRecord(FListDataSet, Index, [&] { r = fields[FieldIndex]->DisplayText(); });
    return r;
}

QVariant TksInplaceLookupEdit::KeyOf(int Index) const
{
    TField *key = KeyFieldObject();
    if (!key || Index < 0 || Index >= ListRecordCount())
        return {};
    QVariant r;
    WithReadRecord(FListDataSet, Index, [&] { r = key->Value(); });
    return r;
}

int TksInplaceLookupEdit::FindText(const QString &Text) const
{
    const QList<TField *> fields = ListFields();
    if (fields.isEmpty())
        return -1;
    // Only the text field is searched, and only as a case-insensitive prefix; the loop stops at
    // the first matching record.
    TField *text = fields[TextFieldIndex()];
    const int n = ListRecordCount();
    int found = -1;
    WithReadRecord(FListDataSet, -1, [&] {
        for (int i = 0; i < n && found < 0; ++i) {
            FListDataSet->SetReadRecord(i);
            if (text->DisplayText().startsWith(Text, Qt::CaseInsensitive))
                found = i;
        }
    });
    return found;
}

int TksInplaceLookupEdit::FindKey(const QVariant &Key) const
{
    TField *key = KeyFieldObject();
    // A null or invalid key never matches anything.
    if (!key || !Key.isValid() || Key.isNull())
        return -1;
    const QString keyText = Key.toString();
    const int n = ListRecordCount();
    int found = -1;
    WithReadRecord(FListDataSet, -1, [&] {
        for (int i = 0; i < n && found < 0; ++i) {
            FListDataSet->SetReadRecord(i);
            const QVariant v = key->Value();
            // Values match directly or by their string form, so a stored integer 5 matches the key
            // "5".
            if (v.isValid() && !v.isNull() && (v == Key || v.toString() == keyText))
                found = i;
        }
    });
    return found;
}

void TksInplaceLookupEdit::SetKeyValue(const QVariant &Value)
{
    FKeyValue = Value;
    const int index = FindKey(Value);
    // When the key is not found, the text is cleared but FKeyValue still holds the value that was
    // given.
    SetText(index >= 0 ? RecordText(index, TextFieldIndex()) : QString());
}

void TksInplaceLookupEdit::Search(const QString &Typed)
{
    // Incremental search: the typed part stays, the completed rest of the text is selected.
    if (Typed.isEmpty()) {
        FKeyValue = QVariant();
        return;
    }
    const int found = FindText(Typed);
    if (found < 0) {
        FKeyValue = QVariant();
        return;
    }
    FKeyValue = KeyOf(found);
    const QString text = RecordText(found, TextFieldIndex());
    QLineEdit *line = LineEdit();
    const QSignalBlocker block(line);
    line->setText(text);
    // The negative length selects backward from the end, leaving the cursor after the typed part.
    // If "ab" is typed and "Abbey" found, setSelection(5, -3) selects "bey". The typed part takes
    // the record's case, and the blocker stops the line edit from emitting signals for the
    // completed text.
    line->setSelection(int(text.size()), int(Typed.size()) - int(text.size()));
}

bool TksInplaceLookupEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        QLineEdit *line = LineEdit();
        // The selection starts after the first character and runs to the end of the text, which is
        // the shape a completion leaves behind.
        if (key->key() == Qt::Key_Backspace && line->hasSelectedText() && line->selectionStart() > 0
            && line->selectionStart() + line->selectedText().size() == line->text().size()
            && !line->isReadOnly()) {
            // Backspace over a completion shortens what was typed, not the completed rest.
            const QString typed = line->text().left(line->selectionStart() - 1);
            line->setText(typed);
            UserChangedText(typed);
            Search(typed);
            // The key is consumed, so the line edit does not also delete the selection.
            return true;
        }
    }
    return TksInplaceDropDownEdit::eventFilter(watched, event);
}

QWidget *TksInplaceLookupEdit::CreatePopupContent(QFrame *Popup)
{
    FList = new TksLookupEditList(this, Popup);
    return FList;
}

QSize TksInplaceLookupEdit::PreparePopup()
{
    FList->setFont(font());
    const int n = ListRecordCount();
    // The list opens on the record matching the current key, or on row 0 when none matches.
    FList->Current = std::max(0, FindKey(FKeyValue));
    const int rows = std::clamp(n, 1, FDropDownRows);
    // Room for a scroll bar is added only when there are more records than rows. For example, 3
    // records of height 17 with 8 drop-down rows give a list 51 pixels high and no scroll bar.
    const int scrollBar = n > FDropDownRows ? FList->verticalScrollBar()->sizeHint().width() : 0;
    const QSize size(std::max(FDropDownWidth > 0 ? FDropDownWidth : width(), 40), rows * FList->RowHeight());
    // The list is resized before Sync so that PageRows, and with it the scroll range, come from
    // the final height.
    FList->resize(size);
    FList->Sync();
    return size + QSize(scrollBar, 0);
}

QString TksInplaceLookupEdit::PopupText() const
{
    if (!FList || FList->Current < 0 || FList->Current >= ListRecordCount())
        return {};
    // A read-only editor keeps its key, but the text of the chosen row is still returned.
    if (!ReadOnly())
        FKeyValue = KeyOf(FList->Current);
    return RecordText(FList->Current, TextFieldIndex());
}
