#pragma once

#include "inspector/ksInspct.h"

#include <QStringList>

// The tree as text, children in brackets: "A B(B1 B2(B21)) C", so that a test compares a
// whole tree in one line.
inline QString TreeText(const TCustomksInspectorControl *Grid, const TksInspectorNode *Parent = nullptr)
{
    QStringList parts;
    const int count = Parent ? Parent->Count() : Grid->RootCount();
    for (int i = 0; i < count; ++i) {
        const TksInspectorNode *n = Parent ? Parent->Items(i) : Grid->RootNodes(i);
        QString text = Grid->RowOf(n)->Caption();
        if (n->HasChildren())
            text += QLatin1Char('(') + TreeText(Grid, n) + QLatin1Char(')');
        parts << text;
    }
    return parts.join(QLatin1Char(' '));
}
