#pragma once
// A list box and a combo box whose entries carry an image index into an image list, drawn
// beside the text. Each entry also keeps a value text that is stored but not shown. The
// entries' image and value survive moves because they travel with the entry.

#include "platform/Alignment.h"
#include "platform/Events.h"
#include "platform/ImageList.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>

class TImageList;

// How entries are drawn; shared by the list box and the combo box.
struct TksImageEntryLook
{
    enum TksImageAlign { ksliLeft, ksliRight };

    TAlignment Alignment = taLeftJustify;
    TksImageAlign ImageAlign = ksliLeft;
    TVertAlignment VertAlignment = tvaCenter;
    bool MultiLines = false;
    QPointer<TImageList> ImageList;
};

// Image rectangle of a row (exclusive right edge as the rows are measured), or a null rect
// without an image list.
QRect ImageEntryImageRect(const QRect &Row, const TImageList *List, TksImageEntryLook::TksImageAlign Align);
// Automatic row height: the text height of "Wg", raised to the image height, plus 2.
int ImageEntryAutoHeight(const QFont &Font, const TImageList *List);

// Storage of an entry: "index,value" as the stored form keeps it.
namespace ImageEntry {
constexpr int ImageRole = Qt::UserRole + 101;
constexpr int ValueRole = Qt::UserRole + 102;
QString Pack(int ImageIndex, const QString &Value);
void Unpack(const QString &Packed, int &ImageIndex, QString &Value);
} // namespace ImageEntry

using TksImageDrawItemEvent = std::function<void(QObject *Sender, int Index, QRect &Rect)>;

class TksImageListBox : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(ksPlatform::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TksImageAlign ImageAlign READ ImageAlign WRITE SetImageAlign)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(TImageList *ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(bool MultiLines READ MultiLines WRITE SetMultiLines)
    Q_PROPERTY(ksPlatform::TVertAlignment VertAlignment READ VertAlignment WRITE SetVertAlignment)
    Q_PROPERTY(QStringList SaveStrings READ SaveStrings WRITE SetSaveStrings)
    Q_PROPERTY(QStringList Items READ ItemTexts WRITE SetItemTexts)
    Q_PROPERTY(bool DragAutomatic READ DragAutomatic WRITE SetDragAutomatic)

public:
    enum TksImageAlign { ksliLeft, ksliRight };
    Q_ENUM(TksImageAlign)

    explicit TksImageListBox(QWidget *Parent = nullptr);
    ~TksImageListBox() override;

    TAlignment Alignment() const { return FLook.Alignment; }
    void SetAlignment(TAlignment Value);
    TksImageAlign ImageAlign() const { return TksImageAlign(FLook.ImageAlign); }
    void SetImageAlign(TksImageAlign Value);
    int ItemHeight() const { return FItemHeight; }
    // Values below 10 mean automatic (stored as 0).
    void SetItemHeight(int Value);
    TImageList *ImageList() const { return FLook.ImageList; }
    void SetImageList(TImageList *Value);
    bool MultiLines() const { return FLook.MultiLines; }
    void SetMultiLines(bool Value);
    TVertAlignment VertAlignment() const { return FLook.VertAlignment; }
    void SetVertAlignment(TVertAlignment Value);
    bool DragAutomatic() const { return FDragAutomatic; }
    void SetDragAutomatic(bool Value) { FDragAutomatic = Value; }

    // The row height in use.
    int RowHeight() const;
    int AddItem(const QString &Text, int ImageIndex);
    int ImageIndexes(int Index) const;
    void SetImageIndexes(int Index, int Value);
    QString Values(int Index) const;
    QStringList SaveStrings() const;
    void SetSaveStrings(const QStringList &Value);
    QStringList ItemTexts() const;
    void SetItemTexts(const QStringList &Value);
    const TksImageEntryLook &Look() const { return FLook; }

    TksImageDrawItemEvent OnDrawItem;
    // A drag of the selected entry begins (the mouse moved far enough with the button held).
    TNotifyEvent OnStartDrag;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Relayout();
    TksImageEntryLook FLook;
    int FItemHeight = 0;
    bool FDragAutomatic = false;
    QPoint FPressPoint;
    bool FPressed = false;
};

class TksCustomImageComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(TImageList *ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(QStringList SaveStrings READ SaveStrings WRITE SetSaveStrings)

public:
    explicit TksCustomImageComboBox(QWidget *Parent = nullptr);

    TImageList *ImageList() const { return FLook.ImageList; }
    void SetImageList(TImageList *Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    int RowHeight() const;
    int AddItem(const QString &Text, int ImageIndex);
    int ImageIndexes(int Index) const;
    void SetImageIndexes(int Index, int Value);
    QStringList SaveStrings() const;
    void SetSaveStrings(const QStringList &Value);
    TksImageEntryLook &Look() { return FLook; }

    TksImageDrawItemEvent OnDrawItem;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TksImageEntryLook FLook;
    int FItemHeight = 0;
};
