/*
 * Draws and stores image-carrying entries for a list box and a combo box. Both controls install
 * one delegate that reads each row's image index from an item role and paints through a shared
 * routine. That routine lays out an image strip at one edge of the row and the text beside it; the
 * combo box also paints its closed field with it. Row height is fixed when set to 10 or more;
 * otherwise it comes from the font and the image list. Entries are saved as "index,value" strings,
 * which are applied back to existing entries by position.
 */
#include "sidebar/ImageListControls.h"

#include "platform/Colors.h"
#include "platform/ImageList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// [SECTION] Entries

QString ImageEntry::Pack(int ImageIndex, const QString &Value)
{
    // Example: image 3 with value "abc" gives "3,abc". A value that contains commas survives,
    // because Unpack splits at the first comma only.
    return QString::number(ImageIndex) + u',' + Value;
}

void ImageEntry::Unpack(const QString &Packed, int &ImageIndex, QString &Value)
{
    const qsizetype comma = Packed.indexOf(u',');
    ImageIndex = -1;
    Value.clear();
    // Without a comma the entry reads as no image and an empty value.
    if (comma < 0)
        return;
    bool ok = false;
    const int index = Packed.left(comma).trimmed().toInt(&ok);
    // A non-numeric index part keeps -1, but the value after the comma is still taken: "x,abc"
    // gives -1 and "abc".
    if (ok)
        ImageIndex = index;
    Value = Packed.mid(comma + 1);
}

QRect ImageEntryImageRect(const QRect &Row, const TImageList *List, TksImageEntryLook::TksImageAlign Align)
{
    // A list with no height would divide by zero below, so it yields a null rect.
    if (!List || List->Height() <= 0)
        return {};
    const int top = Row.top() + 1;
    const int bottom = Row.top() + Row.height() - 1;
    // The image is scaled to the row's inner height, keeping the list's aspect: a 20-pixel row
    // with a 16x16 list gives a width of 18.
    const int width = (Row.height() - 2) * List->Width() / List->Height();
    const int rowRight = Row.left() + Row.width();
    // Each side leaves one pixel between the image and the row edge. With a row at x 0, 100 wide,
    // and an image width of 18, the left strip spans x 1..19 and the right one spans 80..98.
    if (Align == TksImageEntryLook::ksliLeft)
        return QRect(QPoint(Row.left() + 1, top), QPoint(Row.left() + width + 2 - 1, bottom - 1));
    return QRect(QPoint(rowRight - width - 2, top), QPoint(rowRight - 1 - 1, bottom - 1));
}

int ImageEntryAutoHeight(const QFont &Font, const TImageList *List)
{
    // "Wg" covers both ascender and descender; the font's own line height wins when it is larger.
    int h = QFontMetrics(Font).boundingRect(QStringLiteral("Wg")).height();
    h = std::max(h, QFontMetrics(Font).height());
    if (List && List->Height() > h)
        h = List->Height();
    // Example: a 15-pixel text height with a 16-pixel image list gives 18.
    return h + 2;
}

namespace {
void RaisedFrame(QPainter &P, const QRect &R, bool OnWindowColour)
{
    // Raised outer bottom-right, then one pixel inside a top-left edge.
    const QColor dark = ColorToQColor(cl3DDkShadow);
    P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), dark);
    P.fillRect(QRect(R.right(), R.top(), 1, R.height()), dark);
    const QColor light = ColorToQColor(OnWindowColour ? cl3DLight : clBtnHighlight);
    const QRect in = R.adjusted(1, 1, -1, -1);
    P.fillRect(QRect(in.left(), in.top(), in.width(), 1), light);
    P.fillRect(QRect(in.left(), in.top(), 1, in.height()), light);
}

// Draws one entry as both controls show them.
void DrawImageEntry(QPainter &P, const QRect &Row, const TksImageEntryLook &Look, const QString &Text,
    int ImageIndex, bool Selected, bool Focused, const QPalette &Palette, const TksImageDrawItemEvent &OnDraw,
    QObject *Sender, int Index)
{
    const TImageList *list = Look.ImageList;
    // An index outside the list counts as no image. The strip is still reserved whenever a list is
    // set, so text lines up across rows, but nothing is drawn in it.
    const bool valid = list && ImageIndex >= 0 && ImageIndex < list->Count();
    const QRect imageRect = ImageEntryImageRect(Row, list, TksImageEntryLook::TksImageAlign(Look.ImageAlign));
    const QColor base = Palette.color(QPalette::Base);
    P.fillRect(Row, base);
    QRect textArea = Row;
    if (list) {
        if (Look.ImageAlign == TksImageEntryLook::ksliLeft)
            textArea.setLeft(imageRect.right() + 1);
        else
            textArea.setRight(imageRect.left() - 1);
    }
    if (Selected)
        P.fillRect(valid ? textArea : Row, Palette.color(QPalette::Highlight));
    if (valid) {
        const QPixmap pm = list->Pixmap(ImageIndex);
        // The pixmap sits one pixel inside the strip, leaving the edge free for the raised frame
        // of a selected entry.
        P.drawPixmap(imageRect.adjusted(1, 1, -1, -1), pm);
        if (Selected)
            RaisedFrame(P, imageRect, base == Qt::white || base == ColorToQColor(clWindow));
    }
    // The text keeps a 2-pixel margin from the row and, beside a list's strip, 2 pixels from the
    // strip, then one more pixel on each side horizontally.
    QRect text = Row.adjusted(2, 2, -2, -2);
    if (list) {
        if (Look.ImageAlign == TksImageEntryLook::ksliLeft)
            text.setLeft(imageRect.right() + 1 + 2);
        else
            text.setRight(imageRect.left() - 1 - 2);
    }
    text.adjust(1, 0, -1, 0);
    P.setPen(Palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
    // A draw handler replaces the text drawing entirely. It gets the text rect with the pen
    // already set to the state's text colour; changes it makes to the rect are not used
    // afterwards.
    if (OnDraw) {
        QRect r = text;
        OnDraw(Sender, Index, r);
    } else {
        int flags = Look.Alignment == taRightJustify ? Qt::AlignRight
            : Look.Alignment == taCenter             ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
        flags |= Qt::TextExpandTabs;
        // Multi-line text wraps from the top and ignores the vertical alignment.
        if (Look.MultiLines)
            flags |= Qt::TextWordWrap | Qt::AlignTop;
        else
            flags |= Qt::TextSingleLine
                | (Look.VertAlignment == tvaTop           ? Qt::AlignTop
                        : Look.VertAlignment == tvaBottom ? Qt::AlignBottom
                                                          : Qt::AlignVCenter);
        P.drawText(text, flags, Text);
    }
    if (Focused) {
        // With images the focus rectangle is inset by 3 vertically. drawRect paints one pixel past
        // the right and bottom of its rect, so that pixel is trimmed to keep the dots inside the
        // area.
        const QRect f = list ? Row.adjusted(2, 3, -2, -3) : Row;
        P.save();
        QPen pen(Palette.color(QPalette::Text), 1, Qt::DotLine);
        P.setPen(pen);
        P.setBrush(Qt::NoBrush);
        P.drawRect(f.adjusted(0, 0, -1, -1));
        P.restore();
    }
}

// Holds pointers to its control's look and draw event rather than copies, so property changes show
// on the next paint without rebuilding the delegate.
class TImageEntryDelegate : public QStyledItemDelegate
{
public:
    TImageEntryDelegate(QObject *Parent, const TksImageEntryLook *Look, std::function<int()> Height,
        const TksImageDrawItemEvent *OnDraw)
        : QStyledItemDelegate(Parent)
        , FLook(Look)
        , FHeight(std::move(Height))
        , FOnDraw(OnDraw)
    { }

    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const bool selected = Option.state.testFlag(QStyle::State_Selected);
        const bool focused = Option.state.testFlag(QStyle::State_HasFocus);
        // An entry without an image role reads as -1, which draws no image.
        DrawImageEntry(*P, Option.rect, *FLook, Index.data(Qt::DisplayRole).toString(),
            Index.data(ImageEntry::ImageRole).isValid() ? Index.data(ImageEntry::ImageRole).toInt() : -1,
            selected, focused, Option.palette, *FOnDraw, parent(), Index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &) const override
    {
        // The height is asked of the owning control at each call; the width falls back to 100
        // while the option has none.
        return QSize(Option.rect.width() > 0 ? Option.rect.width() : 100, FHeight());
    }

private:
    const TksImageEntryLook *FLook;
    std::function<int()> FHeight;
    const TksImageDrawItemEvent *FOnDraw;
};
} // namespace

// [SECTION] TksImageListBox

TksImageListBox::TksImageListBox(QWidget *Parent)
    : QListWidget(Parent)
{
    setItemDelegate(new TImageEntryDelegate(
        this, &FLook, [this] { return RowHeight(); }, &OnDrawItem));
    // Uniform sizes let the view take one row's size for all rows, which matches the single row
    // height.
    setUniformItemSizes(true);
    setDragEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

TksImageListBox::~TksImageListBox() = default;

void TksImageListBox::Relayout()
{
    // The view keeps row sizes from its last layout, so a height change needs a fresh layout, not
    // just a repaint.
    doItemsLayout();
    viewport()->update();
}

void TksImageListBox::SetAlignment(TAlignment Value)
{
    FLook.Alignment = Value;
    viewport()->update();
}

void TksImageListBox::SetImageAlign(TksImageAlign Value)
{
    FLook.ImageAlign = TksImageEntryLook::TksImageAlign(Value);
    viewport()->update();
}

void TksImageListBox::SetItemHeight(int Value)
{
    // Example: 8 gives automatic height, 12 gives 12 pixels.
    FItemHeight = Value < 10 ? 0 : Value;
    Relayout();
}

void TksImageListBox::SetImageList(TImageList *Value)
{
    FLook.ImageList = Value;
    Relayout();
}

void TksImageListBox::SetMultiLines(bool Value)
{
    FLook.MultiLines = Value;
    viewport()->update();
}

void TksImageListBox::SetVertAlignment(TVertAlignment Value)
{
    FLook.VertAlignment = Value;
    viewport()->update();
}

int TksImageListBox::RowHeight() const
{
    return FItemHeight > 0 ? FItemHeight : ImageEntryAutoHeight(font(), FLook.ImageList);
}

void TksImageListBox::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    // The automatic row height depends on the font, so the rows are laid out again.
    if (event->type() == QEvent::FontChange)
        Relayout();
}

int TksImageListBox::AddItem(const QString &Text, int ImageIndex)
{
    auto *item = new QListWidgetItem(Text, this);
    // Only the image is set here; the value role stays unset and reads as an empty string until
    // SetSaveStrings fills it.
    item->setData(ImageEntry::ImageRole, ImageIndex);
    return row(item);
}

int TksImageListBox::ImageIndexes(int Index) const
{
    const QListWidgetItem *it = item(Index);
    if (!it || !it->data(ImageEntry::ImageRole).isValid())
        return -1;
    return it->data(ImageEntry::ImageRole).toInt();
}

void TksImageListBox::SetImageIndexes(int Index, int Value)
{
    if (QListWidgetItem *it = item(Index)) {
        it->setData(ImageEntry::ImageRole, Value);
        viewport()->update();
    }
}

QString TksImageListBox::Values(int Index) const
{
    const QListWidgetItem *it = item(Index);
    return it ? it->data(ImageEntry::ValueRole).toString() : QString();
}

QStringList TksImageListBox::SaveStrings() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << ImageEntry::Pack(ImageIndexes(i), Values(i));
    return out;
}

void TksImageListBox::SetSaveStrings(const QStringList &Value)
{
    // Strings are matched to existing entries by position, and extras on either side are ignored,
    // so the entries must exist before the stored strings are applied.
    for (int i = 0; i < count() && i < Value.size(); ++i) {
        int image;
        QString value;
        ImageEntry::Unpack(Value[i], image, value);
        item(i)->setData(ImageEntry::ImageRole, image);
        item(i)->setData(ImageEntry::ValueRole, value);
    }
    viewport()->update();
}

QStringList TksImageListBox::ItemTexts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void TksImageListBox::SetItemTexts(const QStringList &Value)
{
    // Replacing the texts drops every entry's image and value; new entries start without an image.
    clear();
    for (const QString &s : Value)
        AddItem(s, -1);
}

void TksImageListBox::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    // A left press is remembered so that a later move can start a drag.
    FPressed = event->button() == Qt::LeftButton;
    FPressPoint = event->position().toPoint();
}

void TksImageListBox::mouseMoveEvent(QMouseEvent *event)
{
    // Once the mouse has moved the system drag distance with the left button held, the drag
    // handler fires once per press. The list's own move handling is skipped for that event.
    if (FPressed && FDragAutomatic && event->buttons().testFlag(Qt::LeftButton)
        && (event->position().toPoint() - FPressPoint).manhattanLength()
            >= QApplication::startDragDistance()) {
        FPressed = false;
        Fire(OnStartDrag, this);
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

// [SECTION] TksCustomImageComboBox

TksCustomImageComboBox::TksCustomImageComboBox(QWidget *Parent)
    : QComboBox(Parent)
{
    setItemDelegate(new TImageEntryDelegate(
        this, &FLook, [this] { return RowHeight(); }, &OnDrawItem));
}

void TksCustomImageComboBox::SetImageList(TImageList *Value)
{
    FLook.ImageList = Value;
    update();
}

void TksCustomImageComboBox::SetItemHeight(int Value)
{
    FItemHeight = Value < 10 ? 0 : Value;
    update();
}

int TksCustomImageComboBox::RowHeight() const
{
    if (FItemHeight > 0)
        return FItemHeight;
    // Unlike the list box, the automatic height uses only the font's line height, without the "Wg"
    // measure.
    int h = QFontMetrics(font()).height();
    if (FLook.ImageList && FLook.ImageList->Height() > h)
        h = FLook.ImageList->Height();
    return h + 2;
}

int TksCustomImageComboBox::AddItem(const QString &Text, int ImageIndex)
{
    addItem(Text);
    // The new entry is always the last one, so its index is count() - 1.
    setItemData(count() - 1, ImageIndex, ImageEntry::ImageRole);
    return count() - 1;
}

int TksCustomImageComboBox::ImageIndexes(int Index) const
{
    const QVariant v = itemData(Index, ImageEntry::ImageRole);
    return v.isValid() ? v.toInt() : -1;
}

void TksCustomImageComboBox::SetImageIndexes(int Index, int Value)
{
    if (Index >= 0 && Index < count()) {
        setItemData(Index, Value, ImageEntry::ImageRole);
        update();
    }
}

QStringList TksCustomImageComboBox::SaveStrings() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << ImageEntry::Pack(ImageIndexes(i), itemData(i, ImageEntry::ValueRole).toString());
    return out;
}

void TksCustomImageComboBox::SetSaveStrings(const QStringList &Value)
{
    for (int i = 0; i < count() && i < Value.size(); ++i) {
        int image;
        QString value;
        ImageEntry::Unpack(Value[i], image, value);
        setItemData(i, image, ImageEntry::ImageRole);
        setItemData(i, value, ImageEntry::ValueRole);
    }
}

void TksCustomImageComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are cleared so that the style draws only the frame and button, and the entry
    // itself is then drawn into the edit field.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // hasFocus() is passed as the selected flag and focused is false, so a focused combo shows its
    // entry highlighted with no dotted focus rectangle.
    if (currentIndex() >= 0)
        DrawImageEntry(painter, field, FLook, currentText(), ImageIndexes(currentIndex()), hasFocus(), false,
            palette(), OnDrawItem, this, currentIndex());
}
