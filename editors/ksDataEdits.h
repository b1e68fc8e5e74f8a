#pragma once
// The image and lookup editors: drop-down editors whose value is not the text they show.
//
// The image editor shows a picture and a description for a stored value ("VISA" shows the
// card's picture and "Visa"); its Text is the stored value. The lookup editor shows a text of
// a record of another dataset and keeps that record's key in KeyValue; it reads the lookup
// records without moving the lookup dataset's cursor, so other controls over the same
// dataset are left as they were.

#include "editors/ksTextEdits.h"
#include "platform/ImageList.h"
#include "platform/data/DB.h"

#include <QPointer>

// [SECTION] Image edit

struct TksImageEditItem
{
    QString Value;
    QString Description;
    int ImageIndex = -1;
};

class TksInplaceImageEdit : public TksInplaceDropDownEdit
{
    Q_OBJECT
    Q_PROPERTY(bool ShowDescription READ ShowDescription WRITE SetShowDescription)

public:
    explicit TksInplaceImageEdit(QWidget *AParent = nullptr);

    QList<TksImageEditItem> Items() const { return FItems; }
    void SetItems(const QList<TksImageEditItem> &Value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    bool ShowDescription() const { return FShowDescription; }
    void SetShowDescription(bool Value);
    // The item whose value the Text holds (ignoring case), -1 for none.
    int ItemIndex() const { return IndexOfValue(Text()); }
    // Out-of-range values are ignored; -1 clears the text.
    void SetItemIndex(int Value);
    int IndexOfValue(const QString &Value) const;

protected:
    QWidget *CreatePopupContent(QFrame *Popup) override;
    QSize PreparePopup() override;
    QString PopupText() const override;
    void DrawContent(QPainter &P, const TksEditViewData &V, const QRect &Content) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<TksImageEditItem> FItems;
    QPointer<TImageList> FImages;
    bool FShowDescription = true;
    QListWidget *FList = nullptr;
};

// [SECTION] Lookup edit

class TksLookupEditList;

class TksInplaceLookupEdit : public TksInplaceDropDownEdit
{
    Q_OBJECT
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString ListField READ ListField WRITE SetListField)
    Q_PROPERTY(int ListFieldIndex READ ListFieldIndex WRITE SetListFieldIndex)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)

public:
    explicit TksInplaceLookupEdit(QWidget *AParent = nullptr);

    TDataSet *ListDataSet() const { return FListDataSet; }
    void SetListDataSet(TDataSet *Value) { FListDataSet = Value; }
    QString KeyField() const { return FKeyField; }
    void SetKeyField(const QString &Value) { FKeyField = Value; }
    // Fields shown as the list's columns, separated by ";"; empty means the key field.
    QString ListField() const { return FListField; }
    void SetListField(const QString &Value) { FListField = Value; }
    // The list field whose text the editor shows; out of range means the first. Negative
    // values are ignored.
    int ListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int Value);
    // Rows of the list, 1 to 100; other values are ignored.
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value);
    // 0: as wide as the editor.
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value);

    // The key of the chosen record; Null when the text names none.
    QVariant KeyValue() const { return FKeyValue; }
    // Shows the text of the record holding the key, nothing for a key no record holds. The
    // editor is not modified by it.
    void SetKeyValue(const QVariant &Value);

    // Reading the lookup records: each is empty, or -1, while the dataset is closed.
    int ListRecordCount() const;
    QList<TField *> ListFields() const;
    QString RecordText(int Index, int FieldIndex) const;
    // The first record whose shown text starts with Text, ignoring case.
    int FindText(const QString &Text) const;
    int FindKey(const QVariant &Key) const;

protected:
    QWidget *CreatePopupContent(QFrame *Popup) override;
    QSize PreparePopup() override;
    QString PopupText() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TField *KeyFieldObject() const;
    int TextFieldIndex() const;
    QVariant KeyOf(int Index) const;
    void Search(const QString &Typed);

    QPointer<TDataSet> FListDataSet;
    QString FKeyField;
    QString FListField;
    int FListFieldIndex = 0;
    int FDropDownRows = 7;
    int FDropDownWidth = 0;
    // Set when the list's choice is taken, which the base reads through PopupText().
    mutable QVariant FKeyValue;
    TksLookupEditList *FList = nullptr;
};
