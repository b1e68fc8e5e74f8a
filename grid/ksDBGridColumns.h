#pragma once
// The grid's bands, columns, summary groups and filter: what a grid shows and how, as
// published properties. They tell their grid about every change; the grid lays itself out
// again and repaints.
//
// Columns are shown in the order of their bands, then their Index; a column whose
// GroupIndex is 0 or more groups the rows instead (grouping columns leave the header and
// show as buttons in the group panel). A column's editor and the text of its cells come from
// its class: the plain column edits text, the date, image and lookup columns use the editors
// of their kind.

#include "grid/ksGridTypes.h"
#include "platform/Alignment.h"
#include "platform/Collection.h"
#include "platform/ImageList.h"
#include "platform/data/DB.h"

#include <QPointer>
#include <QStringList>

class TksDBGrid;
class TksInplaceEdit;
class QPainter;

// [SECTION] Bands

class TksDBGridBand : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(ksPlatform::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    Q_INVOKABLE explicit TksDBGridBand(TCollection *ACollection = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    QString DisplayName() const override { return FCaption; }

private:
    QString FCaption;
    bool FVisible = true;
    TAlignment FAlignment = taCenter;
};

// [SECTION] Columns

class TksDBGridColumn : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Sizing READ Sizing WRITE SetSizing)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool DisableGrouping READ DisableGrouping WRITE SetDisableGrouping)
    Q_PROPERTY(int BandIndex READ BandIndex WRITE SetBandIndex)
    Q_PROPERTY(int RowIndex READ RowIndex WRITE SetRowIndex)
    Q_PROPERTY(ksPlatform::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(ksPlatform::TAlignment HeaderAlignment READ HeaderAlignment WRITE SetHeaderAlignment)
    Q_PROPERTY(ksGrid::TksColumnSort Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(ksGrid::TksSummaryType SummaryFooterType READ SummaryFooterType WRITE SetSummaryFooterType)
    Q_PROPERTY(QString SummaryFooterField READ SummaryFooterField WRITE SetSummaryFooterField)
    Q_PROPERTY(QString SummaryFooterFormat READ SummaryFooterFormat WRITE SetSummaryFooterFormat)
    Q_PROPERTY(QString SummaryGroupName READ SummaryGroupName WRITE SetSummaryGroupName)

public:
    Q_INVOKABLE explicit TksDBGridColumn(TCollection *ACollection = nullptr);

    TksDBGrid *Grid() const;
    // The column's field in the grid's dataset; null when it names none there.
    TField *Field() const;

    QString Name() const { return objectName(); }
    void SetName(const QString &Value) { setObjectName(Value); }
    // The field's display label when empty.
    QString Caption() const;
    void SetCaption(const QString &Value);
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);
    int Width() const { return FWidth; }
    // Values below MinWidth become MinWidth.
    void SetWidth(int Value);
    int MinWidth() const { return FMinWidth; }
    // Negative values are ignored.
    void SetMinWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Sizing() const { return FSizing; }
    void SetSizing(bool Value) { FSizing = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool DisableGrouping() const { return FDisableGrouping; }
    void SetDisableGrouping(bool Value) { FDisableGrouping = Value; }
    int BandIndex() const { return FBandIndex; }
    // Negative values are ignored.
    void SetBandIndex(int Value);
    // Columns lie in one row of their band; the value is kept for definitions.
    int RowIndex() const { return FRowIndex; }
    void SetRowIndex(int Value);
    // The field's alignment until set.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);
    TAlignment HeaderAlignment() const { return FHeaderAlignment; }
    void SetHeaderAlignment(TAlignment Value);

    TksColumnSort Sorted() const { return FSorted; }
    // Sorting by a column keeps the other sorted columns when the grid sorts by several
    // (edgoMultiSort); otherwise they stop sorting.
    void SetSorted(TksColumnSort Value);
    // The grid's sorting position of the column, -1 when it does not sort.
    int SortIndex() const;
    int GroupIndex() const { return FGroupIndex; }
    // Groups the rows by the column at that level (the others move down); -1 ungroups.
    // Values past the last level make the column the last level.
    void SetGroupIndex(int Value);

    TksSummaryType SummaryFooterType() const { return FSummaryFooterType; }
    void SetSummaryFooterType(TksSummaryType Value);
    // The field summed in the footer; the column's own field when empty.
    QString SummaryFooterField() const { return FSummaryFooterField; }
    void SetSummaryFooterField(const QString &Value);
    QString SummaryFooterFormat() const { return FSummaryFooterFormat; }
    void SetSummaryFooterFormat(const QString &Value);
    // The summary group shown for the groups of this column; the default group when empty.
    QString SummaryGroupName() const { return FSummaryGroupName; }
    void SetSummaryGroupName(const QString &Value);

    // [SECTION] What the column's class decides
    // The text of the current record's cell (the dataset reads the row's record).
    virtual QString CellText() const;
    // Draws the cell's content; the grid has filled the background.
    virtual void DrawCell(QPainter &P, const QRect &Rect, const QColor &TextColor) const;
    // The width the cell's content needs (best fit).
    virtual int ContentWidth(const QFontMetrics &Metrics) const;
    virtual TksInplaceEdit *CreateEditor(QWidget *Parent) const;
    // From the current record into the editor, and back. Saving raises the field's error
    // for a value it cannot take.
    virtual void LoadEditor(TksInplaceEdit *Editor) const;
    virtual void SaveEditor(TksInplaceEdit *Editor) const;
    virtual bool EditorModified(TksInplaceEdit *Editor) const;

    QString DisplayName() const override { return Caption(); }

protected:
    void Changed(bool Layout);

private:
    friend class TksDBGrid;
    mutable QPointer<TField> FField;
    mutable bool FFieldValid = false;
    QString FCaption;
    QString FFieldName;
    int FWidth = 64;
    int FMinWidth = 4;
    bool FVisible = true;
    bool FSizing = true;
    bool FReadOnly = false;
    bool FDisableGrouping = false;
    int FBandIndex = 0;
    int FRowIndex = 0;
    TAlignment FAlignment = taLeftJustify;
    bool FAlignmentSet = false;
    TAlignment FHeaderAlignment = taLeftJustify;
    TksColumnSort FSorted = csNone;
    int FGroupIndex = -1;
    TksSummaryType FSummaryFooterType = cstNone;
    QString FSummaryFooterField;
    QString FSummaryFooterFormat;
    QString FSummaryGroupName;
};

class TksDBGridDateColumn : public TksDBGridColumn
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksDBGridDateColumn(TCollection *ACollection = nullptr);
    TksInplaceEdit *CreateEditor(QWidget *Parent) const override;
    void LoadEditor(TksInplaceEdit *Editor) const override;
    void SaveEditor(TksInplaceEdit *Editor) const override;
};

// Shows a stored value ("VISA") as a picture of Images and a description.
class TksDBGridImageColumn : public TksDBGridColumn
{
    Q_OBJECT
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
    Q_PROPERTY(QStringList Descriptions READ Descriptions WRITE SetDescriptions)
    Q_PROPERTY(QList<int> ImageIndexes READ ImageIndexes WRITE SetImageIndexes)
    Q_PROPERTY(bool ShowDescription READ ShowDescription WRITE SetShowDescription)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)

public:
    Q_INVOKABLE explicit TksDBGridImageColumn(TCollection *ACollection = nullptr);

    QStringList Values() const { return FValues; }
    void SetValues(const QStringList &Value);
    QStringList Descriptions() const { return FDescriptions; }
    void SetDescriptions(const QStringList &Value);
    // The picture of each value; a value without one takes the picture of its position.
    QList<int> ImageIndexes() const { return FImageIndexes; }
    void SetImageIndexes(const QList<int> &Value);
    bool ShowDescription() const { return FShowDescription; }
    void SetShowDescription(bool Value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);

    // The position of a value (ignoring case), -1 for none.
    int IndexOfValue(const QString &Value) const;
    QString CellText() const override;
    void DrawCell(QPainter &P, const QRect &Rect, const QColor &TextColor) const override;
    int ContentWidth(const QFontMetrics &Metrics) const override;
    TksInplaceEdit *CreateEditor(QWidget *Parent) const override;
    void LoadEditor(TksInplaceEdit *Editor) const override;
    void SaveEditor(TksInplaceEdit *Editor) const override;

private:
    int ImageOf(int Index) const;
    QStringList FValues;
    QStringList FDescriptions;
    QList<int> FImageIndexes;
    bool FShowDescription = true;
    QPointer<TImageList> FImages;
};

// A column over a lookup field: its editor lists the lookup dataset's records and writes the
// chosen key into the field's key field.
class TksDBGridLookupColumn : public TksDBGridColumn
{
    Q_OBJECT
    Q_PROPERTY(QString ListFieldName READ ListFieldName WRITE SetListFieldName)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)

public:
    Q_INVOKABLE explicit TksDBGridLookupColumn(TCollection *ACollection = nullptr);

    // Fields of the lookup dataset listed, separated by ";"; the field's result field when
    // empty.
    QString ListFieldName() const { return FListFieldName; }
    void SetListFieldName(const QString &Value) { FListFieldName = Value; }
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value);
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value);

    TksInplaceEdit *CreateEditor(QWidget *Parent) const override;
    void LoadEditor(TksInplaceEdit *Editor) const override;
    void SaveEditor(TksInplaceEdit *Editor) const override;

private:
    // The data field holding the key the lookup field looks up.
    TField *KeyField() const;
    QString FListFieldName;
    int FDropDownRows = 7;
    int FDropDownWidth = 0;
};

class TksDBGridColumns : public TCollection
{
    Q_OBJECT

public:
    explicit TksDBGridColumns(TksDBGrid *AGrid);
    TksDBGridColumn *Items(int Index) const
    {
        return static_cast<TksDBGridColumn *>(TCollection::Items(Index));
    }
    TksDBGridColumn *Add() { return static_cast<TksDBGridColumn *>(TCollection::Add()); }
    TksDBGridColumn *ColumnByName(const QString &Name) const;
    TksDBGridColumn *ColumnByFieldName(const QString &FieldName) const;

protected:
    void Update(TCollectionItem *Item) override;
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    TksDBGrid *FGrid;
};

class TksDBGridBands : public TOwnedCollection<TksDBGridBand>
{
    Q_OBJECT

public:
    explicit TksDBGridBands(TksDBGrid *AGrid);

protected:
    void Update(TCollectionItem *Item) override;

private:
    TksDBGrid *FGrid;
};

// [SECTION] Summary groups

class TksDBGridSummaryItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString ColumnName READ ColumnName WRITE SetColumnName)
    Q_PROPERTY(QString SummaryField READ SummaryField WRITE SetSummaryField)
    Q_PROPERTY(ksGrid::TksSummaryType SummaryType READ SummaryType WRITE SetSummaryType)
    Q_PROPERTY(QString SummaryFormat READ SummaryFormat WRITE SetSummaryFormat)

public:
    Q_INVOKABLE explicit TksDBGridSummaryItem(TCollection *ACollection = nullptr);

    // The column whose cell of a group footer shows the item; empty: the group row shows it.
    QString ColumnName() const { return FColumnName; }
    void SetColumnName(const QString &Value);
    TksDBGridColumn *Column() const;
    QString SummaryField() const { return FSummaryField; }
    void SetSummaryField(const QString &Value);
    TksSummaryType SummaryType() const { return FSummaryType; }
    void SetSummaryType(TksSummaryType Value);
    QString SummaryFormat() const { return FSummaryFormat; }
    void SetSummaryFormat(const QString &Value);

private:
    friend class TksDBGridSummaryGroup;
    TksDBGrid *Grid() const;
    QString FColumnName;
    QString FSummaryField;
    TksSummaryType FSummaryType = cstNone;
    QString FSummaryFormat;
};

class TksDBGridSummaryItems : public TOwnedCollection<TksDBGridSummaryItem>
{
    Q_OBJECT

public:
    explicit TksDBGridSummaryItems(QObject *AOwner);

protected:
    void Update(TCollectionItem *Item) override;
};

class TksDBGridSummaryGroup : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(bool DefaultGroup READ DefaultGroup WRITE SetDefaultGroup)
    Q_PROPERTY(TCollection *SummaryItems READ SummaryItemsCollection)

public:
    Q_INVOKABLE explicit TksDBGridSummaryGroup(TCollection *ACollection = nullptr);

    QString Name() const { return FName; }
    void SetName(const QString &Value);
    // The group of every grouping column that names no group of its own.
    bool DefaultGroup() const { return FDefaultGroup; }
    void SetDefaultGroup(bool Value);
    TksDBGridSummaryItems *SummaryItems() const { return FItems; }
    TCollection *SummaryItemsCollection() const { return FItems; }
    TksDBGrid *Grid() const;
    // Whether a footer row shows the group's items: some item names a column.
    bool HasFooterItems() const;

private:
    QString FName;
    bool FDefaultGroup = false;
    TksDBGridSummaryItems *FItems;
};

class TksDBGridSummaryGroups : public TOwnedCollection<TksDBGridSummaryGroup>
{
    Q_OBJECT

public:
    explicit TksDBGridSummaryGroups(TksDBGrid *AGrid);
    TksDBGrid *Grid() const { return FGrid; }

protected:
    void Update(TCollectionItem *Item) override;

private:
    TksDBGrid *FGrid;
};

// [SECTION] Grid filter

// Which values of a column pass: those listed, the blank ones, or every one that is not
// blank. Values are compared as the cells show them.
struct TksGridColumnFilter
{
    enum TKind { fkValues, fkBlanks, fkNonBlanks };
    TKind Kind = fkValues;
    QStringList Values;
};

class TksDBGridFilter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    explicit TksDBGridFilter(TksDBGrid *AGrid);

    // While active the headers offer their value lists and the conditions apply.
    bool Active() const { return FActive; }
    void SetActive(bool Value);

    void SetColumnFilter(TksDBGridColumn *Column, const TksGridColumnFilter &Filter);
    void RemoveColumnFilter(TksDBGridColumn *Column);
    void Clear();
    bool HasColumnFilter(const TksDBGridColumn *Column) const;
    TksGridColumnFilter ColumnFilter(const TksDBGridColumn *Column) const;
    // Conditions that apply: the filter is active and holds some.
    bool IsFiltering() const { return FActive && !FConditions.isEmpty(); }
    // "City = 'Chicago' AND State = 'IL'" for the filter panel.
    QString FilterText() const;

    // Whether the record the dataset reads passes; fields read with the grid's columns.
    bool Accepts() const;

private:
    friend class TksDBGrid;
    TksDBGrid *FGrid;
    bool FActive = false;
    // Keyed by the column's ID, so a column deleted meanwhile drops out.
    QMap<int, TksGridColumnFilter> FConditions;
};
