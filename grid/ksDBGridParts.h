#pragma once
// The grid's parts around its rows: the column header (a QHeaderView over the grid's
// model), the corner left of it, the band header, the group panel, the summary footer, the
// filter panel, the picture that follows a dragged column, the column customization window
// and the drop-down list of a column's filter values. Each paints what the grid's layout
// says and hands what the user does to the grid.

#include <QFrame>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>

class QListWidget;
class TksDBGrid;
class TksDBGridColumn;

// Starts a column drag once the pointer has moved this far from where it was pressed.
bool GridDragStarted(const QPoint &From, const QPoint &To);

class TksGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TksGridHeader(TksDBGrid *AGrid);
    // The column of a section, and the section under a point.
    TksDBGridColumn *ColumnAt(const QPoint &Point) const;
    // A picture of a column's header cell, for the drag.
    QPixmap CellPicture(TksDBGridColumn *Column) const;
    // Within the few pixels of a section's right edge where the header resizes.
    bool OverSizingEdge(const QPoint &Point) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TksDBGrid *FGrid;
    QPointer<TksDBGridColumn> FPressed;
    QPoint FPressPos;
    bool FResizing = false;
    bool FOwnPress = false;
    int FHot = -1;
};

// The header cells left of the first column: the indicator and the group indents.
class TksGridHeaderCorner : public QWidget
{
public:
    explicit TksGridHeaderCorner(TksDBGrid *AGrid);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TksDBGrid *FGrid;
};

class TksGridBandHeader : public QWidget
{
public:
    explicit TksGridBandHeader(TksDBGrid *AGrid);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int EdgeAt(const QPoint &Point) const;
    TksDBGrid *FGrid;
    int FSizingBand = -1;
    int FSizingStart = 0;
    int FSizingWidth = 0;
};

class TksGridGroupPanel : public QWidget
{
public:
    explicit TksGridGroupPanel(TksDBGrid *AGrid);
    int ButtonAt(const QPoint &Point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TksDBGrid *FGrid;
    int FPressed = -1;
    QPoint FPressPos;
};

class TksGridFooter : public QWidget
{
public:
    explicit TksGridFooter(TksDBGrid *AGrid);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TksDBGrid *FGrid;
};

class TksGridFilterPanel : public QWidget
{
public:
    explicit TksGridFilterPanel(TksDBGrid *AGrid);
    QRect CloseButtonRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TksDBGrid *FGrid;
};

// The picture of the dragged column, following the pointer.
class TksGridDragImage : public QWidget
{
public:
    explicit TksGridDragImage(const QPixmap &Picture);
    void MoveTo(const QPoint &Global);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FPicture;
};

// "Customize": the hidden columns, dragged from here to the header to show them and from
// the header to here to hide them.
class TksGridCustomizeForm : public QWidget
{
    Q_OBJECT

public:
    explicit TksGridCustomizeForm(TksDBGrid *AGrid);
    void Refresh();
    QListWidget *List() const { return FList; }
    // Whether a global point lies over the form's list.
    bool Contains(const QPoint &Global) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TksDBGrid *FGrid;
    QListWidget *FList;
    QPointer<TksDBGridColumn> FPressed;
    QPoint FPressPos;
};
