#pragma once
// Enumerations and option sets of the data grid. Sets are flags with one bit per value in
// declaration order; the enumerations keep the value prefixes of the grid's vocabulary.

#include <QFlags>
#include <QObject>

namespace ksGrid {
Q_NAMESPACE

enum TksGridLookAndFeel { lfStandard, lfFlat, lfUltraFlat };
Q_ENUM_NS(TksGridLookAndFeel)

// The sort direction of a column.
enum TksColumnSort { csNone, csUp, csDown };
Q_ENUM_NS(TksColumnSort)

enum TksSummaryType { cstNone, cstSum, cstMin, cstMax, cstCount, cstAvg };
Q_ENUM_NS(TksSummaryType)

// The look of the grid's scroll bars, numbered as the demo's looks are.
enum TksGridScrollBarStyle { gsbStandard, gsbEnhanced, gsbFlat };
Q_ENUM_NS(TksGridScrollBarStyle)

enum TksGridOptionBehavior {
    edgoAutoSearch = 0x1, // typing in a cell that is not being edited searches its column
    edgoAutoSort = 0x2, // a click on a column header sorts by the column
    edgoDragScroll = 0x4, // dragging the pointer past the top or bottom scrolls the rows
    edgoEditing = 0x8, // cells can be edited
    edgoEnterShowEditor = 0x10, // Enter opens the focused cell's editor
    edgoImmediateEditor = 0x20, // a click on a cell opens its editor at once
    edgoMultiSort = 0x40, // Shift+click adds a column to the sort instead of replacing it
    edgoTabThrough = 0x80, // Tab moves from cell to cell, wrapping to the next row
    edgoVertThrough = 0x100, // Left and Right at the row's ends move to the previous or next row
};
Q_DECLARE_FLAGS(TksGridOptionsBehavior, TksGridOptionBehavior)
Q_FLAG_NS(TksGridOptionsBehavior)

enum TksGridOptionCustomize {
    edgoBandMoving = 0x1,
    edgoBandSizing = 0x2,
    edgoColumnMoving = 0x4,
    edgoColumnSizing = 0x8,
};
Q_DECLARE_FLAGS(TksGridOptionsCustomize, TksGridOptionCustomize)
Q_FLAG_NS(TksGridOptionsCustomize)

enum TksGridOptionDB {
    edgoCancelOnExit = 0x1, // leaving the grid cancels an inserted record nobody changed
    edgoCanAppend = 0x2, // Down on the last row appends a record
    edgoCanDelete = 0x4, // Ctrl+Delete deletes the focused record
    edgoCanInsert = 0x8, // Insert inserts a record
    edgoCanNavigation = 0x10, // the focused row and the dataset's cursor follow each other
    edgoConfirmDelete = 0x20, // deleting asks first
    edgoLoadAllRecords = 0x40, // the grid orders all records itself: sorting and grouping
};
Q_DECLARE_FLAGS(TksGridOptionsDB, TksGridOptionDB)
Q_FLAG_NS(TksGridOptionsDB)

enum TksGridOptionView {
    edgoAutoWidth = 0x1, // the columns share the grid's width, without horizontal scrolling
    edgoBandHeaderWidth = 0x2, // a band's header edge can be dragged to resize its columns
    edgoInvertSelect = 0x4, // the focused row is drawn in the selection colours
    edgoUseBitmap = 0x8, // painting goes through an off-screen image (always so under Qt)
    edgoIndicator = 0x10, // a narrow column at the left marks the focused row's state
};
Q_DECLARE_FLAGS(TksGridOptionsView, TksGridOptionView)
Q_FLAG_NS(TksGridOptionsView)

// What a point of the grid is over.
enum TksGridHitTest {
    htNowhere,
    htGroupPanel,
    htGroupPanelColumn,
    htBandHeader,
    htBandEdge,
    htColumnHeader,
    htColumnEdge,
    htFilterButton,
    htIndicator,
    htGroupRow,
    htExpandButton,
    htCell,
    htGroupFooter,
    htSummaryFooter,
    htFilterPanel,
    htFilterPanelClose,
};
Q_ENUM_NS(TksGridHitTest)

// The kinds of the grid's rows.
enum TksGridRowKind { rkData, rkGroup, rkGroupFooter, rkNewRecord };
Q_ENUM_NS(TksGridRowKind)

} // namespace ksGrid

Q_DECLARE_OPERATORS_FOR_FLAGS(ksGrid::TksGridOptionsBehavior)
Q_DECLARE_OPERATORS_FOR_FLAGS(ksGrid::TksGridOptionsCustomize)
Q_DECLARE_OPERATORS_FOR_FLAGS(ksGrid::TksGridOptionsDB)
Q_DECLARE_OPERATORS_FOR_FLAGS(ksGrid::TksGridOptionsView)

using ksGrid::TksColumnSort;
using ksGrid::TksGridHitTest;
using ksGrid::TksGridLookAndFeel;
using ksGrid::TksGridOptionBehavior;
using ksGrid::TksGridOptionCustomize;
using ksGrid::TksGridOptionDB;
using ksGrid::TksGridOptionsBehavior;
using ksGrid::TksGridOptionsCustomize;
using ksGrid::TksGridOptionsDB;
using ksGrid::TksGridOptionsView;
using ksGrid::TksGridOptionView;
using ksGrid::TksGridRowKind;
using ksGrid::TksGridScrollBarStyle;
using ksGrid::TksSummaryType;
using enum ksGrid::TksGridLookAndFeel;
using enum ksGrid::TksColumnSort;
using enum ksGrid::TksSummaryType;
using enum ksGrid::TksGridScrollBarStyle;
using enum ksGrid::TksGridOptionBehavior;
using enum ksGrid::TksGridOptionCustomize;
using enum ksGrid::TksGridOptionDB;
using enum ksGrid::TksGridOptionView;
using enum ksGrid::TksGridHitTest;
using enum ksGrid::TksGridRowKind;
