#pragma once
// What every stored bar layout read from outside data must satisfy, whatever the input: it
// holds no more bars, links and sub items than the input has bytes (each stands for a section
// or key of it), and every value it holds is in range. Shared by the INI and registry layout
// fuzz targets.

#include "bars/model/ksBarStore.h"

#include <cstdlib>

inline void CheckStoredBarLayout(const ksBarStore::TksStoredBarLayout &L, size_t InputSize)
{
    using namespace ksBarStore;
    const auto fail = [] { std::abort(); };
    const auto inRange
        = [](const std::optional<int> &V, int Low, int High) { return !V || (*V >= Low && *V <= High); };
    qsizetype entries = L.Bars.size() + L.SubItems.size();
    const auto checkLinks = [&](const TksStoredLinks &Links) {
        if (!Links.Found && !Links.Links.isEmpty())
            fail();
        int last = -1;
        for (const TksStoredLink &l : Links.Links) {
            if (l.Index <= last || l.Index >= Links.Count)
                fail();
            last = l.Index;
            if (!inRange(l.UserDefine, 0, 15) || !inRange(l.UserPaintStyle, 0, 3))
                fail();
            if (l.UserGlyph
                && (l.UserGlyph->width() > MaxUserGlyphSize || l.UserGlyph->height() > MaxUserGlyphSize))
                fail();
        }
        entries += Links.Links.size();
    };
    if (!inRange(L.MenuAnimations, 0, 3) || (L.BarCount && *L.BarCount < 0))
        fail();
    int last = -1;
    for (const TksStoredBar &b : L.Bars) {
        if (b.Index <= last || !L.BarCount || b.Index >= *L.BarCount)
            fail();
        last = b.Index;
        checkLinks(b.Links);
        if (!inRange(b.DockingStyle, 0, 4) || !inRange(b.DockedDockingStyle, 0, 4))
            fail();
        if (!inRange(b.FloatClientWidth, 0, MaxFloatClientSize)
            || !inRange(b.FloatClientHeight, 0, MaxFloatClientSize))
            fail();
        if (!inRange(b.FloatLeft, -MaxStoredCoordinate, MaxStoredCoordinate)
            || !inRange(b.FloatTop, -MaxStoredCoordinate, MaxStoredCoordinate))
            fail();
        if (!inRange(b.DockedLeft, 0, MaxStoredCoordinate) || !inRange(b.DockedTop, 0, MaxStoredCoordinate)
            || !inRange(b.Row, 0, MaxStoredCoordinate))
            fail();
    }
    for (const TksStoredSubItem &s : L.SubItems) {
        if (s.Name.isEmpty())
            fail();
        checkLinks(s.Links);
    }
    if (entries > qsizetype(InputSize))
        fail();
}
